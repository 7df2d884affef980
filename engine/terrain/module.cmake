# engine_terrain: the ground from a height map: its drawn tiles with levels of detail, its splat material and its
# height field collider (the same map), over render and physics.
if(TARGET engine_render AND TARGET engine_physics)
    kv_module(engine_terrain DIR ${CMAKE_CURRENT_LIST_DIR} DEPS engine_core engine_data engine_assets engine_render
              engine_physics)
endif()
