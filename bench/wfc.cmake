ovx_bench(wfc_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/wfc_bench.cpp LIBS ovx_wfc ovx_shell)
