# The reply parser is the server client's.
set(fuzz_libs mq_online)
