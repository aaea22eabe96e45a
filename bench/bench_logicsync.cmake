# The merge belongs to the sync library.
set(bench_libs mq_sync)
