kv_bench(player DEPS game engine_app)
