// A hinged door used by a man: each use toggles it, turns its hinge's spring target and writes the info line.
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/physics/hinge_joint.hpp"
#include "engine/physics/rigidbody.hpp"
#include "tests/game/characters/use_fixture.hpp"
#include "world/sc_door.hpp"

namespace kvtest {
namespace {

// Puts a hinge, a door and a usable object on one leaf and links them by a persistent call that
// names the component and its method as text. The uses go through man->UseObject, so the whole
// chain from the man to the hinge spring is under test. One door serves all rows, so each row
// starts from the state the row before it left.
TEST_F(UseTest, Each_use_of_a_door_toggles_its_hinge_target_and_logs_open_then_closed)
{
    TQ::SC_Man* man = SpawnMan();
    ASSERT_NE(man, nullptr);
    engine::Object* leaf = engine::Object::Create("Door_Saloon");
    leaf->transform.SetPosition({0, 1, 3});
    leaf->AddComponent<engine::Rigidbody>();
    auto* box = leaf->AddComponent<engine::BoxCollider>();
    box->SetSize({1, 2, 0.1f});
    auto* hinge = leaf->AddComponent<engine::HingeJoint>();
    hinge->SetUseSpring(true);
    auto* door = leaf->AddComponent<TQ::SC_Door>();
    door->joint = hinge;
    door->open_angle = 95;
    door->close_angle = 0;
    auto* usable = leaf->AddComponent<TQ::SC_Use_Object>();
    usable->use.options = {Option("Open")};
    engine::PersistentCall call;
    call.target = leaf;
    call.component = "SC_Door";
    call.method = "Use";
    call.dynamic = true;
    usable->use.Event.Event.persistent_calls.push_back(call);

    engine::LogCapture log;
    const struct
    {
        bool open;
        float target;
        const char* line;
    } expected[] = {{true, 95.0f, "SC_Door: Door_Saloon open"},
                    {false, 0.0f, "SC_Door: Door_Saloon closed"},
                    {true, 95.0f, "SC_Door: Door_Saloon open"}};
    for (const auto& e : expected) {
        // The first and third rows expect the same line; without the clearing the third would
        // count it twice.
        log.Clear();
        man->UseObject(&usable->use, 0, 0);
        EXPECT_EQ(door->open, e.open);
        EXPECT_EQ(door->condition, e.open ? 1 : 0);
        EXPECT_FLOAT_EQ(hinge->Spring().target_position, e.target);
        EXPECT_EQ(log.Count(engine::LogLevel::Info, e.line), 1);
    }
    // a loaded condition sets the door silently
    log.Clear();
    // The third use left the door open at 95, so loading 0 has a real change to make. The search
    // for the bare component name would catch an open line as well as a closed one.
    door->LoadCondition(0);
    EXPECT_FALSE(door->open);
    EXPECT_FLOAT_EQ(hinge->Spring().target_position, 0.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "SC_Door"), 0);
}

} // namespace
} // namespace kvtest
