// The hub's shop and sale: purchases over every collection (a refusal keeps the money and shows its one warning,
// a delivery costs exactly the price), sales that pay only for what left the inventory, the map legend, and the
// shop and buyer establishments opened by their trigger.

#include <gtest/gtest.h>

#include <functional>

#include "characters/sc_weapon.hpp"
#include "core/sc_localization.hpp"
#include "core/sc_resources_prefab.hpp"
#include "core/so_object_info.hpp"
#include "engine/assets/component_types.hpp"
#include "engine/assets/template.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "missions_economy/class_money.hpp"
#include "missions_economy/economy_warnings.hpp"
#include "missions_economy/register_shop.hpp"
#include "missions_economy/sc_buyer.hpp"
#include "missions_economy/sc_shop.hpp"
#include "player_ui/sc_input.hpp"
#include "player_ui/sc_input_info_events.hpp"
#include "player_ui/windows.hpp"
#include "tests/game/player_ui/player_fixture.hpp"
#include "world/game_manager.hpp"
#include "world/sc_build.hpp"
#include "world/sc_inventory.hpp"
#include "world/sc_trigger.hpp"
#include "world/sc_use_object.hpp"
#include "world/sc_use_trigger.hpp"
#include "world/sc_vehicle.hpp"

namespace {

using Collection = TQ::LibraryCollection;
using Item = TQ::ClassInventory::ClassItem;
using BuyType = TQ::SO_Object_Info::EnumBuyType;

// Adds to the player fixture a spawned man, a known sum of money and a record of the economy's
// warnings. Most tests call the hub directly; the trigger tests go through the scene.
class ShopTest : public kvtest::PlayerTest
{
public:
    // the table's cases arrange and check through these
    using kvtest::PlayerTest::controller;
    using kvtest::PlayerTest::registry;
    static constexpr int kMoney = 1000;
    // Used only for the crate that blocks the vehicle point, so that nothing else falls under the
    // spawn mask.
    static constexpr int kBlockerLayer = 12;

    void SetUp() override
    {
        PlayerTest::SetUp();
        // The shop's component types are registered before anything is spawned or created from
        // them.
        TQ::RegisterShopComponents();
        man = Spawn();
        ASSERT_NE(man, nullptr);
        // Set after the man has spawned, so that each test starts from exactly this sum whatever
        // the spawn did to it.
        TQ::ClassMoney::Set(kMoney);
        warnings.clear();
        // The event is shared by the whole program while the lambda holds this fixture, so the id
        // is kept to unsubscribe in TearDown. Without that, a later warning would be written into
        // a fixture that no longer exists.
        warning_id = TQ::EconomyWarnings::shown.Subscribe([this](int line) { warnings.push_back(line); });
    }
    void TearDown() override
    {
        TQ::EconomyWarnings::shown.Unsubscribe(warning_id);
        PlayerTest::TearDown();
    }

