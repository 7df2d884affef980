kv_test_suite(test_engine_audio DIR ${CMAKE_CURRENT_LIST_DIR} DEPS engine_audio)
