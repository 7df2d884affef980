# The world's population at the highest quality tier: the population manager's frame and the whole world frame
# headless with the tier's full population.
if(TARGET engine_app AND TARGET engine_models AND TARGET engine_terrain)
    kv_bench(world_population DEPS game engine_app)
endif()
