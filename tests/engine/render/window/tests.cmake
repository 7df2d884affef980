# The OpenGL backend and the window runner: one program. The parts that need no display (shader catalog, program
# defines, render states, stage sources, skinning and particle geometry, the shadow view, UI overlays, LOD choice)
# are registered one by one; the window tests (GlWindow_*) run in one CTest test under xvfb-run, skipped where no
# X server can be started.
if(TARGET engine_app AND TARGET engine_ui)
    file(GLOB window_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
    add_executable(test_engine_render_window ${window_test_sources})
    target_compile_options(test_engine_render_window PRIVATE ${KOLVANE_WARNINGS})
    target_include_directories(test_engine_render_window PRIVATE ${KOLVANE_ROOT})
    target_link_libraries(test_engine_render_window PRIVATE engine_app PkgConfig::STB GTest::gtest kv_test_main)
    target_compile_definitions(test_engine_render_window PRIVATE KOLVANE_EXE="$<TARGET_FILE:kolvane>")
    add_dependencies(test_engine_render_window kolvane)
    gtest_discover_tests(test_engine_render_window DISCOVERY_TIMEOUT 60 TEST_FILTER "-GlWindow_*"
                         PROPERTIES ENVIRONMENT "KOLVANE_CONTENT=${KOLVANE_ROOT}/content")
    add_test(NAME render_window_draws_the_world_the_ui_and_the_menu_under_xvfb
             COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/run_under_xvfb.sh $<TARGET_FILE:test_engine_render_window>
                     --gtest_filter=GlWindow_*)
    set_tests_properties(render_window_draws_the_world_the_ui_and_the_menu_under_xvfb PROPERTIES
                         ENVIRONMENT "KOLVANE_CONTENT=${KOLVANE_ROOT}/content"
                         SKIP_RETURN_CODE 77
                         TIMEOUT 600)
endif()
