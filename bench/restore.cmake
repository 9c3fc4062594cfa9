# Restoring 1 GB in 10,000 files (100 directories of 100 files of 100,000
# bytes of random data) from one volume of the tape library: ovx2disk /ro of
# the whole drive after the files were removed, beside tar -xf of the same
# volume file into an empty directory, in one run (needs 3 GB free in the
# temporary directory, TMPDIR or /tmp; the data is removed at the end):
#   build/bench/restore_bench --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true
#   TMPDIR=/dev/shm build/bench/restore_bench ...    the same in memory, without the disk
if(TARGET ovx_restore AND TARGET ovxcat AND TARGET ovx2disk)
  ovx_bench(restore_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/restore_bench.cpp LIBS ovx_restore)
  add_dependencies(restore_bench ovxcat ovx2disk)
endif()
