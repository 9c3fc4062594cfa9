# The ISAM kit side by side with SQLite: 1,000,000 random inserts of a 14-byte
# unique key with a 28-byte record, 1,000,000 random exact lookups, a full scan.
# Run each engine in its own process so that peak memory is its own:
#   build/bench/isam_bench --benchmark_filter=isam
#   build/bench/isam_bench --benchmark_filter=sqlite
if(TARGET ovx_isam)
  ovx_bench(isam_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/isam_bench.cpp LIBS ovx_isam SQLite::SQLite3)
endif()
