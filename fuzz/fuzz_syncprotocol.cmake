# The protocol belongs to the sync library.
set(fuzz_libs mq_sync)
