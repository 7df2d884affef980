# engine_ui: canvases, rectangles, widgets, layout, pointer events, text over stb_truetype, debug panels over
# Dear ImGui.
find_package(PkgConfig REQUIRED)
pkg_check_modules(KV_STB REQUIRED IMPORTED_TARGET GLOBAL stb)
pkg_check_modules(KV_IMGUI REQUIRED IMPORTED_TARGET GLOBAL imgui)
kv_module(engine_ui DIR ${CMAKE_CURRENT_LIST_DIR} DEPS engine_core engine_data engine_assets engine_input
          PRIVATE_DEPS PkgConfig::KV_IMGUI PkgConfig::KV_STB)
