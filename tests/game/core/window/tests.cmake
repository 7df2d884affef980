# The pooled effects as a player sees them: the game's muzzle flash, trail, impact dust and bullet hole before a wall
# in an OpenGL window, one program run under xvfb-run (skipped where no X server can be started).
if(TARGET game AND TARGET engine_app)
    kv_window_test(test_game_core_window DIR ${CMAKE_CURRENT_LIST_DIR} DEPS game engine_app
                   TEST core_window_shows_the_pooled_effects_under_xvfb)
endif()
