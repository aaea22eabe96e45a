# The user's start runs the program itself on a private X server, beside the
# floor, an empty window of Qt Widgets started the same way.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB_START REQUIRED IMPORTED_TARGET xcb)
add_executable(start_floor_window ${CMAKE_CURRENT_SOURCE_DIR}/StartFloorWindow.cpp)
target_link_libraries(start_floor_window PRIVATE Qt6::Widgets)
set(bench_libs mq_app mq_testsupport PkgConfig::XCB_START)
target_compile_definitions(
  ${name} PRIVATE MQ_PROGRAM="$<TARGET_FILE:memoquill>" MQ_FLOOR_WINDOW="$<TARGET_FILE:start_floor_window>"
                  MQ_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
add_dependencies(${name} memoquill start_floor_window)
