# Shared build settings: every target links lw_options for warnings and Qt options.
add_library(lw_options INTERFACE)
target_compile_features(lw_options INTERFACE cxx_std_20)
target_include_directories(lw_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(lw_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow=local
                       -Wnon-virtual-dtor -Woverloaded-virtual)
if(LW_WERROR)
  target_compile_options(lw_options INTERFACE -Werror)
endif()
# scripts/sanitize.sh builds the non-GUI tests with AddressSanitizer and UndefinedBehaviorSanitizer
# in a build folder of their own; any finding ends the test that made it.
if(LW_SANITIZE)
  set(LW_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(lw_options INTERFACE ${LW_SANITIZE_FLAGS} -O1 -g1)
  target_link_options(lw_options INTERFACE ${LW_SANITIZE_FLAGS})
endif()
target_compile_definitions(lw_options INTERFACE
  QT_NO_CAST_FROM_BYTEARRAY QT_NO_URL_CAST_FROM_STRING QT_STRICT_ITERATORS
  QT_DISABLE_DEPRECATED_BEFORE=0x060000)

set(LW_TEST_DIR ${CMAKE_BINARY_DIR}/tests)

# Every test program that needs no window, to be built alone (scripts/sanitize.sh).
add_custom_target(lw_nongui_tests)

# lw_add_test(<name> SOURCES ... [LIBS ...] [GUI] [GUI_PROGRAM] [XVFB] [WM] [PRIVATE_MOUNTS] [TIMEOUT s])
# A GoogleTest program run by CTest. Tests never see the user's files: LOTWISE_HOME
# points into the build tree and each test's fixture narrows it further. GUI: the test
# makes widgets; GUI_PROGRAM: it starts one of the windowed programs. Both are labelled
# "gui"; the others belong to lw_nongui_tests. XVFB: a GUI test that needs a real X server
# (Qt WebEngine pages), run under xvfb-run and labelled "xvfb" too; it is skipped where no
# X server can start. WM: an XVFB test on a 1600x1000 desktop with the openbox window manager
# (skipped where openbox is not installed). PRIVATE_MOUNTS: a non-GUI test whose process takes
# mount points of its own before it starts, so it can make small disks (tests/support/SmallDisk.h).
function(lw_add_test name)
  cmake_parse_arguments(T "GUI;GUI_PROGRAM;XVFB;WM;PRIVATE_MOUNTS" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  set(T_XVFB_ARGS)
  if(T_WM)
    set(T_XVFB ON)
    set(T_XVFB_ARGS --wm)
  endif()
  if(T_XVFB)
    set(T_GUI ON)
  endif()
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${LW_TEST_DIR}
    BUILD_RPATH "${LW_BIN_DIR};${LW_COMPONENTS_DIR}")
  if(T_GUI)
    target_link_libraries(${name} PRIVATE LWTestMainGui)
  elseif(T_PRIVATE_MOUNTS)
    target_link_libraries(${name} PRIVATE LWTestMainPrivateMounts)
  else()
    target_link_libraries(${name} PRIVATE LWTestMain)
  endif()
  target_link_libraries(${name} PRIVATE lw_options ${T_LIBS})
  if(T_XVFB)
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/scripts/xvfb-test.sh ${T_XVFB_ARGS} $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;LOTWISE_HOME=${LW_TEST_DIR}/home-${name};LC_ALL=C.UTF-8")
  if(T_XVFB)
    set_tests_properties(${name} PROPERTIES LABELS "gui;xvfb" SKIP_RETURN_CODE 77
      ENVIRONMENT "QT_QPA_PLATFORM=xcb;QTWEBENGINE_DISABLE_SANDBOX=1;LOTWISE_HOME=${LW_TEST_DIR}/home-${name};LC_ALL=C.UTF-8")
  elseif(T_GUI OR T_GUI_PROGRAM)
    set_tests_properties(${name} PROPERTIES LABELS gui)
  else()
    add_dependencies(lw_nongui_tests ${name})
  endif()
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
