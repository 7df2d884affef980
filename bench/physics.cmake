# The direct side of the comparison speaks Bullet itself.
kv_bench(physics DEPS engine_physics PkgConfig::BULLET)
