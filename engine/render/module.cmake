# engine_render: the render model (meshes, materials, shaders by name, cameras, lights, LOD groups, render textures,
# command lists, image effects, quality settings), the draw pass and the recording backend used headless.
find_package(PkgConfig REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET GLOBAL stb)

kv_module(engine_render DIR ${CMAKE_CURRENT_LIST_DIR} DEPS engine_core engine_data engine_assets PRIVATE_DEPS PkgConfig::STB)

# The OpenGL backend and the window (gl_*.cpp) where SDL2 and the GL headers are there; KOLVANE_HAS_GL tells the
# application it can open a window. GL itself is loaded at run time through SDL, so nothing links libGL.
find_package(SDL2 QUIET)
find_path(KOLVANE_GL_INCLUDE_DIR GL/glcorearb.h)
if(TARGET engine_render)
    if(SDL2_FOUND AND KOLVANE_GL_INCLUDE_DIR)
        target_include_directories(engine_render PRIVATE ${KOLVANE_GL_INCLUDE_DIR})
        target_link_libraries(engine_render PRIVATE SDL2::SDL2)
        target_compile_definitions(engine_render PUBLIC KOLVANE_HAS_GL=1)
    else()
        message(STATUS "engine_render: SDL2 or GL/glcorearb.h not found, built without the OpenGL backend")
        get_target_property(render_sources engine_render SOURCES)
        list(FILTER render_sources EXCLUDE REGEX "/gl_[^/]*\\.cpp$")
        set_target_properties(engine_render PROPERTIES SOURCES "${render_sources}")
    endif()
endif()
