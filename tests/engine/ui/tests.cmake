kv_test_suite(test_engine_ui DIR ${CMAKE_CURRENT_LIST_DIR} DEPS engine_ui)
# The debug panels' test reads ImGui's draw lists (the target engine/ui/module.cmake found).
if(TARGET test_engine_ui)
    target_link_libraries(test_engine_ui PRIVATE PkgConfig::KV_IMGUI)
endif()
