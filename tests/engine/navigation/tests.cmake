kv_test_suite(test_engine_navigation DIR ${CMAKE_CURRENT_LIST_DIR} DEPS engine_navigation)
