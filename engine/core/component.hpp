#pragma once
// Components: the behaviour attached to an object. The loop calls their callbacks in the frame order
// (see docs/architecture.md); within one callback kind they run in the order they were created.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/method.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"

namespace engine {

class Object;
class Transform;
class Collider;
struct Collision;

// Which frame and contact callbacks a type overrides; found at compile time so that the loop skips the rest and
// the physics world tells contacts only to the components that listen.
enum CallbackBits : std::uint8_t
{
    kCallbackUpdate = 1 << 0,
    kCallbackLateUpdate = 1 << 1,
    kCallbackFixedUpdate = 1 << 2,
    // any of OnTriggerEnter, OnTriggerStay, OnTriggerExit
    kCallbackTrigger = 1 << 3,
    // any of OnCollisionEnter, OnCollisionStay, OnCollisionExit
    kCallbackCollision = 1 << 4,
};
constexpr std::uint8_t kContactCallbacks = kCallbackTrigger | kCallbackCollision;

class Component : public Trackable
{
public:
    Component();
    ~Component() override;

    Object& GetObject() const { return *object_; }
    Transform& GetTransform() const;
    const std::string& Name() const;
    bool CompareTag(std::string_view tag) const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // enabled, on an object active in the hierarchy, and not torn down
    bool IsActiveAndEnabled() const { return active_and_enabled_; }
    bool Started() const { return started_; }
    // marked for destruction (it still exists until the end of the frame)
    bool IsDestroying() const { return destroying_; }
    // the callbacks its type overrides (CallbackBits)
    std::uint8_t CallbackMask() const { return callbacks_; }

    // type name used by templates, logs and calls by name
    virtual std::string_view TypeName() const;
    static const MethodTable& StaticMethods() { return MethodTable::Empty(); }
    // the methods this type lets others call by name
    virtual const MethodTable& GetMethods() const { return StaticMethods(); }
    // Calls a listed method; false (and nothing happens) when the type does not list it.
    bool CallMethod(std::string_view method, const MethodArg& arg = {});
    // Calls an entry of this type's table with one argument per parameter; false once the component is torn down.
    bool CallMethod(const MethodEntry& entry, const CallArg* args);
    bool HasMethod(std::string_view method) const { return GetMethods().Find(method) != nullptr; }

    // shortcuts to the object's components
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool include_inactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const;
    template <class T>
    T* GetComponentInParent(bool include_inactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInParent(bool include_inactive = false) const;

    // delayed invocation of a listed method without argument, in scaled time; ends with the component
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float delay, float rate);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view method) const;

    // routines run until they finish, are stopped, or the component is disabled or destroyed
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // life cycle
    // when the component is created (for a template: once the whole template exists)
    virtual void Awake() {}
    virtual void OnEnable() {}
    // before the first frame callback
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // physics (raised by engine/physics)
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerStay(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void OnCollisionStay(const Collision& collision) { (void)collision; }
    virtual void OnCollisionExit(const Collision& collision) { (void)collision; }

    // animation (raised by engine/animation)
    virtual void OnAnimatorIK(int layer) { (void)layer; }
    virtual void OnAnimatorMove() {}

    // application
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationFocus(bool focused) { (void)focused; }
    virtual void OnApplicationQuit() {}

private:
    friend class Object;
    friend struct ComponentAccess;

    Object* object_ = nullptr;
    bool enabled_ = true;
    bool active_and_enabled_ = false;
    bool awoken_ = false;
    bool started_ = false;
    bool destroying_ = false;
    bool torn_down_ = false;
    std::uint8_t callbacks_ = 0;
    // position in the loop's per-callback lists
    std::uint32_t slots_[3] = {UINT32_MAX, UINT32_MAX, UINT32_MAX};
    std::uint32_t start_slot_ = UINT32_MAX;
};

template <class T>
constexpr std::uint8_t CallbackMaskOf()
{
    std::uint8_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) {
        mask |= kCallbackUpdate;
    }
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) {
        mask |= kCallbackLateUpdate;
    }
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) {
        mask |= kCallbackFixedUpdate;
    }
    using TriggerCallback = void (Component::*)(Collider&);
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerCallback> ||
                  !std::is_same_v<decltype(&T::OnTriggerStay), TriggerCallback> ||
                  !std::is_same_v<decltype(&T::OnTriggerExit), TriggerCallback>) {
        mask |= kCallbackTrigger;
    }
    using CollisionCallback = void (Component::*)(const Collision&);
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), CollisionCallback> ||
                  !std::is_same_v<decltype(&T::OnCollisionStay), CollisionCallback> ||
                  !std::is_same_v<decltype(&T::OnCollisionExit), CollisionCallback>) {
        mask |= kCallbackCollision;
    }
    return mask;
}

} // namespace engine

#include "engine/core/object.hpp"
