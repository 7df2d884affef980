# The terrain's draw pass in a window (run it under xvfb-run -a where there is no display).
if(TARGET engine_app AND TARGET engine_terrain)
    kv_bench(terrain_gl DEPS engine_app)
endif()
