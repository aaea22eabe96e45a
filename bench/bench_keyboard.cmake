find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB_XKB REQUIRED IMPORTED_TARGET xcb xcb-xkb)
target_link_libraries(${name} PRIVATE mq_app mq_testsupport Qt6::Widgets PkgConfig::XCB_XKB)
