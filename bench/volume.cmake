# Volumes against tar -cf and sha256sum, one run each on a tree of 10,000 files
# and 1 GB (OVX_VOLUME_BENCH_DIR, default /tmp/ovx-volume-bench, made on first use):
#   build/bench/volume_bench
if(TARGET ovx_engine)
  ovx_bench(volume_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/volume_bench.cpp LIBS ovx_engine)
endif()
