set(fuzz_libs mq_wls)
