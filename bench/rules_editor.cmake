# The rules view of the file list in the program itself (headless): a
# directory of 245 files (250 rows with its default rules) on a path 10 levels deep with 50 default rules on
# the path, listed in rules mode and without it, in one run:
#   build/bench/rules_editor_bench
if(TARGET ovx_program AND TARGET ovxcat)
  ovx_bench(rules_editor_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/rules_editor_bench.cpp LIBS ovx_program)
  add_dependencies(rules_editor_bench ovxcat)
endif()
