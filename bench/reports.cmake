# The report viewer inside the started program (headless): End in a 1 GB
# text file beside wc -l of it and the PgUp after it; the summary journal on
# 999 file sets of two drives beside the same journal work on one drive:
#   build/bench/reports_bench
if(TARGET ovx_program AND TARGET ovxcat)
  ovx_bench(reports_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/reports_bench.cpp LIBS ovx_program)
  add_dependencies(reports_bench ovxcat)
endif()
