kv_bench(crime DEPS game)
