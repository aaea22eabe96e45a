target_link_libraries(${name} PRIVATE mq_app Qt6::Widgets)
