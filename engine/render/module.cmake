# engine_render: the render model (meshes, materials, shaders by name, cameras, lights, LOD groups, render textures,
# command lists, image effects, quality settings), the draw pass and the recording backend used headless.
find_package(PkgConfig REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET GLOBAL stb)

kv_module(engine_render DIR ${CMAKE_CURRENT_LIST_DIR} DEPS engine_core engine_data engine_assets PRIVATE_DEPS PkgConfig::STB)
