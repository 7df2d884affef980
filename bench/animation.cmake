kv_bench(animation DEPS engine_animation)
