kv_bench(ui DEPS engine_ui)
