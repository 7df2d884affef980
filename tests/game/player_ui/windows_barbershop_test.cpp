// The barbershop over the player's spawned man: a style costs its price, and 5 more with another colour; the entry
// that means no beard takes the beard off; a refused purchase records nothing; leaving puts on the man the look
// that was paid for, whatever was previewed.
#include <gtest/gtest.h>

#include "core/game.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/ui/ui.hpp"
#include "missions_economy/class_money.hpp"
#include "player_ui/register_hud.hpp"
#include "player_ui/register_hud_extras.hpp"
#include "player_ui/sc_ui_inventory.hpp"
#include "player_ui/sc_window_barbershop.hpp"
#include "player_ui/windows.hpp"
#include "tests/game/player_ui/player_fixture.hpp"

namespace kvtest {
namespace {

using TQ::ClassInventory;
using TQ::LibraryCollection;
using TQ::Windows;

class BarbershopTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        engine::UI::Install();
        TQ::RegisterHudComponents();
        TQ::RegisterHudExtrasComponents();
        const auto layer = engine::Resources::LoadTemplate("Prefabs/Windows/Windows");
        ASSERT_NE(layer, nullptr);
        layer->Build();
        hub->unit.color_hairs = {engine::Color(0.1f, 0.1f, 0.1f, 1), engine::Color(0.8f, 0.6f, 0.2f, 1),
                                 engine::Color(0.9f, 0.9f, 0.9f, 1)};
        man = Spawn();
        ASSERT_NE(man, nullptr);
        body = &controller->player_data.data.body;
        body->hairs = 1;
        body->beard = 9;
        body->hairs_color = 0;
        // a hair style of price 15 and the beard entries 10 (price 8) and 21 (no beard, price 5)
        for (int index : {3, 10, 21}) {
            styles.Add(ClassInventory::MakeItem(LibraryCollection::Hairs_Beards, index), false, false);
        }
        Windows::LoadInventory(Windows::EnumInventoryType::Service, &styles, 1.0f);
        Windows::OpenWindow(Windows::EnumWindow::Barbershop);
        window = Windows::Instance->GetWindowObject(Windows::EnumWindow::Barbershop)
                     ->GetComponent<TQ::SC_Window_Barbershop>();
        ASSERT_NE(window, nullptr);
        TQ::ClassMoney::Set(100);
    }

    void Choose(int cell) { window->inventories[0]->list->SelectElement(cell, true); }

    TQ::SC_Man* man = nullptr;
    TQ::PlayerData::Body* body = nullptr;
    ClassInventory styles;
    TQ::SC_Window_Barbershop* window = nullptr;
};

TEST_F(BarbershopTest, A_style_costs_its_price_and_5_more_with_another_colour)
{
    Choose(0);
    window->ButtonInventory(0);
    EXPECT_EQ(TQ::ClassMoney::Get(), 85);
    window->SelectColor(2);
    Choose(1);
    window->ButtonInventory(0);
    EXPECT_EQ(TQ::ClassMoney::Get(), 85 - 8 - 5);
    Windows::Back();
    EXPECT_EQ(body->hairs, 3);
    EXPECT_EQ(body->beard, 10);
    EXPECT_EQ(body->hairs_color, 2);
}

TEST_F(BarbershopTest, The_no_beard_entry_takes_the_beard_off)
{
    Choose(2);
    window->ButtonInventory(0);
    Windows::Back();
    EXPECT_EQ(body->beard, 0);
}

TEST_F(BarbershopTest, A_purchase_not_covered_and_previews_leave_the_paid_look)
{
    TQ::ClassMoney::Set(4);
    window->SelectColor(1);
    Choose(0);
    window->ButtonInventory(0);
    EXPECT_EQ(TQ::ClassMoney::Get(), 4);
    Choose(1);
    Windows::Back();
    EXPECT_EQ(body->hairs, 1);
    EXPECT_EQ(body->beard, 9);
    EXPECT_EQ(body->hairs_color, 0) << "a colour chosen but not bought is not kept";
}

} // namespace
} // namespace kvtest