    // Gives the shared catalogue entry itself, not a copy: a change made through it is what the
    // hub sees when it looks the good up. The index must exist, since a failed check does not stop
    // the dereference.
    static TQ::SO_Object_Info& Entry(Collection collection, int index)
    {
        TQ::SO_Object_Info* entry = TQ::Library::Get(collection, index);
        EXPECT_NE(entry, nullptr);
        return *entry;
    }
    TQ::ClassInventory& Inventory() { return *controller->GetPlayerInventory(); }
    // the player stands in a building whose controller (number 1) has one vehicle point, blocked or not; vehicle 0
    // of the catalogue is a small wagon
    void InBuildingWithVehiclePoint(bool blocked)
    {
        // The type has to be known before a template that names SC_Vehicle can be turned into
        // objects.
        engine::ComponentTypes::Register<TQ::SC_Vehicle>();
        std::string error;
        auto wagon = engine::Template::Parse(
            engine::Json::parse(R"({"objects": [{"id": 1, "name": "Wagon", "components": [{"type": "SC_Vehicle",
                "id": 2, "fields": {"traffic_unit": 2, "size": {"x": 2, "y": 2, "z": 4}}}]}]})"),
            "Test/Wagon", &error);
        ASSERT_NE(wagon, nullptr) << error;
        wagon->SetName("Test/Wagon");
        // Registered under the same path that the catalogue entry is given below, which is how the
        // purchase finds this wagon.
        engine::TemplateRegistry::Register("Test/Wagon", wagon);
        TQ::SC_Resources_Prefab resource;
        resource.path = "Test/Wagon";
        // the catalogue's own template would win over the test wagon
        Entry(Collection::Vehicle, 0).prefab_references.clear();
        Entry(Collection::Vehicle, 0).prefab_resources = {resource};
        // A controller without points takes place 0. The real one lands at index 1, the number
        // that the building refers to, so a purchase that looked at the wrong controller would
        // find no point.
        registry->build_controllers.emplace_back(
            engine::Object::Create("No Controller")->AddComponent<TQ::SC_Build_Controller>());
        auto* own = engine::Object::Create("Stable Controller")->AddComponent<TQ::SC_Build_Controller>();
        engine::Object* point = engine::Object::Create("Vehicle Point");
        point->transform.SetPosition(engine::Vector3(40, 0, 40));
        own->vehicle_points.emplace_back(point);
        registry->build_controllers.emplace_back(own);
        auto* build = engine::Object::Create("Stable")->AddComponent<TQ::SC_Build>();
        build->controller = 1;
        // Makes this the building the player is in; the purchase goes from it to the controller
        // and on to the vehicle points.
        TQ::Game::SetBuild(build);
        if (blocked) {
            engine::Object* crate = engine::Object::Create("Crate");
            // Two metres high with its centre at y 1, the crate reaches from 0 to 2 and so stands
            // right on the point at (40, 0, 40).
            crate->transform.SetPosition(engine::Vector3(40, 1, 40));
            crate->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(2, 2, 2));
            crate->SetLayer(kBlockerLayer);
            // The mask holds only the crate's layer, 1 << 12, so the ground or the man cannot be
            // what blocks the point.
            hub->physics.layer_mask.spawn = 1 << kBlockerLayer;
            Frames(1);
        }
    }

    TQ::SC_Man* man = nullptr;
    // The number of each warning line in the order shown; a test compares the whole list.
    std::vector<int> warnings;
    int warning_id = 0;
};

