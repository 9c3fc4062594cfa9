# Directory numbers near their limit: about 65,000 directories built by
# `ovxcat build`, one more registered, then the history filled to the 65,521
# numbers there are, where registration ends with message 819:
#   build/bench/dir_limit_bench
if(TARGET ovx_catalog AND TARGET ovxcat)
  ovx_bench(dir_limit_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/dir_limit_bench.cpp LIBS ovx_catalog)
  add_dependencies(dir_limit_bench ovxcat)
endif()
