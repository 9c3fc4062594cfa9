# The engines: ovx2tape saving a tree of 1 GiB in 10,000 files beside tar -cf
# of the same tree onto the same disk, and the catalog update of one file set
# of 100,000 files beside SQLite taking the same rows in one transaction (needs
# 3 GiB free in the temporary directory; the data is removed at the end):
#   build/bench/engines_bench
if(TARGET ovx2tape AND TARGET ovxcat)
  ovx_bench(engines_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/engines_bench.cpp
    LIBS ovx_catalog ovx_isam ovx_dos SQLite::SQLite3)
  add_dependencies(engines_bench ovx2tape ovxcat)
  target_compile_definitions(engines_bench PRIVATE OVX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    OVX_BUILD_DIR="${CMAKE_BINARY_DIR}")
endif()