TEST_F(ShopTest, A_purchase_costs_exactly_the_price_and_a_refusal_keeps_the_money_with_its_one_warning)
{
    // One purchase: arrange prepares the player, then the result, the money and the warnings are
    // compared. received looks at where the good went and may be nullptr when there is nothing
    // more to check.
    struct Case
    {
        const char* name;
        Item item;
        std::function<void(ShopTest&)> arrange;
        bool delivered;
        std::vector<int> warnings;
        std::function<bool(ShopTest&)> received;
    };
    const auto none = [](ShopTest&) {};
    // Warning numbers as the rows use them: 0 too little money, 1 no slot left, 2 already owned or
    // no room in the record, 3 too heavy, 9 no place for a vehicle. A good that is not for sale is
    // refused without a warning. The owned vehicle is tried outside any building and still gives
    // 2, not 9, so ownership is looked at before the place.
    const std::vector<Case> cases = {
        {"a new weapon",
         Item(Collection::Weapon, 2),
         none,
         true,
         {},
         [](ShopTest& t) { return t.controller->HasWeapon(2); }},
        {"a unique weapon he owns", Item(Collection::Weapon, 1), none, false, {2}, nullptr},
        {"a replenished weapon he owns is paid again",
         Item(Collection::Weapon, 1),
         [](ShopTest& t) { t.controller->GetOwnedWeapon(1)->add_type = TQ::SC_Weapon::EnumAddType::Replenish; },
         true,
         {},
         nullptr},
        {"ammunition never refuses",
         Item(Collection::Ammo, 0),
         [](ShopTest& t) {
             // Emptied first, so the 12 rounds found afterwards are exactly what one purchase
             // gives.
             t.man->weapon.ammo = {0, 0, 0};
         },
         true,
         {},
         [](ShopTest& t) { return t.man->weapon.GetAmmo(0) == 12; }},
        {"clothes for the wardrobe",
         Item(Collection::Clothes, 2),
         none,
         true,
         {},
         [](ShopTest& t) { return t.controller->player_data.HasClothes(2); }},
        {"clothes already in the wardrobe",
         Item(Collection::Clothes, 2),
         [](ShopTest& t) { t.controller->player_data.AddClothes(2); },
         false,
         {2},
         nullptr},
        {"a kit",
         Item(Collection::Kits, 0),
         none,
         true,
         {},
         [](ShopTest& t) { return t.Inventory().Contains(Item(Collection::Kits, 0)); }},
        {"a kit already carried",
         Item(Collection::Kits, 0),
         [](ShopTest& t) { t.Inventory().Add(TQ::ClassInventory::MakeItem(Collection::Kits, 0), false, false); },
         false,
         {2},
         nullptr},
        {"a kit that does not fit",
         Item(Collection::Kits, 1),
         [](ShopTest& t) {
             // A limited inventory with no slots at all: whatever the kit is, it cannot fit.
             t.Inventory().limited = true;
             t.Inventory().lenght = 0;
         },
         false,
         {1},
         nullptr},
        {"food into the inventory",
         Item(Collection::Food, 0),
         none,
         true,
         {},
         [](ShopTest& t) { return t.Inventory().Contains(Item(Collection::Food, 0)); }},
        {"food too heavy for the inventory",
         Item(Collection::Food, 0),
         [](ShopTest& t) {
             // The limit is on weight this time and set to 0, so the refusal must come with the
             // weight's own warning and not the one for slots.
             t.Inventory().weight_limited = true;
             t.Inventory().max_weight = 0;
         },
         false,
         {3},
         nullptr},
        {"an owned object",
         Item(Collection::Medicines, 0),
         [](ShopTest&) { Entry(Collection::Medicines, 0).buy_type = BuyType::Data; },
         true,
         {},
         [](ShopTest& t) { return t.controller->player_data.data.objects.Contains(Item(Collection::Medicines, 0)); }},
        {"an object already owned",
         Item(Collection::Medicines, 0),
         [](ShopTest& t) {
             // With this buy type a medicine goes into the player's record of owned objects and
             // not into the inventory, so that record is where the check looks.
             Entry(Collection::Medicines, 0).buy_type = BuyType::Data;
             t.controller->player_data.data.objects.Add(TQ::ClassInventory::MakeItem(Collection::Medicines, 0), true);
         },
         false,
         {2},
         nullptr},
        {"a good that is not for sale",
         Item(Collection::Medicines, 1),
         [](ShopTest&) { Entry(Collection::Medicines, 1).buy_type = BuyType::None; },
         false,
         {},
         nullptr},
        {"a vehicle outside any building", Item(Collection::Vehicle, 0), none, false, {9}, nullptr},
        {"a vehicle at the free point of the building's controller",
         Item(Collection::Vehicle, 0),
         [](ShopTest& t) { t.InBuildingWithVehiclePoint(false); },
         true,
         {},
         [](ShopTest& t) {
             const TQ::SC_Vehicle* own = t.controller->vehicle.Get();
             // Both halves of the delivery are checked: the entry in the player's record and the
             // vehicle in the world, within half a metre of the point.
             return t.controller->player_data.HasVehicle(0) && own != nullptr &&
                    engine::Vector3::Distance(own->GetTransform().Position(), engine::Vector3(40, 0, 40)) < 0.5f;
         }},
        {"a vehicle whose every point is blocked",
         Item(Collection::Vehicle, 0),
         [](ShopTest& t) { t.InBuildingWithVehiclePoint(true); },
         false,
         {9},
         [](ShopTest& t) {
             // A refusal may leave nothing behind, neither a record without a vehicle nor a
             // vehicle without a record.
             return !t.controller->player_data.HasVehicle(0) && t.controller->vehicle.Get() == nullptr;
         }},
        {"a vehicle when the record holds all it can",
         Item(Collection::Vehicle, 0),
         [](ShopTest& t) {
             // The point is free, so only the full record can be the reason for the refusal.
             t.InBuildingWithVehiclePoint(false);
             // Filled with vehicle 1, so that the one being bought, number 0, is not among those
             // owned. The loop ends only because each AddVehicle makes the list longer, even for a
             // number that is already there.
             while (static_cast<int>(t.controller->player_data.data.vehicles.size()) < TQ::PlayerData::kMaxVehicles) {
                 t.controller->player_data.AddVehicle(1, 100, nullptr);
             }
         },
         false,
         {2},
         [](ShopTest& t) { return t.controller->vehicle.Get() == nullptr; }},
        {"a vehicle he owns",
         Item(Collection::Vehicle, 0),
         [](ShopTest& t) { t.controller->player_data.AddVehicle(0, 100, nullptr); },
         false,
         {2},
         nullptr},
        {"a price the money does not cover",
         Item(Collection::Weapon, 6),
         [](ShopTest&) { TQ::ClassMoney::Set(559); },
         false,
         {0},
         nullptr},
    };
    for (const Case& c : cases) {
        // The test framework has already run SetUp for the first row. Each later row rebuilds the
        // whole fixture, so purchases, warnings and the current building do not carry over; the
        // last TearDown is again left to the framework.
        if (&c != &cases.front()) {
            TearDown();
            SetUp();
        }
        c.arrange(*this);
        // Read after arrange, because a row may set the money itself, as the last one does with
        // 559.
        const int before = TQ::ClassMoney::Get();
        const int price = c.item.Price();
        // A price of 0 would make the money check below pass without proving anything.
        ASSERT_GT(price, 0) << c.name;
        EXPECT_EQ(hub->BuyProduct(c.item), c.delivered) << c.name;
        EXPECT_EQ(TQ::ClassMoney::Get(), c.delivered ? before - price : before) << c.name;
        // Comparing the whole list catches a second warning as well as a missing or wrong one.
        EXPECT_EQ(warnings, c.warnings) << c.name;
        // An empty function tests false, so the rows with nullptr skip this step.
        if (c.received) {
            EXPECT_TRUE(c.received(*this)) << c.name;
        }
    }
}

