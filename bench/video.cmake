# Bytes the terminal backend sends: a highlight moving in an 18-row window, and
# a full repaint (build/bench/video_bytes).
if(TARGET ovx_video)
  ovx_bench(video_bytes SOURCES ${CMAKE_CURRENT_LIST_DIR}/video_bytes.cpp LIBS ovx_video)
endif()
