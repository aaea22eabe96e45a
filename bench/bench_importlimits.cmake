set(bench_libs mq_app)