TEST_F(ShopTest, A_bought_item_is_a_new_object_and_an_inventory_boost_raises_the_limits)
{
    const auto on_sale = TQ::ClassInventory::MakeItem(Collection::Kits, 1);
    // Both limits are read before any purchase. The final sums add the boost only once, which also
    // shows that the kit bought first did not raise them by lying in the inventory.
    const int slots = Inventory().lenght;
    const int weight = Inventory().max_weight;
    TQ::SO_Object_Info& kit = Entry(Collection::Kits, 1);
    // Even with this buy type a kit still goes into the inventory, as the size of 1 below shows.
    kit.buy_type = BuyType::Data;
    ASSERT_TRUE(hub->BuyProduct(*on_sale));
    ASSERT_EQ(Inventory().Size(), 1);
    // Compares the objects and not their contents: the player must get his own, or a change to his
    // item would also change the one on sale.
    EXPECT_NE(Inventory().items->front(), on_sale) << "the shop's entry stays the shop's";

    // as an owned object the same kind of entry applies its function
    Entry(Collection::Medicines, 2).buy_type = BuyType::Data;
    // The function's name is what makes an owned object raise the limits at the moment of
    // purchase.
    Entry(Collection::Medicines, 2).function = "INVENTORY_BOOST";
    // Takes over the kit's attributes, so the expected gain can be read from them: the first is
    // added to the slots, the second to the weight.
    Entry(Collection::Medicines, 2).attributes = kit.attributes;
    ASSERT_TRUE(hub->BuyProduct(Item(Collection::Medicines, 2)));
    EXPECT_EQ(Inventory().lenght, slots + kit.attributes[0].value);
    EXPECT_EQ(Inventory().max_weight, weight + kit.attributes[1].value);
}

