# The gameplay screen effects as a player sees them: a coloured scene through the grey screen and the drunk effect
# in an OpenGL window, one program run under xvfb-run (skipped where no X server can be started).
if(TARGET game AND TARGET engine_app)
    kv_window_test(test_game_rendering_window DIR ${CMAKE_CURRENT_LIST_DIR} DEPS game engine_app
                   TEST rendering_window_turns_the_scene_grey_and_drunk_under_xvfb)
endif()
