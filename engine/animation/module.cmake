# engine_animation: animator controllers, the animator component, state behaviours, humanoid bones and IK.
kv_module(engine_animation DIR ${CMAKE_CURRENT_LIST_DIR} DEPS engine_core engine_data engine_assets)
