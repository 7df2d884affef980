kv_bench(player DEPS game)
