# The brains of the headless game, in their check scene: the player shoots at the unarmed townswoman before him and
# becomes wanted; the sheriff beyond the tall wall finds the path around it and hurts him. The saved record holds a
# wanted level of 1 or more and a health below 100, and the log a computed path. The shots can all miss her (about
# one run in two), so ten attempts (a run takes about a second) leave a failing chance near one in a thousand.
if(TARGET kolvane)
    add_test(NAME kolvane_brains_sheriff_comes_around_the_wall_and_hurts_the_wanted_player
             COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/brains_check.sh $<TARGET_FILE:kolvane>
                     ${KOLVANE_ROOT}/content/input/brains.json 3000 10)
    set_tests_properties(kolvane_brains_sheriff_comes_around_the_wall_and_hurts_the_wanted_player PROPERTIES
                         ENVIRONMENT "KOLVANE_CONTENT=${KOLVANE_ROOT}/content")
endif()
