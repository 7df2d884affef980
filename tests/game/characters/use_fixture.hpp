#pragma once
// Men using objects: the characters' physics scene with the use components registered, a probe that records the
// use events it is bound to (as the scene data binds handlers), and helpers that build options and steps.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/method.hpp"
#include "tests/game/characters/character_fixture.hpp"
#include "world/class_use.hpp"
#include "world/register_use.hpp"
#include "world/sc_use_object.hpp"

namespace kvtest {

// records "<tag>:<index>:<state>" for each use event it receives
class UseProbe : public engine::Component
{
    KV_COMPONENT(UseProbe, engine::Component)
    KV_METHODS(KV_METHOD_AS(OnUse, void(TQ::ClassUse*, int, TQ::SC_Man*, TQ::ClassUse::EnumState)))

public:
    static inline std::vector<std::string> calls;
    static inline std::vector<TQ::SC_Man*> men;

    void OnUse(TQ::ClassUse* use, int index, TQ::SC_Man* man, TQ::ClassUse::EnumState state)
    {
        (void)use;
        calls.push_back(GetObject().Name() + ":" + std::to_string(index) + ":" +
                        (state == TQ::ClassUse::EnumState::Start ? "Start" : "End"));
        men.push_back(man);
    }
};

class UseTest : public CharacterTest
{
protected:
    using Use = TQ::ClassUse;
    using Action = TQ::ClassUse::ClassAction;
    using Condition = TQ::ClassUse::ClassAction::EnumCondition;
    using Anim = TQ::SC_Man::EnumAnim;

    void SetUp() override
    {
        CharacterTest::SetUp();
        TQ::RegisterUseComponents();
        UseProbe::calls.clear();
        UseProbe::men.clear();
    }

    // binds the event to a probe named by the tag, as the scene data binds a handler
    static void Bind(Use::ClassEvent& event, const std::string& tag)
    {
        auto* probe = engine::Object::Create(tag)->AddComponent<UseProbe>();
        engine::PersistentCall call;
        call.target = &probe->GetObject();
        call.component = "UseProbe";
        call.method = "OnUse";
        call.dynamic = true;
        event.Event.persistent_calls.push_back(call);
    }

    static TQ::SC_Use_Object* Usable(const std::string& name, const engine::Vector3& position = {0, 0, 3})
    {
        engine::Object* object = engine::Object::Create(name);
        object->transform.SetPosition(position);
        return object->AddComponent<TQ::SC_Use_Object>();
    }

    static Action Step(Anim anim, Condition use_condition = Condition::none,
                       Condition end_use_condition = Condition::none)
    {
        Action step;
        step.anim = anim;
        step.use_condition = use_condition;
        step.end_use_condition = end_use_condition;
        return step;
    }

    static Use::ClassOption Option(const std::string& name, std::vector<Action> steps = {})
    {
        Use::ClassOption option;
        option.name = name;
        option.actions = std::move(steps);
        return option;
    }
};

} // namespace kvtest
