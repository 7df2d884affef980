// Work tools: the man swings a carried tool through its use option, his animation switches the tool's hit collider
// on and off, and a contact makes one hit per swing with the hit event; the push of a used animal.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "tests/game/characters/use_fixture.hpp"
#include "world/i_push.hpp"
#include "world/sc_object_pickup.hpp"
#include "world/sc_tool.hpp"

namespace kvtest {
namespace {

// records the hits of the tool it is bound to, as a work place counts them
class HitProbe : public engine::Component
{
    KV_COMPONENT(HitProbe, engine::Component)
    KV_METHODS(KV_METHOD_AS(OnHit, void(TQ::SC_Tool*, engine::Collider*)))

public:
    std::vector<std::pair<TQ::SC_Tool*, engine::Collider*>> hits;
    void OnHit(TQ::SC_Tool* tool, engine::Collider* collider) { hits.emplace_back(tool, collider); }
};

// a push receiver, as an animal is
class PushProbe : public engine::Component, public TQ::IPush
{
    KV_COMPONENT(PushProbe, engine::Component)

public:
    std::vector<engine::Vector3> pushes;
    void Push(const engine::Vector3& force) override { pushes.push_back(force); }
};

class ToolTest : public UseTest
{
protected:
    // a pickaxe the man can carry: a pickup with an SC_Tool whose hit collider starts off
    static TQ::SC_Tool* Pickaxe()
    {
        engine::Object* object = engine::Object::Create("Pickaxe");
        object->transform.SetPosition({0, 0.1f, 1});
        object->AddComponent<engine::Rigidbody>();
        object->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.1f, 0.8f});
        auto* usable = object->AddComponent<TQ::SC_Use_Object>();
        auto* pickup = object->AddComponent<TQ::SC_Object_Pickup>();
        pickup->use = usable;
        pickup->pickup = true;
        auto* tool = object->AddComponent<TQ::SC_Tool>();
        tool->action = TQ::SC_Man::EnumAction::use_object;
        tool->animation_use = TQ::SC_Man::EnumAnim::pickaxe;
        engine::Object* head = engine::Object::Create("Head");
        head->transform.SetParent(&object->transform, false);
        auto* hit = head->AddComponent<engine::BoxCollider>();
        hit->SetTrigger(true);
        hit->SetEnabled(false);
        tool->collider_hit = hit;
        tool->hit_point = head;
        return tool;
    }
};

TEST_F(ToolTest, The_swing_switches_the_carried_tools_hit_collider_and_a_contact_hits_once)
{
    TQ::SC_Man* man = SpawnMan({0, 0, 0});
    ASSERT_NE(man, nullptr);
    TQ::SC_Tool* tool = Pickaxe();
    engine::Collider* hit = tool->collider_hit.Get();
    auto* probe = engine::Object::Create("Work")->AddComponent<HitProbe>();
    engine::PersistentCall call;
    call.target = &probe->GetObject();
    call.component = "HitProbe";
    call.method = "OnHit";
    call.dynamic = true;
    tool->hit_event.persistent_calls.push_back(call);

    // a tool lying about is not switched by a man's swing
    man->ActivateToolCollider(true);
    EXPECT_FALSE(hit->Enabled());

    man->PickupObject(tool->GetComponent<TQ::SC_Object_Pickup>());
    tool->Use(nullptr, 0, man, TQ::ClassUse::EnumState::Start);
    EXPECT_EQ(man->action, TQ::SC_Man::EnumAction::use_object);
    EXPECT_EQ(man->animation, TQ::SC_Man::EnumAnim::pickaxe);

    man->ActivateToolCollider(true);
    EXPECT_TRUE(hit->Enabled());
    tool->Hit(ground);
    EXPECT_FALSE(hit->Enabled());
    ASSERT_EQ(probe->hits.size(), 1u);
    EXPECT_EQ(probe->hits[0].first, tool);
    EXPECT_EQ(probe->hits[0].second, ground);

    man->ActivateToolCollider(true);
    man->ActivateToolCollider(false);
    EXPECT_FALSE(hit->Enabled());
    // the hit event fires also without a collider, which switches nothing
    man->ActivateToolCollider(true);
    tool->Hit(nullptr);
    EXPECT_TRUE(hit->Enabled());
    EXPECT_EQ(probe->hits.size(), 2u);
}

TEST_F(ToolTest, A_push_goes_to_the_receiver_of_the_current_use_along_the_ground_with_the_given_force)
{
    TQ::SC_Man* man = SpawnMan({0, 0, 0});
    ASSERT_NE(man, nullptr);
    TQ::SC_Use_Object* animal = Usable("Cow");
    auto* receiver = animal->GetObject().AddComponent<PushProbe>();
    animal->use.options.push_back(Option("Push", {Step(Anim::none, Condition::none, Condition::animation_end)}));

    // no current use: nobody is pushed
    man->PushObject(500);
    EXPECT_TRUE(receiver->pushes.empty());

    man->UseObject(&animal->use, 0, 0);
    ASSERT_TRUE(man->IsUse());
    for (int i = 0; i < 5; ++i) {
        man->PushObject(500);
    }
    ASSERT_EQ(receiver->pushes.size(), 5u);
    for (const engine::Vector3& force : receiver->pushes) {
        EXPECT_FLOAT_EQ(force.y, 0.0f);
        EXPECT_NEAR(engine::Vector2(force.x, force.z).Magnitude(), 500.0f, 0.5f);
    }
    EXPECT_NE(receiver->pushes[0].x, receiver->pushes[1].x);
}

} // namespace
} // namespace kvtest
