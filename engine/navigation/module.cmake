# engine_navigation: navigation meshes baked with Recast and queried with Detour (Debian's librecast-dev, which
# ships neither a CMake package nor a pkg-config file).
if(NOT TARGET kv_recast_detour)
    find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
    find_library(RECAST_LIBRARY Recast REQUIRED)
    find_library(DETOUR_LIBRARY Detour REQUIRED)
    add_library(kv_recast_detour INTERFACE IMPORTED GLOBAL)
    set_target_properties(kv_recast_detour PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES ${RECAST_INCLUDE_DIR}
        INTERFACE_LINK_LIBRARIES "${RECAST_LIBRARY};${DETOUR_LIBRARY}")
endif()

kv_module(engine_navigation DIR ${CMAKE_CURRENT_LIST_DIR} DEPS engine_core engine_data engine_assets engine_physics
          PRIVATE_DEPS kv_recast_detour)
