# The protocol belongs to the sync library; the simulated phone plays the other side.
set(bench_libs mq_sync phonesim)
