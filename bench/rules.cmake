# The criteria module on a big Archive History (20,016 directories, 200,240
# file records) that `ovxcat build` makes once in the temporary directory:
#   build/bench/rules_bench
if(TARGET ovx_rules AND TARGET ovxcat)
  ovx_bench(rules_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/rules_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/big_history.cpp
            LIBS ovx_rules ovx_catalog ovx_shell)
  target_include_directories(rules_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  add_dependencies(rules_bench ovxcat)
endif()
