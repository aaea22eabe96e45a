target_link_libraries(${name} PRIVATE mq_platform)
