kv_bench(particles DEPS engine_particles)
