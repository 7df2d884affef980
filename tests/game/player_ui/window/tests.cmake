# The HUD as a player sees it: its template in an OpenGL window, one program run under xvfb-run (skipped where no X
# server can be started).
if(TARGET game AND TARGET engine_app)
    kv_window_test(test_game_player_ui_window DIR ${CMAKE_CURRENT_LIST_DIR} DEPS game engine_app
                   TEST player_ui_window_shows_the_hud_under_xvfb)
endif()
