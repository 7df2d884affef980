# engine_input: touches, keys, mouse, axes and the cursor; the SDL2 source of the window and the scripted source.
find_package(SDL2 REQUIRED)
kv_module(engine_input DIR ${CMAKE_CURRENT_LIST_DIR} DEPS engine_core engine_data PRIVATE_DEPS SDL2::SDL2)
