kv_test_suite(test_engine_physics DIR ${CMAKE_CURRENT_LIST_DIR} DEPS engine_physics)
