kv_test_suite(test_engine_particles DIR ${CMAKE_CURRENT_LIST_DIR} DEPS engine_particles)
