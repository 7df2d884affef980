kv_test_suite(test_engine_animation DIR ${CMAKE_CURRENT_LIST_DIR} DEPS engine_animation)
