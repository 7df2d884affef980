# engine_models: models (glTF binary files read with Debian's tinygltf), material records and textures from the
# resource folder, and the loaders that let scene data name them on render and physics components.
find_package(PkgConfig REQUIRED)
find_package(TinyGLTF REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET GLOBAL stb)

kv_module(engine_models DIR ${CMAKE_CURRENT_LIST_DIR} DEPS engine_core engine_data engine_assets engine_render
          engine_physics PRIVATE_DEPS TinyGLTF::TinyGLTF PkgConfig::STB)
