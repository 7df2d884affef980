# Shared build rules: one static library per module, its sources found in its folder.

set(KOLVANE_ROOT ${CMAKE_SOURCE_DIR})
set(KOLVANE_WARNINGS -Wall -Wextra)

# kv_module(<target> DIR <folder> [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# Builds every .cpp in <folder> (not in sub-folders) into a static library <target>.
function(kv_module target)
    cmake_parse_arguments(KV "" "DIR" "DEPS;PRIVATE_DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${KV_DIR}/*.cpp)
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
