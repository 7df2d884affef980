# engine_physics: rigid bodies, colliders, joints and queries over Bullet (Debian's libbullet-dev).
find_package(PkgConfig REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET GLOBAL bullet)

kv_module(engine_physics DIR ${CMAKE_CURRENT_LIST_DIR} DEPS engine_core engine_data engine_assets
          PRIVATE_DEPS PkgConfig::BULLET)
