# Small helpers so that every subsystem folder declares its targets the same way.

set(QUORVANE_WARNINGS -Wall -Wextra -Wpedantic)

# Adds every direct subfolder of the current folder that has a CMakeLists.txt, in name order, so
# that a new subsystem or app needs no edit of a shared file.
function(quorvane_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${child}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# quorvane_add_library(<name> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# Creates the static library quorvane_<name>, its alias Quorvane::<name>, installs it with its
# public headers below include/quorvane/<name>.
function(quorvane_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  set(target quorvane_${name})
  add_library(${target} STATIC ${ARG_SOURCES})
  add_library(Quorvane::${name} ALIAS ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name} POSITION_INDEPENDENT_CODE ON)
  target_compile_options(${target} PRIVATE ${QUORVANE_WARNINGS})
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/src>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/quorvane>)
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  install(TARGETS ${target} EXPORT QuorvaneTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/"
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quorvane/${name}
    FILES_MATCHING PATTERN "*.h")
  set_property(GLOBAL APPEND PROPERTY QUORVANE_LIBRARIES ${target})
endfunction()

# quorvane_add_app(<name> SOURCES ... DEPS ...): an installed command-line program.
function(quorvane_add_app name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${QUORVANE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  install(TARGETS ${name} EXPORT QuorvaneTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# quorvane_add_test(<name> SOURCES ... DEPS ... [LABELS ...] [QT_MAIN]):
# a GoogleTest executable; every test case becomes a CTest test carrying the labels.
# Tests that draw or open windows carry the label "gui" (the sanitizer run leaves them out).
function(quorvane_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  set(labels ${ARG_LABELS})
  if(NOT labels)
    set(labels core)
  endif()
  set(main quorvane_testmain)
  if("gui" IN_LIST labels)
    set(main quorvane_testmain_gui)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${QUORVANE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} ${main} GTest::gtest GTest::gmock)
  # A value-parameterized case is named by its index or by the suite's name generator, not by its
  # printed value: a printed struct is a byte dump hundreds of characters long, and ctest pads every
  # line of its report to the longest name. GoogleTest still prints the value of a failing case.
  gtest_discover_tests(${name}
    NO_PRETTY_VALUES
    PROPERTIES LABELS "${labels}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUORVANE_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
    DISCOVERY_TIMEOUT 60)
endfunction()

function(quorvane_install_package)
  include(CMakePackageConfigHelpers)
  set(cmakedir ${CMAKE_INSTALL_LIBDIR}/cmake/Quorvane)
  install(EXPORT QuorvaneTargets NAMESPACE Quorvane:: DESTINATION ${cmakedir})
  configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/QuorvaneConfig.cmake.in"
    "${PROJECT_BINARY_DIR}/QuorvaneConfig.cmake" INSTALL_DESTINATION ${cmakedir})
  write_basic_package_version_file("${PROJECT_BINARY_DIR}/QuorvaneConfigVersion.cmake"
    COMPATIBILITY SameMinorVersion)
  install(FILES "${PROJECT_BINARY_DIR}/QuorvaneConfig.cmake" "${PROJECT_BINARY_DIR}/QuorvaneConfigVersion.cmake"
    DESTINATION ${cmakedir})
endfunction()

# quorvane_add_bench(<name> SOURCES ... DEPS ... [QT_MAIN]): a Google Benchmark program (release
# preset). QT_MAIN gives it a main() with a QCoreApplication, for benchmarks that pump events.
function(quorvane_add_bench name)
  cmake_parse_arguments(ARG "QT_MAIN" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${QUORVANE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/bench/support")
  if(ARG_QT_MAIN)
    target_link_libraries(${name} PRIVATE quorvane_benchmain)
  endif()
endfunction()

# quorvane_add_fuzzer(<name> SOURCES ... DEPS ...): a libFuzzer target (fuzz preset, clang).
function(quorvane_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
endfunction()
