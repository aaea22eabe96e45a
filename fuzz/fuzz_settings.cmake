# The settings files belong to the program's own library.
set(fuzz_libs mq_app)
