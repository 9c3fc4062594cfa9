# Start-up of ovxmenu: from `ovxmenu //` to its first complete screen, headless,
# on the big Archive History (big_history.h), beside `ls -la` of the same
# directory as the floor:
#   build/bench/program_bench
if(TARGET ovxmenu AND TARGET ovxcat AND TARGET ovx_catalog)
  ovx_bench(program_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/program_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/big_history.cpp
            LIBS ovx_catalog)
  target_include_directories(program_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_compile_definitions(program_bench PRIVATE OVXMENU="$<TARGET_FILE:ovxmenu>")
  add_dependencies(program_bench ovxcat ovxmenu)
endif()
