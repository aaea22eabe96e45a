# The download runs against our own test server, in the benchmark's process.
target_link_libraries(${name} PRIVATE mq_testserver)
