kv_bench(combat DEPS game)
