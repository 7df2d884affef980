# The store and the buyer in the headless game. A new player has 500 and three goods. Out of the saloon to the street,
# onto the general store's porch and in through its door (its interior streams in) to the counter, which opens the
# store's window, and buying its first good (food 0, price 3) takes exactly the price and puts the good into the saved
# inventory; out again, across the street into the house there (its interior streams in) to the buyer's table, and
# selling the first of the player's goods (another food 0) pays half its price, truncated (1), and takes it out.
# The townsfolk push the man off his way now and then: the purchase's walk fails about one run in ten, the sale's
# longer one about one in two, so the sale plays up to eight runs (under one in a hundred failing), which can take
# longer than the default time limit.
if(TARGET kolvane)
    add_test(NAME kolvane_shop_purchase_takes_the_price_and_saves_the_good
             COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/shop_check.sh $<TARGET_FILE:kolvane>
                     ${KOLVANE_ROOT}/content/input/shop_buy.json 5100 497 4 2 0 5)
    add_test(NAME kolvane_shop_sale_pays_half_the_price_and_takes_the_good
             COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/shop_check.sh $<TARGET_FILE:kolvane>
                     ${KOLVANE_ROOT}/content/input/shop.json 8220 498 3 2 0 8)
    set_tests_properties(kolvane_shop_purchase_takes_the_price_and_saves_the_good
                         kolvane_shop_sale_pays_half_the_price_and_takes_the_good PROPERTIES
                         ENVIRONMENT "KOLVANE_CONTENT=${KOLVANE_ROOT}/content")
    set_tests_properties(kolvane_shop_sale_pays_half_the_price_and_takes_the_good PROPERTIES TIMEOUT 900)
endif()
