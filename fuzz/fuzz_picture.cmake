# The picture readers belong to the widget kit.
set(fuzz_libs mq_widgets Qt6::Gui)
