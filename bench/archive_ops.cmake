# Handing work to the engines on a tree of 100,000 files that really exists
# on disk, each with a save copy on T1 and a checkpoint copy on T2: the
# command file for all 100,000 tags beside the same lines written by a plain
# printf loop, forgetting T1 (100,000 copies), and the restore pre-flight for
# 10,000 tags, in one run:
#   build/bench/archive_ops_bench
if(TARGET ovx_program AND TARGET ovxcat)
  ovx_bench(archive_ops_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/archive_ops_bench.cpp LIBS ovx_program)
  add_dependencies(archive_ops_bench ovxcat)
endif()
