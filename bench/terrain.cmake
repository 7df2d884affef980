if(TARGET engine_terrain)
    kv_bench(terrain DEPS engine_terrain)
endif()
