# The men as a player sees them: the game's characters in an OpenGL window, one program run under xvfb-run (skipped
# where no X server can be started).
if(TARGET game AND TARGET engine_app)
    kv_window_test(test_game_characters_window DIR ${CMAKE_CURRENT_LIST_DIR} DEPS game engine_app
                   TEST characters_window_shows_dressed_men_and_a_woman_under_xvfb)
endif()
