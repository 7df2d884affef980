kv_test_suite(test_engine_render DIR ${CMAKE_CURRENT_LIST_DIR} DEPS engine_render)
# The texture test writes its PNG fixtures with stb_image_write.
if(TARGET test_engine_render)
    target_link_libraries(test_engine_render PRIVATE PkgConfig::STB)
endif()
