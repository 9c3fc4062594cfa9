ovx_bench(dos_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/dos_bench.cpp LIBS ovx_dos)