TEST_F(ShopTest, Only_an_item_added_to_the_players_list_with_info_on_is_announced)
{
    engine::Object* hud_object = engine::Object::Create("HUD");
    auto* hud = hud_object->AddComponent<TQ::SC_Input>();
    hud->info_events =
        engine::Object::Create("Notifications", hud_object->transform)->AddComponent<TQ::SC_Input_Info_Events>();
    TQ::SC_Input_Info_Events& events = *hud->info_events.Get();
    TQ::ClassInventory box;
    // A list that is not the player's, with info on: nothing may be announced. The next line is
    // the opposite case, the player's list with info off.
    box.Add(TQ::ClassInventory::MakeItem(Collection::Food, 0), true, true);
    Inventory().Add(TQ::ClassInventory::MakeItem(Collection::Food, 0), true, false);
    EXPECT_TRUE(events.elements.empty());
    // This flag is what separates the player's list from the box above, so it is checked before
    // the case that must announce.
    ASSERT_TRUE(Inventory().player);
    Inventory().Add(TQ::ClassInventory::MakeItem(Collection::Food, 1), true, true);
    ASSERT_EQ(events.elements.size(), 1u);
    EXPECT_EQ(events.elements[0].name, Item(Collection::Food, 1).Name());
}

TEST_F(ShopTest, Ammunition_added_with_events_is_announced_and_a_bought_box_is_not)
{
    engine::Object* hud_object = engine::Object::Create("HUD");
    auto* hud = hud_object->AddComponent<TQ::SC_Input>();
    hud->info_events =
        engine::Object::Create("Notifications", hud_object->transform)->AddComponent<TQ::SC_Input_Info_Events>();
    const TQ::SC_Input_Info_Events& events = *hud->info_events.Get();
    // Starts from zero so that the counts show each box alone: 12 after the purchase, 24 after the
    // second.
    man->weapon.ammo = {0, 0, 0};
    ASSERT_TRUE(hub->BuyProduct(Item(Collection::Ammo, 0)));
    EXPECT_EQ(man->weapon.GetAmmo(0), 12);
    EXPECT_TRUE(events.elements.empty());
    // The same good as the one just bought, but with events on: this argument decides about the
    // message and not about the rounds added.
    controller->AddAmmo(Item(Collection::Ammo, 0), true);
    EXPECT_EQ(man->weapon.GetAmmo(0), 24);
    ASSERT_EQ(events.elements.size(), 1u);
    EXPECT_EQ(events.elements[0].name, Item(Collection::Ammo, 0).Name());
}

TEST_F(ShopTest, The_buyer_opens_the_sale_over_the_players_list_with_its_filter_and_factor)
{
    // Load opens the sale through the windows component, so one has to exist before it is called.
    auto* windows = engine::Object::Create("Windows")->AddComponent<TQ::Windows>();
    auto* buyer = engine::Object::Create("Buyer")->AddComponent<TQ::SC_Buyer>();
    buyer->price_factor = 0.5f;
    // Only the collection is set. The checks below therefore let food with index 1 through and
    // turn a kit away.
    buyer->filter.collection = Collection::Food;
    buyer->activate = true;
    // Called directly, without a trigger or a man walking in; the buyer is switched on beforehand.
    buyer->Load();
    ASSERT_TRUE(windows->inventory_filter.has_value());
    EXPECT_EQ(windows->inventory_filter->collection, Collection::Food);
    EXPECT_TRUE(windows->inventory_filter->Check(Item(Collection::Food, 1)));
    EXPECT_FALSE(windows->inventory_filter->Check(Item(Collection::Kits, 0)));
}

