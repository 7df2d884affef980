# engine_audio: clips, sources and the listener over OpenAL Soft (its null driver or loopback device in tests; a
# silent model when no device opens).
find_package(PkgConfig REQUIRED)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET GLOBAL openal)

# (ALSA is looked up at run time, only to keep its error lines quiet: CMAKE_DL_LIBS)
kv_module(engine_audio DIR ${CMAKE_CURRENT_LIST_DIR} DEPS engine_core engine_data engine_assets
          PRIVATE_DEPS PkgConfig::OPENAL ${CMAKE_DL_LIBS})
