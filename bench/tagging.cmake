# The tag set on a drive whose tree really exists on disk: 2,000 directories
# of 50 files each, every file with its file record and a copy in the
# Archive History. Sub Tree from the root beside `find ROOT -type f | wc -l`
# of the same tree, Read Tags of the 100,000-line list beside `wc -l` of it,
# and Clear Tags after a Read Tags, in one run:
#   build/bench/tagging_bench
if(TARGET ovx_program AND TARGET ovxcat)
  ovx_bench(tagging_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/tagging_bench.cpp LIBS ovx_program)
  add_dependencies(tagging_bench ovxcat)
endif()