TEST_F(ShopTest, A_sale_pays_the_price_times_the_factor_truncated_only_for_what_left_the_inventory)
{
    // An odd price, so that truncation shows: 99 * 0.5 = 49.5 pays 49. An even price would come
    // out whole and prove nothing.
    Entry(Collection::Food, 2).price = 99;
    const auto held = TQ::ClassInventory::MakeItem(Collection::Food, 2);
    // Puts this very object into the inventory, since a sale looks for the object and not for an
    // equal one.
    Inventory().Add(held, false, false);

    EXPECT_FALSE(hub->SellProduct(TQ::ClassInventory::MakeItem(Collection::Food, 2), 0.5f))
        << "an equal item that is another object was never in the inventory";
    // A sale of nothing is refused like any other and pays nothing.
    EXPECT_FALSE(hub->SellProduct(nullptr, 0.5f));
    EXPECT_EQ(TQ::ClassMoney::Get(), kMoney);
    EXPECT_EQ(Inventory().Size(), 1);

    // the buyer declines the sale itself, so the hub sells at the factor
    auto* buyer = engine::Object::Create("Buyer")->AddComponent<TQ::SC_Buyer>();
    buyer->price_factor = 0.5f;
    TQ::Game::SetEstablishment(buyer);
    EXPECT_TRUE(hub->SellProduct(held, buyer->price_factor));
    EXPECT_EQ(TQ::ClassMoney::Get(), kMoney + 49);
    EXPECT_EQ(Inventory().Size(), 0);
    // The object left the inventory with the first sale, so the second finds nothing to take and
    // the money stays as it was.
    EXPECT_FALSE(hub->SellProduct(held, 0.5f)) << "sold once";
    EXPECT_EQ(TQ::ClassMoney::Get(), kMoney + 49);
}

TEST_F(ShopTest, The_legend_has_21_rows_offline_and_18_online)
{
    // The order counts as well as the content. Online is the same list without 100, 22 and 37, so
    // 21 rows become 18.
    const std::vector<int> offline = {100, 20, 33, 26, 30, 32, 19, 18, 21, 22, 23,
                                      24,  27, 29, 36, 37, 34, 17, 28, 31, 35};
    const std::vector<int> online = {20, 33, 26, 30, 32, 19, 18, 21, 23, 24, 27, 29, 36, 34, 17, 28, 31, 35};
    // Stand-alone texts whose line number can be read from the name. An establishment's line is
    // its icon less 17: icon 20 gives E3, icon 33 gives E16 and icon 35 gives E18.
    TQ::SC_Localization::AddText("[other]\nS\nP\nM\nH\nBuy\nYou\n[establishments]\nE0\nE1\nE2\nE3\nE4\nE5\nE6\n"
                                 "E7\nE8\nE9\nE10\nE11\nE12\nE13\nE14\nE15\nE16\nE17\nE18\nE19\nE20\n");
    for (const bool network : {false, true}) {
        TQ::Network::Activate = network;
        const auto rows = TQ::Game::MapLegend();
        std::vector<int> icons;
        for (const auto& row : rows) {
            icons.push_back(row.icon);
        }
        EXPECT_EQ(icons, network ? online : offline);
        EXPECT_EQ(rows.back().text, "E18 (Buy)");
        // The second row differs because the online list has no row for the player in front:
        // offline it is icon 20, online icon 33.
        EXPECT_EQ(rows[1].text, network ? "E16" : "E3");
    }
    // The flag is shared by the whole program, so it is put back for the tests that follow. The
    // legend read next must then start with the player's own row again.
    TQ::Network::Activate = false;
    EXPECT_EQ(TQ::Game::MapLegend().front().text, "You");
}

