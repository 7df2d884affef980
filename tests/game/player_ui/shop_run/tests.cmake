# The store in the headless game: walking onto the general store's porch opens its window, and buying its first good
# (food 0, price 3) takes exactly the price from a new player's 500 and puts the good into the saved inventory.
if(TARGET kolvane)
    add_test(NAME kolvane_shop_purchase_takes_the_price_and_saves_the_good
             COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/shop_check.sh $<TARGET_FILE:kolvane>
                     ${KOLVANE_ROOT}/content/input/shop_buy.json 1500 497 2 0)
    set_tests_properties(kolvane_shop_purchase_takes_the_price_and_saves_the_good PROPERTIES
                         ENVIRONMENT "KOLVANE_CONTENT=${KOLVANE_ROOT}/content")
endif()
