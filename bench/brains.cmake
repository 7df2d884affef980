kv_bench(brains DEPS game)
