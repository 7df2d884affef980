if(TARGET engine_terrain)
    kv_test_suite(test_engine_terrain DIR ${CMAKE_CURRENT_LIST_DIR} DEPS engine_terrain)
endif()
