# engine_particles: particle systems simulated on the CPU each frame and drawn by engine_render as billboards.
kv_module(engine_particles DIR ${CMAKE_CURRENT_LIST_DIR} DEPS engine_core engine_data engine_assets engine_render)
