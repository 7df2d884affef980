# The direct side of the comparison speaks Detour itself.
kv_bench(navigation DEPS engine_navigation kv_recast_detour)
