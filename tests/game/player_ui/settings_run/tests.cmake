# The settings window in the headless game: the language and the quality tier the player picks are in the options
# store after the window closes.
if(TARGET kolvane)
    add_test(NAME kolvane_settings_window_stores_the_language_and_the_quality_tier
             COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/settings_check.sh $<TARGET_FILE:kolvane>
                     ${KOLVANE_ROOT}/content/input/settings.json 330 ru 1)
    set_tests_properties(kolvane_settings_window_stores_the_language_and_the_quality_tier PROPERTIES
                         ENVIRONMENT "KOLVANE_CONTENT=${KOLVANE_ROOT}/content")
endif()
