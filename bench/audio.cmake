kv_bench(audio DEPS engine_audio)
