# What's Next: dedidid on the big history with its 219,840 files on disk
# (big_history.h, built once by `ovxcat build` in the temporary directory)
# beside the floor, a full key-20 scan of the same Archive History through the
# ISAM kit, and find walking the same tree:
#   build/bench/next_bench
if(TARGET dedidid AND TARGET ovxcat)
  ovx_bench(next_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/next_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/big_history.cpp
            LIBS ovx_catalog ovx_shell)
  target_include_directories(next_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  add_dependencies(next_bench dedidid ovxcat)
  target_compile_definitions(next_bench PRIVATE OVX_BUILD_DIR="${CMAKE_BINARY_DIR}")
endif()
