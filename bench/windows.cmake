kv_bench(windows DEPS game engine_app)
