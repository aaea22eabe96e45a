# LZ4 is only a yardstick here, never a dependency of the program.
target_link_libraries(${name} PRIVATE lz4)
