# The use of objects: 100 men each running a use with an attach point and three steps.
kv_bench(use DEPS game)
