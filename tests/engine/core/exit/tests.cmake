# A program that ends with scenes loaded, run under valgrind (any use of freed memory fails it); without valgrind
# it still has to end cleanly.
add_executable(test_engine_core_exit ${CMAKE_CURRENT_LIST_DIR}/exit_with_scenes_loaded.cpp)
target_compile_options(test_engine_core_exit PRIVATE ${KOLVANE_WARNINGS})
target_include_directories(test_engine_core_exit PRIVATE ${KOLVANE_ROOT})
target_link_libraries(test_engine_core_exit PRIVATE engine_core)
add_test(NAME engine_core_a_program_ending_with_scenes_loaded_uses_no_freed_memory
         COMMAND sh -c "if command -v valgrind >/dev/null 2>&1; then exec valgrind -q --error-exitcode=1 \"$0\"; else exec \"$0\"; fi"
                 $<TARGET_FILE:test_engine_core_exit>)
