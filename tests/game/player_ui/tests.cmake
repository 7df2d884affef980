# The saloon of the headless game: New Game spawns the man in the saloon behind the black screen until its interior has
# streamed in; he walks out of its doors and down the street, and is saved more than 40 m from his spawn, with no
# interior that failed to load.
if(TARGET kolvane)
    add_test(NAME kolvane_saloon_spawn_walks_out_and_down_the_street
             COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/saloon_check.sh $<TARGET_FILE:kolvane>
                     ${KOLVANE_ROOT}/content/input/saloon.json 2450 40)
    set_tests_properties(kolvane_saloon_spawn_walks_out_and_down_the_street PROPERTIES
                         ENVIRONMENT "KOLVANE_CONTENT=${KOLVANE_ROOT}/content")
endif()

# The walk of the headless game: New Game, out of the saloon to the street, W held, a quarter turn by a look drag, and W
# on; the saved position lies several units north and east of where the walk out left him, about (0, 12).
if(TARGET kolvane)
    add_test(NAME kolvane_walk_moves_the_saved_player_on_both_horizontal_axes
             COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/walk_check.sh $<TARGET_FILE:kolvane>
                     ${KOLVANE_ROOT}/content/input/walk.json 2210 3 0 12)
    set_tests_properties(kolvane_walk_moves_the_saved_player_on_both_horizontal_axes PROPERTIES
                         ENVIRONMENT "KOLVANE_CONTENT=${KOLVANE_ROOT}/content")
endif()

# The shooting of the headless game: New Game, out of the saloon to the street, the wheel draws the revolver, and the
# fire area held shoots more than a magazine at the town; the record saved at quit holds fewer cartridges, loaded plus
# reserve, than its 6 + 24.
if(TARGET kolvane)
    add_test(NAME kolvane_shoot_spends_the_saved_players_cartridges
             COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/shoot_check.sh $<TARGET_FILE:kolvane>
                     ${KOLVANE_ROOT}/content/input/shoot.json 2690 30)
    set_tests_properties(kolvane_shoot_spends_the_saved_players_cartridges PROPERTIES
                         ENVIRONMENT "KOLVANE_CONTENT=${KOLVANE_ROOT}/content")
endif()

# The death of the headless game: out of the saloon to the street, the walk off the rock kills the man, window Wasted
# opens and its Respawn button brings a new man. About half the falls kill; eight attempts leave a failing chance under
# one in a thousand.
if(TARGET kolvane)
    add_test(NAME kolvane_death_falls_opens_wasted_and_respawns_a_new_man
             COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/death_check.sh $<TARGET_FILE:kolvane>
                     ${KOLVANE_ROOT}/content/input/death.json 8490 8)
    # a run takes about 40 s alone and longer beside the other suites: eight of them need more than the default
    set_tests_properties(kolvane_death_falls_opens_wasted_and_respawns_a_new_man PROPERTIES
                         ENVIRONMENT "KOLVANE_CONTENT=${KOLVANE_ROOT}/content" TIMEOUT 900)
endif()

# The crime of the headless game: out of the saloon to the street, a witnessed shot outside the town raises the player
# to level 1, and staying away acquits him. About three runs in four show both; five attempts leave a failing chance of
# about one in a thousand.
if(TARGET kolvane)
    add_test(NAME kolvane_crime_witnessed_shot_wanted_then_acquitted
             COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/crime_check.sh $<TARGET_FILE:kolvane>
                     ${KOLVANE_ROOT}/content/input/crime.json 9990 5)
    set_tests_properties(kolvane_crime_witnessed_shot_wanted_then_acquitted PROPERTIES
                         ENVIRONMENT "KOLVANE_CONTENT=${KOLVANE_ROOT}/content")
endif()

# The use of objects in the headless game: out of the saloon to the street, then to the horse, mount, forward held,
# dismount; turned about to the door, which the use key opens and closes. Each run's log has the info lines in order.
if(TARGET kolvane)
    add_test(NAME kolvane_ride_mounts_and_dismounts_the_horse
             COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/log_lines_check.sh $<TARGET_FILE:kolvane>
                     ${KOLVANE_ROOT}/content/input/ride.json 2590
                     "SC_Vehicle: player in Horse_Saddled seat 0" "SC_Vehicle: player out Horse_Saddled seat 0")
    add_test(NAME kolvane_use_opens_and_closes_the_door
             COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/log_lines_check.sh $<TARGET_FILE:kolvane>
                     ${KOLVANE_ROOT}/content/input/use.json 2990
                     "SC_Door: Door_Use open" "SC_Door: Door_Use closed")
    set_tests_properties(kolvane_ride_mounts_and_dismounts_the_horse kolvane_use_opens_and_closes_the_door
                         PROPERTIES ENVIRONMENT "KOLVANE_CONTENT=${KOLVANE_ROOT}/content")
endif()
