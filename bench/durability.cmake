# The cost of the update mark: 1,000,000 random inserts (record, write, key) on
# an unshared opening (marked once for the whole opening) and on a shared one
# (marked and cleared around every change):
#   build/bench/isam_mark_bench
if(TARGET ovx_isam)
  ovx_bench(isam_mark_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/isam_mark_bench.cpp LIBS ovx_isam)
endif()
