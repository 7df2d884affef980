# The raw ENet echo beside the relay speaks ENet directly.
kv_bench(net DEPS engine_net engine_net_server PkgConfig::ENET)
