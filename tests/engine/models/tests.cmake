find_package(TinyGLTF REQUIRED)
kv_test_suite(test_engine_models DIR ${CMAKE_CURRENT_LIST_DIR} DEPS engine_models engine_particles)
# The tests write their models with tinygltf's writer and their pictures with stb_image_write.
if(TARGET test_engine_models)
    target_link_libraries(test_engine_models PRIVATE TinyGLTF::TinyGLTF PkgConfig::STB)
endif()
