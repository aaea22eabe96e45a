# The glossy controls belong to the widget kit.
set(bench_libs mq_widgets Qt6::Widgets)
