# Bytes the terminal backend sends: a highlight moving in an 18-row window, and
# a full repaint (build/bench/video_bytes); the time of a headless screen dump
# (build/bench/video_dump).
if(TARGET ovx_video)
  ovx_bench(video_bytes SOURCES ${CMAKE_CURRENT_LIST_DIR}/video_bytes.cpp LIBS ovx_video)
  ovx_bench(video_dump SOURCES ${CMAKE_CURRENT_LIST_DIR}/video_dump.cpp LIBS ovx_video)
endif()
