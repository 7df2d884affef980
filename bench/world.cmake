# The sample world loaded and drawn: headless, and in a window (run it under xvfb-run -a where there is no display).
if(TARGET engine_app AND TARGET engine_models AND TARGET engine_terrain)
    kv_bench(world DEPS game engine_app)
endif()
