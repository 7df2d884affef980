// The player's use targets: the trigger slot filled and emptied by the man's movement, the F key running the chosen
// option, and which slot's object becomes the current use.
#include <gtest/gtest.h>

#include "engine/core/event.hpp"
#include "engine/physics/box_collider.hpp"
#include "tests/game/player_ui/player_fixture.hpp"
#include "world/sc_door.hpp"
#include "world/sc_use_object.hpp"
#include "world/sc_use_trigger.hpp"

namespace {

using engine::KeyCode;

// A usable object with a door behind it is built by code, and the tests check which object the
// controller takes as its current use. The first test goes the whole way: physics fills the
// trigger slot, the controller picks the object, and a tapped F reaches the door through the
// option's event. The other two fill the slots by hand and call ChooseUse directly, without
// running frames. The slots have to be set before ChooseUse, and CurrentUseObject and
// UpdateUseButton are consulted after it.
class PlayerUseTest : public kvtest::PlayerTest
{
protected:
    // a usable object with one option "Open" (no steps) toggling its door
    static TQ::SC_Use_Object* Usable(const std::string& name, bool priority = false)
    {
        engine::Object* object = engine::Object::Create(name);
        auto* door = object->AddComponent<TQ::SC_Door>();
        (void)door;
        auto* usable = object->AddComponent<TQ::SC_Use_Object>();
        TQ::ClassUse::ClassOption option;
        option.name = "Open";
        usable->use.options = {option};
        usable->use.priority = priority;
        // The call finds its receiver by component and method name on the target, so the object
        // must carry the door added above for the option to have an effect.
        engine::PersistentCall call;
        call.target = object;
        call.component = "SC_Door";
        call.method = "Use";
        call.dynamic = true;
        usable->use.Event.Event.persistent_calls.push_back(call);
        return usable;
    }
};

TEST_F(PlayerUseTest, Standing_in_a_use_trigger_offers_its_object_and_F_runs_its_option_until_the_man_leaves)
{
    TQ::SC_Man* man = Spawn();
    ASSERT_NE(man, nullptr);
    TQ::SC_Use_Object* usable = Usable("Gate");
    engine::Object* volume = engine::Object::Create("Gate_Trigger");
    // The box is centred on the man, so he stands inside it from the first frame without having to
    // walk.
    volume->transform.SetPosition(man->GetTransform().Position());
    auto* box = volume->AddComponent<engine::BoxCollider>();
    box->SetTrigger(true);
    box->SetSize({3, 3, 3});
    auto* trigger = volume->AddComponent<TQ::SC_Use_Trigger>();
    trigger->SetUse(usable);
    // The link is set in both directions: the trigger knows its use object and the object knows
    // its trigger.
    usable->detection.trigger = trigger;
    // The overlap is found while frames run, so the slot is read only after a few of them.
    Frames(5);
    EXPECT_EQ(controller->use_trigger.use_script.Get(), usable);
    EXPECT_EQ(controller->CurrentUseObject(), usable);
    EXPECT_TRUE(controller->activate_use);

    auto* door = usable->GetComponent<TQ::SC_Door>();
    // Two taps are needed to show a toggle: the first opens the door, the second closes it again.
    script->Tap(KeyCode::F);
    Frames(2);
    EXPECT_TRUE(door->open);
    script->Tap(KeyCode::F);
    Frames(2);
    EXPECT_FALSE(door->open);

    // The volume moves instead of the man. At 20 units away, a box 3 units wide no longer reaches
    // him.
    volume->transform.SetPosition(man->GetTransform().Position() + engine::Vector3(20, 0, 0));
    Frames(5);
    EXPECT_EQ(controller->use_trigger.use_script.Get(), nullptr);
    EXPECT_EQ(controller->CurrentUseObject(), nullptr);
    EXPECT_FALSE(controller->activate_use);
    // The door is closed at this point, so a tap that still reached it would open it and fail the
    // check below.
    script->Tap(KeyCode::F);
    Frames(2);
    EXPECT_FALSE(door->open);
}

TEST_F(PlayerUseTest, The_current_use_is_a_priority_ray_then_trigger_object_then_carried_in_use_ray_trigger_worn)
{
    TQ::SC_Man* man = Spawn();
    ASSERT_NE(man, nullptr);
    TQ::SC_Use_Object* pickup = Usable("Crate");
    TQ::SC_Use_Object* in_use = Usable("Chair");
    TQ::SC_Use_Object* ray = Usable("Lantern");
    TQ::SC_Use_Object* ray_first = Usable("Piano", true);
    TQ::SC_Use_Object* trigger_first = Usable("Horse", true);
    TQ::SC_Use_Object* trigger = Usable("Bench");
    TQ::SC_Use_Object* worn = Usable("Hat");
    // This object has priority, but its only option is switched off, so it must be passed over as
    // if its slot were empty.
    TQ::SC_Use_Object* none_available = Usable("Empty", true);
    none_available->use.options[0].activate = false;
    struct Case
    {
        // The first five fields are what each slot holds, and null is an empty slot. The field
        // after them is the object that should win.
        TQ::SC_Use_Object *pickup, *object, *raycast, *trigger, *equip;
        TQ::SC_Use_Object* current;
    };
    // Rows 1 and 2 let a priority ray, then a priority trigger object, beat even the carried
    // crate. Without priority the order is carried, in use, ray, trigger, worn, and rows 3 to 5
    // empty one slot at a time to show it. In row 6 the ray object has no active option, so the
    // bench wins. In the last row that same object is alone and nothing is chosen.
    const Case cases[] = {
        {pickup, in_use, ray_first, trigger_first, worn, ray_first},
        {pickup, in_use, ray, trigger_first, worn, trigger_first},
        {pickup, in_use, ray, trigger, worn, pickup},
        {nullptr, in_use, ray, trigger, worn, in_use},
        {nullptr, nullptr, ray, trigger, worn, ray},
        {nullptr, nullptr, none_available, trigger, worn, trigger},
        {nullptr, nullptr, nullptr, nullptr, worn, worn},
        {nullptr, nullptr, none_available, nullptr, nullptr, nullptr},
    };
    // Every slot is written in each row, nulls included, so no row inherits a target from the one
    // before.
    for (const Case& c : cases) {
        controller->use_pickup.use_script = c.pickup;
        controller->use_object.use_script = c.object;
        controller->use_raycast.use_script = c.raycast;
        controller->use_trigger.use_script = c.trigger;
        controller->use_equip.use_script = c.equip;
        controller->ChooseUse();
        // The expected object is null in the last row, so its name is read only after a check.
        EXPECT_EQ(controller->CurrentUseObject(), c.current)
            << (c.current != nullptr ? c.current->GetObject().Name() : std::string("none"));
    }
}

TEST_F(PlayerUseTest, The_use_buttons_hint_is_armed_only_while_the_target_offers_more_than_one_option)
{
    TQ::SC_Man* man = Spawn();
    ASSERT_NE(man, nullptr);
    auto* hud = engine::Object::Create("HUD")->AddComponent<TQ::SC_Input>();
    auto* tip = engine::Object::Create("Tip_Use")->AddComponent<TQ::SC_Input_Help_Tip>();
    // The controller reaches the tip through the HUD's input component, so both links are needed
    // before UpdateUseButton can arm it.
    hud->help_tips.use = tip;
    controller->script_input = hud;
    TQ::SC_Use_Object* usable = Usable("Crate");
    TQ::ClassUse::ClassOption second;
    second.name = "Drop";
    usable->use.options.push_back(second);
    struct Case
    {
        bool second_available;
        bool armed;
    };
    // The armed row comes first, so the second row proves that the tip is switched off again and
    // not merely left at its starting value.
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        usable->use.options[1].activate = c.second_available;
        controller->use_pickup.use_script = usable;
        controller->ChooseUse();
        controller->UpdateUseButton();
        EXPECT_EQ(tip->activate, c.armed) << c.second_available;
    }
    // With the carried slot empty there is no current use, and the update must cope with that and
    // keep the tip off.
    controller->use_pickup.Reset();
    controller->ChooseUse();
    controller->UpdateUseButton();
    EXPECT_FALSE(tip->activate);
}

} // namespace
