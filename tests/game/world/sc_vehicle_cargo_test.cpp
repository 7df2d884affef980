// A vehicle's loose load falls off when the vehicle overturns: every object of the load is let go into the world
// and swept by the hub when far away, and the load group goes.
#include <gtest/gtest.h>

#include "tests/game/characters/use_fixture.hpp"
#include "world/sc_vehicle_cargo.hpp"

namespace kvtest {
namespace {

class VehicleCargoTest : public UseTest
{
};

TEST_F(VehicleCargoTest, The_load_falls_off_into_the_world_and_the_load_group_goes)
{
    engine::Object* wagon = engine::Object::Create("Wagon");
    wagon->transform.SetPosition({4, 0, 4});
    engine::Object* group = engine::Object::Create("Load");
    group->transform.SetParent(&wagon->transform, false);
    engine::Object* loose = engine::Object::Create("Loose");
    loose->transform.SetParent(&group->transform, false);
    auto* load = group->AddComponent<TQ::SC_Vehicle_Cargo>();
    load->dynamic = loose;
    engine::Object* sacks[2] = {engine::Object::Create("Sack_1"), engine::Object::Create("Sack_2")};
    for (engine::Object* sack : sacks) {
        sack->transform.SetParent(&loose->transform, false);
        sack->transform.SetLocalPosition({0, 1, 0});
    }
    const std::size_t before = hub->garbage_objects.size();

    load->PhysicsOn();
    Frames(1);

    EXPECT_EQ(engine::Ref<engine::Object>(group).Get(), nullptr);
    ASSERT_EQ(hub->garbage_objects.size(), before + 2);
    for (engine::Object* sack : sacks) {
        ASSERT_EQ(engine::Ref<engine::Object>(sack).Get(), sack);
        EXPECT_EQ(sack->transform.Parent(), nullptr);
        EXPECT_NEAR(engine::Vector3::Distance(sack->transform.Position(), {4, 1, 4}), 0.0f, 1e-4f);
    }
    for (std::size_t i = before; i < hub->garbage_objects.size(); ++i) {
        EXPECT_EQ(hub->garbage_objects[i].distance, 150);
        // registered as lying free, so that the sweep does not take it for picked up
        EXPECT_EQ(hub->garbage_objects[i].parent.Get(), nullptr);
    }
}

} // namespace
} // namespace kvtest
