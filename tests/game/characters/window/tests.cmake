# The men as a player sees them: the game's characters in an OpenGL window, one program run under xvfb-run (skipped
# where no X server can be started).
if(TARGET game AND TARGET engine_app)
    file(GLOB characters_window_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
    add_executable(test_game_characters_window ${characters_window_sources})
    target_compile_options(test_game_characters_window PRIVATE ${KOLVANE_WARNINGS})
    target_include_directories(test_game_characters_window PRIVATE ${KOLVANE_ROOT})
    target_link_libraries(test_game_characters_window PRIVATE game engine_app PkgConfig::STB GTest::gtest kv_test_main)
    add_test(NAME characters_window_shows_dressed_men_and_a_woman_under_xvfb
             COMMAND sh ${KOLVANE_ROOT}/tests/engine/render/window/run_under_xvfb.sh
                     $<TARGET_FILE:test_game_characters_window>)
    set_tests_properties(characters_window_shows_dressed_men_and_a_woman_under_xvfb PROPERTIES
                         ENVIRONMENT "KOLVANE_CONTENT=${KOLVANE_ROOT}/content"
                         SKIP_RETURN_CODE 77
                         TIMEOUT 300)
endif()
