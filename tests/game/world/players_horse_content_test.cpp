// The player's own horse in the sample world: it stands by the spawn with its follower, comes over the navigation
// mesh when called from afar and stops within 10 m of the man.

#include <gtest/gtest.h>

#include <algorithm>

#include "characters/register_characters.hpp"
#include "characters/sc_man.hpp"
#include "core/game.hpp"
#include "engine/app/app.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "missions_economy/register_shop.hpp"
#include "player_ui/player.hpp"
#include "player_ui/register_hud.hpp"
#include "player_ui/register_hud_extras.hpp"
#include "player_ui/register_player.hpp"
#include "player_ui/sc_window_character.hpp"
#include "player_ui/sc_window_spawn.hpp"
#include "player_ui/windows.hpp"
#include "tests/game/core/core_flow_fixture.hpp"
#include "world/register_traffic.hpp"
#include "world/register_use.hpp"
#include "world/sc_horse.hpp"
#include "world/sc_horse_player.hpp"

namespace {

using engine::Vector3;

class PlayersHorseContentTest : public kvtest::CoreFlowTest
{
protected:
    void SetUp() override
    {
        CoreFlowTest::SetUp();
        engine::App::InstallEngine(true);
        TQ::RegisterCharacterComponents();
        TQ::RegisterPlayerComponents();
        TQ::RegisterHudComponents();
        TQ::RegisterHudExtrasComponents();
        TQ::RegisterTrafficComponents();
        TQ::RegisterShopComponents();
        TQ::RegisterUseComponents();
        ASSERT_TRUE(engine::SceneManager::LoadScene("SC_World_Map_01"));
        Frames(5);
        // New Game opens the character window and then the spawn window; Continue on both spawns the man
        using Window = TQ::Windows::EnumWindow;
        ASSERT_NE(TQ::Windows::Instance.Get(), nullptr);
        TQ::Windows::Instance->GetWindowObject(Window::Character)
            ->GetComponent<TQ::SC_Window_Character>()
            ->ButtonContinue();
        TQ::Windows::Instance->GetWindowObject(Window::Spawn)->GetComponent<TQ::SC_Window_Spawn>()->ButtonContinue();
        Frames(3);
        player = TQ::Player::Instance.Get();
        ASSERT_NE(player, nullptr);
    }

    static float Flat(const Vector3& a, const Vector3& b) { return Vector3::Distance(Vector3(a.x, 0, a.z), Vector3(b.x, 0, b.z)); }

    TQ::Player* player = nullptr;
};

TEST_F(PlayersHorseContentTest, The_called_horse_comes_over_the_mesh_and_stops_within_10_m_of_the_man)
{
    TQ::SC_Man* man = player->GetPlayer();
    ASSERT_NE(man, nullptr);
    TQ::SC_Horse_Player* follower = player->horse_player.Get();
    ASSERT_NE(follower, nullptr) << "the new player's own horse stands by the spawn";
    auto* horse = follower->GetComponent<TQ::SC_Horse>();
    ASSERT_NE(horse, nullptr);
    Frames(50);
    // the man walks up the north road, 35 m from his horse, and calls it
    const Vector3 start = horse->GetTransform().Position();
    engine::RaycastHit ground;
    const Vector3 far(start.x, 50.0f, start.z + 35.0f);
    ASSERT_TRUE(engine::Physics::Raycast(far, Vector3::down, ground, 100.0f));
    man->GetTransform().SetPosition(ground.point + Vector3(0, 0.1f, 0));
    Frames(10);
    player->IN_CallHorse();
    ASSERT_NE(follower->target.Get(), nullptr);
    float closest = Flat(start, man->GetTransform().Position());
    for (int frame = 0; frame < 1500 && follower->target.Get() != nullptr; ++frame) {
        Frames(1);
        closest = std::min(closest, Flat(horse->GetTransform().Position(), man->GetTransform().Position()));
    }
    EXPECT_EQ(follower->target.Get(), nullptr) << "it arrived";
    Frames(150);
    const float apart = Flat(horse->GetTransform().Position(), man->GetTransform().Position());
    EXPECT_LT(apart, 10.5f);
    EXPECT_GT(apart, 6.0f) << "it stops short of the man";
    EXPECT_GT(closest, 6.0f);
    EXPECT_LT(horse->GetComponent<engine::Rigidbody>()->Velocity().Magnitude(), 0.3f) << "and stands";
}

} // namespace
