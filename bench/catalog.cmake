# Opening all catalogs at start-up on an Archive History of 20,016 directories
# and 200,240 file records that `ovxcat build` makes once (big_history.h, shared
# with the criteria benchmarks):
#   build/bench/catalog_bench
if(TARGET ovx_catalog AND TARGET ovxcat)
  ovx_bench(catalog_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/catalog_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/big_history.cpp
            LIBS ovx_catalog ovx_shell)
  target_include_directories(catalog_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  add_dependencies(catalog_bench ovxcat)
endif()
