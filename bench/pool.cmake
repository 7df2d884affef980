# The object pool and the particle effects of the game's module library, with the game's own pool template.
if(TARGET game AND TARGET engine_app)
    kv_bench(pool DEPS game engine_app)
endif()
