# Shared build rules: one static library per module, its sources found in its folder.

set(KOLVANE_ROOT ${CMAKE_SOURCE_DIR})
set(KOLVANE_WARNINGS -Wall -Wextra)

# kv_module(<target> DIR <folder> [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# Builds every .cpp in <folder> (not in sub-folders) into a static library <target>.
function(kv_module target)
    cmake_parse_arguments(KV "" "DIR" "DEPS;PRIVATE_DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${KV_DIR}/*.cpp)
    if(NOT sources)
        message(STATUS "${target}: no sources yet, left out")
        return()
    endif()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${KOLVANE_ROOT})
    target_compile_options(${target} PRIVATE ${KOLVANE_WARNINGS})
    target_link_libraries(${target} PUBLIC ${KV_DEPS} PRIVATE ${KV_PRIVATE_DEPS})
endfunction()

# kv_test_suite(<name> DIR <folder> DEPS <targets...>)
# One GoogleTest executable per module's test folder, each test registered with CTest.
function(kv_test_suite name)
    cmake_parse_arguments(KV "" "DIR" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${KV_DIR}/*.cpp)
    # a sub-folder with a tests.cmake of its own is a program of its own
    file(GLOB_RECURSE nested_suites CONFIGURE_DEPENDS ${KV_DIR}/*/tests.cmake)
    foreach(nested ${nested_suites})
        get_filename_component(nested_dir ${nested} DIRECTORY)
        list(FILTER sources EXCLUDE REGEX "^${nested_dir}/")
    endforeach()
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_compile_options(${name} PRIVATE ${KOLVANE_WARNINGS})
    target_include_directories(${name} PRIVATE ${KOLVANE_ROOT})
    target_link_libraries(${name} PRIVATE ${KV_DEPS} GTest::gtest GTest::gmock kv_test_main)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "KOLVANE_CONTENT=${KOLVANE_ROOT}/content")
endfunction()

# kv_bench(<module> DEPS <targets...>): bench/bench_<module>.cpp as its own program.
function(kv_bench module)
    cmake_parse_arguments(KV "" "" "DEPS" ${ARGN})
    set(source ${KOLVANE_ROOT}/bench/bench_${module}.cpp)
    if(NOT EXISTS ${source})
        return()
    endif()
    add_executable(bench_${module} ${source})
    target_compile_options(bench_${module} PRIVATE ${KOLVANE_WARNINGS})
    target_link_libraries(bench_${module} PRIVATE ${KV_DEPS} benchmark::benchmark)
    set_property(GLOBAL APPEND PROPERTY KOLVANE_BENCHES bench_${module})
endfunction()

# kv_window_test(<program> TEST <ctest name> DIR <folder> DEPS <targets...>)
# A window test program of every .cpp in <folder>, run as one CTest test under a virtual X server
# (tests/engine/render/window/run_under_xvfb.sh; skipped, exit 77, where none can be started).
function(kv_window_test program)
    cmake_parse_arguments(KV "" "TEST;DIR" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${KV_DIR}/*.cpp)
    add_executable(${program} ${sources})
    target_compile_options(${program} PRIVATE ${KOLVANE_WARNINGS})
    target_include_directories(${program} PRIVATE ${KOLVANE_ROOT})
    target_link_libraries(${program} PRIVATE ${KV_DEPS} PkgConfig::STB GTest::gtest kv_test_main)
    add_test(NAME ${KV_TEST}
             COMMAND sh ${KOLVANE_ROOT}/tests/engine/render/window/run_under_xvfb.sh $<TARGET_FILE:${program}>)
    set_tests_properties(${KV_TEST} PROPERTIES ENVIRONMENT "KOLVANE_CONTENT=${KOLVANE_ROOT}/content"
                         SKIP_RETURN_CODE 77 TIMEOUT 300)
endfunction()
