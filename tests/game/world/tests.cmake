# The animals' check scene in the headless game: the sleeping deer shot, walked to and skinned leaves a Pelt in the
# saved inventory; walking toward the wolves and waiting leaves the saved health below 100.
if(TARGET kolvane)
    add_test(NAME kolvane_hunt_skins_the_shot_deer_into_a_saved_pelt
             COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/animals_check.sh $<TARGET_FILE:kolvane>
                     ${KOLVANE_ROOT}/content/input/hunt.json 1600 pelt)
    add_test(NAME kolvane_wolves_close_in_and_bite_the_saved_player
             COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/animals_check.sh $<TARGET_FILE:kolvane>
                     ${KOLVANE_ROOT}/content/input/wolves.json 4000 hurt)
    set_tests_properties(kolvane_hunt_skins_the_shot_deer_into_a_saved_pelt
                         kolvane_wolves_close_in_and_bite_the_saved_player
                         PROPERTIES ENVIRONMENT "KOLVANE_CONTENT=${KOLVANE_ROOT}/content")
endif()
