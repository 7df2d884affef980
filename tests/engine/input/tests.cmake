kv_test_suite(test_engine_input DIR ${CMAKE_CURRENT_LIST_DIR} DEPS engine_input)
# The SDL source's test builds SDL events by hand (no window, no SDL_Init).
if(TARGET test_engine_input)
    find_package(SDL2 REQUIRED)
    target_link_libraries(test_engine_input PRIVATE SDL2::SDL2)
endif()
