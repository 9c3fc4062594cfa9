# Copying: the copy action on one file of 1 GiB and on 10,000 files of 4 KiB,
# one by one into a copy of their tree and as tagged files into one
# directory, each beside cp (cp -r for the tree) in the same run (needs 4 GiB
# free in the temporary directory; the data is removed at the end):
#   build/bench/file_ops_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
if(TARGET ovx_program AND TARGET ovxcat)
  ovx_bench(file_ops_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_ops_bench.cpp LIBS ovx_program)
  add_dependencies(file_ops_bench ovxcat)
endif()