TEST_F(ShopTest, Walking_into_the_shop_trigger_loads_it_and_leaving_unloads_it)
{
    engine::Object* store = engine::Object::Create("Store");
    store->transform.SetPosition(engine::Vector3(30, 1, 30));
    auto* stock = store->AddComponent<TQ::SC_Inventory>();
    stock->inventory.Add(TQ::ClassInventory::MakeItem(Collection::Food, 0), false, false);
    auto* shop = store->AddComponent<TQ::SC_Shop>();
    // A child of the store, so the trigger goes along when the store is moved later in the test.
    engine::Object* trigger_object = engine::Object::Create("Trigger", store->transform);
    auto* box = trigger_object->AddComponent<engine::BoxCollider>();
    box->SetTrigger(true);
    box->SetSize(engine::Vector3(2, 2, 2));
    auto* trigger = trigger_object->AddComponent<TQ::SC_Trigger>();
    // Links by hand the two events that the interior files link in their own data: entry to
    // PlayerEnter and exit to PlayerExit, each with the crossing collider.
    trigger->on_trigger_enter_collider_event.AddListener([shop](engine::Collider* other) { shop->PlayerEnter(other); });
    trigger->on_trigger_exit_collider_event.AddListener([shop](engine::Collider* other) { shop->PlayerExit(other); });
    int loads = 0;
    int unloads = 0;
    shop->load_event.AddListener([&loads] { ++loads; });
    shop->un_load_event.AddListener([&unloads] { ++unloads; });
    // one body that walks in and out
    engine::Object* visitor = engine::Object::Create("Visitor");
    visitor->transform.SetPosition(engine::Vector3(30, 1, 40));
    visitor->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(0.5f, 0.5f, 0.5f));
    auto* body = visitor->AddComponent<engine::Rigidbody>();
    // Kinematic, so the body stays where the test puts it and does not fall between the moves.
    body->SetKinematic(true);
    Frames(2);
    // The shop was told about neither: it found its child called Trigger and the inventory on its
    // own object during the first frames.
    EXPECT_EQ(shop->trigger.Get(), trigger_object);
    EXPECT_EQ(shop->GetInventory(), &stock->inventory);
    EXPECT_EQ(TQ::Game::GetEstablishment(), nullptr);

    // a foot sensor (a trigger sphere on a moving body) that passes through is no visitor
    engine::Object* sensor = engine::Object::Create("Foot Sensor");
    sensor->transform.SetPosition(engine::Vector3(30, 1, 34));
    auto* sphere = sensor->AddComponent<engine::SphereCollider>();
    sphere->SetTrigger(true);
    sensor->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    Frames(2);
    // Into the middle of the box and out again, with frames in between, so that both an entry and
    // an exit could have been reported.
    sensor->transform.SetPosition(engine::Vector3(30, 1, 30));
    Frames(3);
    sensor->transform.SetPosition(engine::Vector3(30, 1, 34));
    Frames(3);
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(unloads, 0);

    visitor->transform.SetPosition(engine::Vector3(30, 1, 30));
    Frames(3);
    EXPECT_EQ(loads, 0) << "a body that is not the player's man opens nothing";
    // The trigger does notice the solid body and sets its stay flag; it is the shop that ignores
    // whoever is not the player's man.
    EXPECT_TRUE(TQ::ForwardServices::TriggerStay(trigger_object));
    // Leaves before the man's turn, so that what follows can only come from him.
    visitor->transform.SetPosition(engine::Vector3(30, 1, 40));
    Frames(3);

    // the player's man at the counter
    store->transform.SetPosition(man->GetObject().transform.Position() + engine::Vector3(0, -1, 0));
    Frames(3);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(TQ::Game::GetEstablishment(), shop);
    EXPECT_TRUE(TQ::ForwardServices::TriggerStay(trigger_object));

    // The store moves away from the man instead of the man walking off. One frame is enough for
    // the exit to unload it.
    store->transform.SetPosition(engine::Vector3(30, 1, 30));
    Frames(1);
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(TQ::Game::GetEstablishment(), nullptr);
    // The stay flag outlasts the last contact by two frames, so it is read only after three more
    // have passed.
    Frames(3);
    EXPECT_FALSE(trigger->on_trigger_stay);
    EXPECT_FALSE(TQ::ForwardServices::TriggerStay(trigger_object));

    shop->Activate(false);
    EXPECT_FALSE(trigger_object->ActiveSelf()) << "a closed establishment hides its trigger";
}

