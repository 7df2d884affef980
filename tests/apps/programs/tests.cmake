# The programs as a user meets them: what they say and how they end when asked for help, given an option they do
# not know, or started where they cannot work. Each runs in a temporary folder of its own (expect_run.sh).
set(kv_expect_run sh ${KOLVANE_ROOT}/tests/support/expect_run.sh)

foreach(tool kolvane-sounds kolvane-navbake kolvane-sprites)
    if(TARGET ${tool})
        add_test(NAME ${tool}_help_lists_its_usage COMMAND ${kv_expect_run} 0 "^usage: ${tool}" $<TARGET_FILE:${tool}> --help)
        add_test(NAME ${tool}_refuses_an_unknown_option
                 COMMAND ${kv_expect_run} 2 "^${tool}: unknown option '--fly'" $<TARGET_FILE:${tool}> --fly)
    endif()
endforeach()

if(TARGET kolvane-rooms)
    # every limit against a hostile client is a setting that --help explains, with its default
    add_test(NAME kolvane-rooms_help_explains_the_limits_against_hostile_clients
             COMMAND ${kv_expect_run} 0 "--max-connections-per-address N" $<TARGET_FILE:kolvane-rooms> --help)
    add_test(NAME kolvane-rooms_refuses_an_unknown_setting
             COMMAND ${kv_expect_run} 2 "^kolvane-rooms: --fly: unknown setting fly" $<TARGET_FILE:kolvane-rooms> --fly 1)
endif()

if(TARGET kolvane-navbake)
    # a scene with a floor and component types the bake does not install (a camera, a light, the game's hub)
    add_test(NAME kolvane-navbake_bakes_a_scene_without_errors_about_the_types_it_skips
             COMMAND ${kv_expect_run} 0 "NavYard: baked to" sh -c
                     "cp -r \"$0\" content && KOLVANE_CONTENT=content exec \"$1\" NavYard"
                     ${CMAKE_CURRENT_LIST_DIR}/navbake_content $<TARGET_FILE:kolvane-navbake>)
    set_tests_properties(kolvane-navbake_bakes_a_scene_without_errors_about_the_types_it_skips PROPERTIES
                         ENVIRONMENT "ABSENT=\\[error\\]")
endif()

if(TARGET kolvane)
    # the window mode where there is no display: it says so and fails rather than drawing nowhere
    add_test(NAME kolvane_without_a_display_says_so_and_fails
             COMMAND ${kv_expect_run} 2 "no display: use --headless" env -u DISPLAY -u WAYLAND_DISPLAY
                     -u SDL_VIDEODRIVER $<TARGET_FILE:kolvane> --frames 3 --data data)
    set_tests_properties(kolvane_without_a_display_says_so_and_fails PROPERTIES
                         ENVIRONMENT "KOLVANE_CONTENT=${KOLVANE_ROOT}/content")
    add_test(NAME kolvane_refuses_a_screenshot_of_the_headless_runner
             COMMAND ${kv_expect_run} 2 "cannot be used with --headless" $<TARGET_FILE:kolvane> --headless
                     --screenshot shot.png --frames 3 --data data)
endif()

# The committed HUD sprites and catalogue icons are what kolvane-sprites draws (nobody edits them by hand).
if(TARGET kolvane-sprites)
    add_test(NAME kolvane-sprites_draws_the_committed_pictures
             COMMAND sh -c "d=$(mktemp -d) && \"$0\" \"$d\" >/dev/null && diff -r \"$d/Sprites/HUD\" \"$1/Sprites/HUD\" && diff -r \"$d/Icons\" \"$1/Icons\"; r=$?; rm -rf \"$d\"; exit $r"
                     $<TARGET_FILE:kolvane-sprites> ${KOLVANE_ROOT}/content/Resources)
endif()
