# The gameplay screen effects as a player sees them: a coloured scene through the grey screen and the drunk effect
# in an OpenGL window, one program run under xvfb-run (skipped where no X server can be started).
if(TARGET game AND TARGET engine_app)
    file(GLOB rendering_window_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
    add_executable(test_game_rendering_window ${rendering_window_sources})
    target_compile_options(test_game_rendering_window PRIVATE ${KOLVANE_WARNINGS})
    target_include_directories(test_game_rendering_window PRIVATE ${KOLVANE_ROOT})
    target_link_libraries(test_game_rendering_window PRIVATE game engine_app PkgConfig::STB GTest::gtest kv_test_main)
    add_test(NAME rendering_window_turns_the_scene_grey_and_drunk_under_xvfb
             COMMAND sh ${KOLVANE_ROOT}/tests/engine/render/window/run_under_xvfb.sh
                     $<TARGET_FILE:test_game_rendering_window>)
    set_tests_properties(rendering_window_turns_the_scene_grey_and_drunk_under_xvfb PROPERTIES
                         ENVIRONMENT "KOLVANE_CONTENT=${KOLVANE_ROOT}/content"
                         SKIP_RETURN_CODE 77
                         TIMEOUT 300)
endif()
