# The ISAM kit side by side with SQLite, unsafe and safe (each with its
# rollback journal, one commit at the end): 1,000,000 random inserts of a
# 14-byte unique key with a 28-byte record, 1,000,000 random exact lookups,
# full scans; an Archive History of 1,000,000 file records, 100,000 more
# added, key 20 walked with every copy chain. Each engine and mode in a
# process of its own, so that peak memory is its own:
#   bench/isam_compare.sh                  (all four, RUNS=3 for medians)
#   build/bench/isam_bench --benchmark_filter='isam_.*/safe:1'
if(TARGET ovx_isam)
  ovx_bench(isam_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/isam_bench.cpp LIBS ovx_isam SQLite::SQLite3)
endif()
