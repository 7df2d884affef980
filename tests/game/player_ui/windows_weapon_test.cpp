// The weapon window over the player's spawned man: a slot per weapon with his current one chosen; closing on the
// current weapon changes nothing, closing on another selects it.
#include <gtest/gtest.h>

#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/ui/ui.hpp"
#include "player_ui/register_hud.hpp"
#include "player_ui/register_hud_extras.hpp"
#include "player_ui/sc_window_weapon.hpp"
#include "player_ui/windows.hpp"
#include "tests/game/player_ui/player_fixture.hpp"

namespace kvtest {
namespace {

using TQ::Windows;

// Opens the weapon window over a spawned man and checks that its round menu mirrors his weapons
// and hands a new choice back to him. The fixture spawns the man before it opens the window, then
// keeps the menu pointer. The tests drive that menu with SelectElement, close it through
// Windows::Back and read the man's weapon index. A failed ASSERT in SetUp skips the test body, so
// the bodies use both pointers unchecked.
class WeaponWindowTest : public PlayerTest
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
        man = Spawn();
        ASSERT_NE(man, nullptr);
        // The tests rest on exactly two weapons: slots 0 and 1 are shown, slot 2 is hidden, and
        // the other weapon is whichever of 0 and 1 is not current.
        ASSERT_EQ(man->weapon.weapons.size(), 2u);
        Windows::OpenWindow(Windows::EnumWindow::Weapon);
        engine::Object* object = Windows::Instance->GetWindowObject(Windows::EnumWindow::Weapon);
        ASSERT_NE(object, nullptr);
        menu = object->GetComponent<TQ::SC_Window_Weapon>()->round_menu.Get();
        ASSERT_NE(menu, nullptr);
    }

    TQ::SC_Man* man = nullptr;
    TQ::SC_UI_Round_Menu* menu = nullptr;
};

TEST_F(WeaponWindowTest, The_menu_shows_a_slot_per_weapon_with_the_current_one_chosen)
{
    EXPECT_EQ(menu->current_element, man->GetCurrentWeaponIndex());
    EXPECT_TRUE(menu->elements[0]->GetObject().ActiveSelf());
    EXPECT_TRUE(menu->elements[1]->GetObject().ActiveSelf());
    EXPECT_FALSE(menu->elements[2]->GetObject().ActiveSelf());
    EXPECT_TRUE(menu->GetCurrentElement()->selected);
}

TEST_F(WeaponWindowTest, Closing_on_the_current_weapon_changes_nothing_and_on_another_selects_it)
{
    const int current = man->GetCurrentWeaponIndex();
    menu->SelectElement(current);
    Windows::Back();
    EXPECT_EQ(man->GetCurrentWeaponIndex(), current);

    // Back closed the window, so it is opened again. The menu pointer from SetUp is reused, which
    // relies on the same menu object serving both openings.
    Windows::OpenWindow(Windows::EnumWindow::Weapon);
    const int other = current == 0 ? 1 : 0;
    menu->SelectElement(other);
    EXPECT_FALSE(menu->elements[static_cast<std::size_t>(current)]->selected);
    Windows::Back();
    EXPECT_EQ(man->GetCurrentWeaponIndex(), other);
}

} // namespace
} // namespace kvtest
