# The walk of the headless game: New Game, W held, a quarter turn by a look drag, and W on; the saved position lies
# several units from the spawn on both horizontal axes.
if(TARGET kolvane)
    add_test(NAME kolvane_walk_moves_the_saved_player_on_both_horizontal_axes
             COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/walk_check.sh $<TARGET_FILE:kolvane>
                     ${KOLVANE_ROOT}/content/input/walk.json 720 3)
    set_tests_properties(kolvane_walk_moves_the_saved_player_on_both_horizontal_axes PROPERTIES
                         ENVIRONMENT "KOLVANE_CONTENT=${KOLVANE_ROOT}/content")
endif()

# The use of objects in the headless game: to the horse, mount, forward held, dismount; turned about to the door,
# which the use key opens and closes. Each run's log has the info lines in order.
if(TARGET kolvane)
    add_test(NAME kolvane_ride_mounts_and_dismounts_the_horse
             COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/log_lines_check.sh $<TARGET_FILE:kolvane>
                     ${KOLVANE_ROOT}/content/input/ride.json 1100
                     "SC_Vehicle: player in Horse_Saddled seat 0" "SC_Vehicle: player out Horse_Saddled seat 0")
    add_test(NAME kolvane_use_opens_and_closes_the_door
             COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/log_lines_check.sh $<TARGET_FILE:kolvane>
                     ${KOLVANE_ROOT}/content/input/use.json 880
                     "SC_Door: Door_Use open" "SC_Door: Door_Use closed")
    set_tests_properties(kolvane_ride_mounts_and_dismounts_the_horse kolvane_use_opens_and_closes_the_door
                         PROPERTIES ENVIRONMENT "KOLVANE_CONTENT=${KOLVANE_ROOT}/content")
endif()
