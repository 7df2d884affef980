kv_test_suite(test_engine_splines DIR ${CMAKE_CURRENT_LIST_DIR} DEPS engine_splines)
