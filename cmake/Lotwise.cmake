# Shared build settings: every target links lw_options for warnings and Qt options.
add_library(lw_options INTERFACE)
target_compile_features(lw_options INTERFACE cxx_std_20)
target_include_directories(lw_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(lw_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow=local
                       -Wnon-virtual-dtor -Woverloaded-virtual)
if(LW_WERROR)
  target_compile_options(lw_options INTERFACE -Werror)
endif()
target_compile_definitions(lw_options INTERFACE
  QT_NO_CAST_FROM_BYTEARRAY QT_NO_URL_CAST_FROM_STRING QT_STRICT_ITERATORS
  QT_DISABLE_DEPRECATED_BEFORE=0x060000)

set(LW_TEST_DIR ${CMAKE_BINARY_DIR}/tests)

# lw_add_test(<name> SOURCES ... [LIBS ...] [GUI] [TIMEOUT s])
# A GoogleTest program run by CTest. Tests never see the user's files: LOTWISE_HOME
# points into the build tree and each test's fixture narrows it further.
function(lw_add_test name)
  cmake_parse_arguments(T "GUI" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${LW_TEST_DIR}
    BUILD_RPATH "${LW_BIN_DIR};${LW_COMPONENTS_DIR}")
  if(T_GUI)
    target_link_libraries(${name} PRIVATE LWTestMainGui)
  else()
    target_link_libraries(${name} PRIVATE LWTestMain)
  endif()
  target_link_libraries(${name} PRIVATE lw_options ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;LOTWISE_HOME=${LW_TEST_DIR}/home-${name};LC_ALL=C.UTF-8")
endfunction()

# lw_add_bench(<name> SOURCES ... [LIBS ...]): a timing program in bin/bench, not run by CTest.
function(lw_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
    BUILD_RPATH "${LW_BIN_DIR};${LW_COMPONENTS_DIR}")
  target_link_libraries(${name} PRIVATE lw_options ${B_LIBS})
  if(TARGET benchmark::benchmark)
    target_link_libraries(${name} PRIVATE benchmark::benchmark)
  endif()
endfunction()
