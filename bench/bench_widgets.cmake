target_link_libraries(${name} PRIVATE mq_widgets Qt6::Widgets)
