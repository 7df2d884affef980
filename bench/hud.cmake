kv_bench(hud DEPS game engine_app)
