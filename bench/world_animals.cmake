# The animals: 100 of mixed kinds from their templates among 200 units, per animal per frame.
kv_bench(world_animals DEPS game)
