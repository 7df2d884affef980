# engine_net: the room-service client and its wire protocol; engine_net_server: the room server (apps/kolvane-rooms).
find_package(PkgConfig REQUIRED)
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET GLOBAL libenet)

kv_module(engine_net DIR ${CMAKE_CURRENT_LIST_DIR} DEPS engine_core engine_data engine_assets PRIVATE_DEPS PkgConfig::ENET)
kv_module(engine_net_server DIR ${CMAKE_CURRENT_LIST_DIR}/server DEPS engine_net PRIVATE_DEPS PkgConfig::ENET)
