# engine_device: system language, reachability, links, video playback timing, frame timing and pacing, the
# thermal service.
kv_module(engine_device DIR ${CMAKE_CURRENT_LIST_DIR} DEPS engine_core engine_data engine_assets)
