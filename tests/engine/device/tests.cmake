kv_test_suite(test_engine_device DIR ${CMAKE_CURRENT_LIST_DIR} DEPS engine_device)
