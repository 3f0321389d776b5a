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

# lw_add_test(<name> SOURCES ... [LIBS ...] [GUI] [GUI_PROGRAM] [XVFB] [WM] [PRIVATE_MOUNTS] [DECIMAL_COMMA]
#             [TIMEOUT s])
# A GoogleTest program run by CTest. Tests never see the user's files: LOTWISE_HOME
# points into the build tree and each test's fixture narrows it further. GUI: the test
# makes widgets; GUI_PROGRAM: it starts one of the windowed programs. Both are labelled
# "gui"; the others belong to lw_nongui_tests. XVFB: a GUI test that needs a real X server
# (Qt WebEngine pages), run under xvfb-run and labelled "xvfb" too; it is skipped where no
# X server can start. WM: an XVFB test on a 1600x1000 desktop with the openbox window manager
# (skipped where openbox is not installed). PRIVATE_MOUNTS: a non-GUI test whose process takes
# mount points of its own before it starts, so it can make small disks (tests/support/SmallDisk.h).
# DECIMAL_COMMA: the program runs again under each locale that writes a decimal comma
# (LW_COMMA_LOCALES, run name suffix = locale): as <name>_comma on a German desktop (thousands
# grouped with a point) and as <name>_de_AT on an Austrian one (grouped with a no-break blank in
# Qt's data, with a point in the C library's), labelled "locale" too; each fails at once when the
# C library does not use that comma (the locale is not installed).
set(LW_COMMA_LOCALES "_comma=de_DE.UTF-8" "_de_AT=de_AT.UTF-8")
function(lw_add_test name)
  cmake_parse_arguments(T "GUI;GUI_PROGRAM;XVFB;WM;PRIVATE_MOUNTS;DECIMAL_COMMA" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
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
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(T_PLATFORM offscreen)
  set(T_LABELS)
  if(T_XVFB)
    set(T_PLATFORM xcb)
    set(T_LABELS gui xvfb)
  elseif(T_GUI OR T_GUI_PROGRAM)
    set(T_LABELS gui)
  else()
    add_dependencies(lw_nongui_tests ${name})
  endif()
  set(T_RUNS "=C.UTF-8")
  if(T_DECIMAL_COMMA)
    list(APPEND T_RUNS ${LW_COMMA_LOCALES})
  endif()
  foreach(entry IN LISTS T_RUNS)
    string(REPLACE "=" ";" entry "${entry}")
    list(GET entry 0 suffix)
    list(GET entry 1 locale)
    set(run ${name}${suffix})
    set(env QT_QPA_PLATFORM=${T_PLATFORM} QTWEBENGINE_DISABLE_SANDBOX=1 LOTWISE_HOME=${LW_TEST_DIR}/home-${run}
            LC_ALL=${locale})
    set(labels ${T_LABELS})
    if(NOT run STREQUAL name)
      list(APPEND env LW_TEST_DECIMAL_COMMA=1)
      list(APPEND labels locale)
    endif()
    if(T_XVFB)
      add_test(NAME ${run} COMMAND ${PROJECT_SOURCE_DIR}/scripts/xvfb-test.sh ${T_XVFB_ARGS} $<TARGET_FILE:${name}>)
      set_tests_properties(${run} PROPERTIES SKIP_RETURN_CODE 77)
    else()
      add_test(NAME ${run} COMMAND ${name})
    endif()
    set_tests_properties(${run} PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${env}")
    if(labels)
      set_tests_properties(${run} PROPERTIES LABELS "${labels}")
    endif()
  endforeach()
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