TEST_F(ShopTest, The_stay_flag_holds_two_frames_after_the_last_stay_contact)
{
    engine::Object* trigger_object = engine::Object::Create("Trigger");
    auto* trigger = trigger_object->AddComponent<TQ::SC_Trigger>();
    Frames(1);
    std::vector<bool> flags;
    // Sets the counter as a stay contact would, without any collider, so the countdown can be
    // watched alone.
    trigger->stay_this_frame = TQ::SC_Trigger::kStayFrames;
    // Four frames are two more than the flag may last, which shows that it drops after the second
    // and stays down.
    for (int i = 0; i < 4; ++i) {
        Frames(1);
        flags.push_back(trigger->on_trigger_stay);
    }
    EXPECT_EQ(flags, (std::vector<bool>{true, true, false, false}));
}

} // namespace

namespace {

// The store's counter lives in a streamed interior: dropping the interior while its window is open closes the
// window and lets go of the counter's list; dropping it after the window was closed leaves nothing open.
TEST_F(ShopTest, A_store_dropped_with_its_interior_lets_go_of_its_window_open_or_closed)
{
    auto* windows = engine::Object::Create("Windows")->AddComponent<TQ::Windows>();
    // One entry for each window number, so that opening the store's window finds its place in the
    // list.
    windows->data.windows.resize(TQ::Windows::kWindowCount);
    // Both rounds use the same windows object, so the first one has to leave it fully closed for
    // the second to mean anything.
    for (const bool open : {true, false}) {
        // Stands for the streamed building: the store is its child and goes when it goes, without
        // being told apart.
        engine::Object* interior = engine::Object::Create("Interior");
        engine::Object* store = engine::Object::Create("Store", interior->transform);
        auto* stock = store->AddComponent<TQ::SC_Inventory>();
        stock->inventory.Add(TQ::ClassInventory::MakeItem(Collection::Food, 0), false, false);
        auto* shop = store->AddComponent<TQ::SC_Shop>();
        Frames(1);
        shop->Load();
        // Compares by address: the window works on the counter's own list and not on a copy, which
        // is why it has to let go when the store disappears.
        ASSERT_TRUE(TQ::Windows::IsInventory(&stock->inventory)) << open;
        ASSERT_EQ(TQ::Game::GetEstablishment(), shop);
        if (!open) {
            // the player closed the window: every window closed unloads the store
            shop->UnLoad();
            ASSERT_EQ(TQ::Game::GetEstablishment(), nullptr);
        }
        // Destroys only the parent; neither the shop nor the window gets a call from the test, so
        // the clean-up must come from the store's own end.
        engine::Destroy(interior);
        Frames(2);
        if (open) {
            EXPECT_FALSE(TQ::Windows::IsInventory(&stock->inventory)) << "the window let go of the counter's list";
        }
        // Holds for both rounds: an open window gets closed and one that was closed before stays
        // closed.
        EXPECT_EQ(windows->current_window, TQ::Windows::EnumWindow::None) << open;
        EXPECT_EQ(TQ::Game::GetEstablishment(), nullptr) << open;
    }
}

} // namespace
