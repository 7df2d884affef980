kv_test_suite(test_engine_net DIR ${CMAKE_CURRENT_LIST_DIR} DEPS engine_net engine_net_server)
# The hostile peers of the tests speak ENet directly.
if(TARGET test_engine_net)
    target_link_libraries(test_engine_net PRIVATE PkgConfig::ENET)
endif()
