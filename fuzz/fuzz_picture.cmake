target_link_libraries(${target} PRIVATE mq_widgets Qt6::Gui)
