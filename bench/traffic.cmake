kv_bench(traffic DEPS game)
