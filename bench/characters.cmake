kv_bench(characters DEPS game)
