# The chat box's lines from other members of a room on a loopback server.
kv_test_suite(test_game_player_ui_net DIR ${CMAKE_CURRENT_LIST_DIR} DEPS game engine_net_server)
if(TARGET test_game_player_ui_net)
    target_link_libraries(test_game_player_ui_net PRIVATE PkgConfig::ENET)
endif()
