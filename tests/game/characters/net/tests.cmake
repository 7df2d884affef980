# The man's named messages between this process's engine and another member of a room on a loopback server.
kv_test_suite(test_game_characters_net DIR ${CMAKE_CURRENT_LIST_DIR} DEPS game engine_net_server)
if(TARGET test_game_characters_net)
    target_link_libraries(test_game_characters_net PRIVATE PkgConfig::ENET)
endif()
