# The server client, downloading from our own test server in the benchmark's process.
set(bench_libs mq_online mq_testserver)
