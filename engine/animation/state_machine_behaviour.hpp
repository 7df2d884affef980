#pragma once
// State behaviours: small objects attached to controller states that hear when their state is entered, updated
// and left. A controller names them by type; every animator makes its own instances from the registry below, with
// the fields the controller gives (read through the type's KV_FIELDS).
//
//     class SetBool : public engine::StateMachineBehaviour
//     {
//         KV_STATE_BEHAVIOUR(SetBool)
//     public:
//         std::string bool_name;
//         bool bool_set = false;
//         void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override
//         {
//             animator.SetBool(bool_name, bool_set);
//         }
//         KV_FIELDS(SetBool, bool_name, bool_set)
//     };
//     engine::StateMachineBehaviours::Register<SetBool>();
//
// Order for one state: enter when it becomes current (at the start of a transition into it, or when played), an
// update on every later animation pass while it plays, exit when it stops (at the end of a transition out of it,
// or when another state is played).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/json.hpp"
#include "engine/data/reflect.hpp"

namespace engine {

class Animator;
struct AnimatorStateInfo;

class StateMachineBehaviour
{
public:
    virtual ~StateMachineBehaviour() = default;

    // the name it is registered and written under
    virtual std::string_view TypeName() const = 0;

    // the state became current on layer_index
    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state_info, int layer_index)
    {
        (void)animator, (void)state_info, (void)layer_index;
    }
    // every animation pass between enter and exit
    virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state_info, int layer_index)
    {
        (void)animator, (void)state_info, (void)layer_index;
    }
    // the state stopped playing on layer_index
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state_info, int layer_index)
    {
        (void)animator, (void)state_info, (void)layer_index;
    }
    // during the IK pass of a layer with IK, after the object's components had theirs
    virtual void OnStateIK(Animator& animator, const AnimatorStateInfo& state_info, int layer_index)
    {
        (void)animator, (void)state_info, (void)layer_index;
    }
};

class StateMachineBehaviours
{
public:
    // Makes a new behaviour and reads its fields; reports field errors through the reader.
    using Factory = std::function<std::unique_ptr<StateMachineBehaviour>(const Json& fields, JsonReader& reader)>;

    template <class T> static void Register(std::string_view name = T::kTypeName)
    {
        Add(name, [](const Json& fields, JsonReader& reader) -> std::unique_ptr<StateMachineBehaviour> {
            auto behaviour = std::make_unique<T>();
            if constexpr (IsReflected<T>) {
                if (!fields.is_null()) {
                    FromJson(fields, *behaviour, reader);
                }
            } else {
                (void)fields, (void)reader;
            }
            return behaviour;
        });
    }

    static void Add(std::string_view name, Factory factory);
    static bool Has(std::string_view name);
    // A new behaviour of the type, or null when the type is not registered.
    static std::unique_ptr<StateMachineBehaviour> Create(std::string_view name, const Json& fields, JsonReader& reader);
    static std::vector<std::string> Names();
};

} // namespace engine

// Inside a behaviour's body: its registered type name.
#define KV_STATE_BEHAVIOUR(Type)                                                                                       \
public:                                                                                                                \
    static constexpr std::string_view kTypeName = #Type;                                                               \
    std::string_view TypeName() const override                                                                         \
    {                                                                                                                  \
        return kTypeName;                                                                                              \
    }                                                                                                                  \
                                                                                                                       \
private:
