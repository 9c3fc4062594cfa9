# The disk browser on big Archive Histories, in the program itself (headless):
# list_files of a directory of 250 files on disk and 5,000 archive records,
# Down in the file list, and Down in the tree of 20,016 directories
# (big_history.h), with and without the listing that follows a released key:
#   build/bench/browser_bench
if(TARGET ovx_program AND TARGET ovxcat)
  ovx_bench(browser_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/browser_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/big_history.cpp
            LIBS ovx_program)
  target_include_directories(browser_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  add_dependencies(browser_bench ovxcat)
endif()
