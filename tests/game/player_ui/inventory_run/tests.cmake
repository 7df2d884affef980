# The inventory window in the headless game: I opens it, its back button closes it and saves.
if(TARGET kolvane)
    add_test(NAME kolvane_inventory_opens_on_i_and_its_back_button_closes_and_saves
             COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/inventory_check.sh $<TARGET_FILE:kolvane>
                     ${KOLVANE_ROOT}/content/input/inventory.json ${KOLVANE_ROOT}/content/input/new_game.json 330)
    set_tests_properties(kolvane_inventory_opens_on_i_and_its_back_button_closes_and_saves PROPERTIES
                         ENVIRONMENT "KOLVANE_CONTENT=${KOLVANE_ROOT}/content")
endif()
