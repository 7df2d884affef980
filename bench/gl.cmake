# The OpenGL backend in a window (run it under xvfb-run -a where there is no display).
if(TARGET engine_app AND TARGET engine_ui)
    kv_bench(gl DEPS engine_app)
endif()
