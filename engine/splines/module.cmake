# engine_splines: Bezier splines (tracks, roads) and the component that holds them in a scene.
kv_module(engine_splines DIR ${CMAKE_CURRENT_LIST_DIR} DEPS engine_core engine_data engine_assets)
