# The train: a locomotive and five wagons pulled along a closed track, one physics step at a time.
kv_bench(world_train DEPS game)
