# The HUD as a player sees it: its template in an OpenGL window, one program run under xvfb-run (skipped where no X
# server can be started).
if(TARGET game AND TARGET engine_app)
    file(GLOB hud_window_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
    add_executable(test_game_player_ui_window ${hud_window_sources})
    target_compile_options(test_game_player_ui_window PRIVATE ${KOLVANE_WARNINGS})
    target_include_directories(test_game_player_ui_window PRIVATE ${KOLVANE_ROOT})
    target_link_libraries(test_game_player_ui_window PRIVATE game engine_app PkgConfig::STB GTest::gtest kv_test_main)
    add_test(NAME player_ui_window_shows_the_hud_under_xvfb
             COMMAND sh ${KOLVANE_ROOT}/tests/engine/render/window/run_under_xvfb.sh
                     $<TARGET_FILE:test_game_player_ui_window>)
    set_tests_properties(player_ui_window_shows_the_hud_under_xvfb PROPERTIES
                         ENVIRONMENT "KOLVANE_CONTENT=${KOLVANE_ROOT}/content"
                         SKIP_RETURN_CODE 77
                         TIMEOUT 300)
endif()
