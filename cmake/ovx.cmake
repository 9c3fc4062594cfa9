# One place for the warnings and the shape of every target.
include(GNUInstallDirs)

function(ovx_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # GCC 12 at -O3 (Release) warns of an overlapping memcpy inside
  # std::string's operator+ where there is none (its bug 105329).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-Wno-restrict>)
  endif()
endfunction()

# A program: the warnings, and the version it prints for --version.
function(ovx_executable target)
  ovx_warnings(${target})
  target_compile_definitions(${target} PRIVATE OVX_VERSION="${PROJECT_VERSION}")
endfunction()

# ovx_library(name [SOURCES ...] [LIBS ...])
# A static library of one layer or subsystem folder. Without SOURCES it takes
# every .cpp of the folder. Headers are reached from src/ ("platform/isam/isam.h").
function(ovx_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  ovx_warnings(${name})
endfunction()

# ovx_test(name SOURCES ... LIBS ...): one GoogleTest binary, registered with CTest.
function(ovx_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main)
  ovx_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "OVX_BUILD=${CMAKE_BINARY_DIR};OVX_SOURCE=${PROJECT_SOURCE_DIR}")
endfunction()

# Every direct subfolder of `dir` that has a CMakeLists.txt, depth first, so a new
# layer or subsystem joins the build by having one.
function(ovx_add_subfolders)
  file(GLOB entries LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT entries)
  foreach(entry ${entries})
    if(IS_DIRECTORY ${entry} AND EXISTS ${entry}/CMakeLists.txt)
      add_subdirectory(${entry})
    endif()
  endforeach()
endfunction()
