#pragma once
// Objects: a name, tag, layer, active flag, a transform, components and children. An object owns its
// components and its children; a scene owns its root objects. Destroy() is deferred to the end of the frame.

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/method.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"

namespace engine {

class Scene;

class Object final : public Trackable
{
public:
    // A new active object at the origin, a root of the scene (the active scene when none is given).
    static Object* Create(std::string name = "Object", Scene* scene = nullptr);
    // A new object under a parent, at the parent's pose.
    static Object* Create(std::string name, Transform& parent);

    ~Object() override;

    Transform transform{*this};

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    // 0..31
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return active_self_; }
    bool ActiveInHierarchy() const { return active_in_hierarchy_; }
    void SetActive(bool active);

    Scene* GetScene() const { return scene_; }
    // marked for destruction; it still exists until the end of the frame
    bool IsDestroying() const { return destroying_; }

    // components
    template <class T, class... Args>
    T* AddComponent(Args&&... args)
    {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        AttachComponent(std::move(component), CallbackMaskOf<T>());
        return raw;
    }
    // Takes a component made elsewhere (templates, registries) with the callbacks its type overrides.
    Component* AttachComponent(std::unique_ptr<Component> component, std::uint8_t callback_mask);

    template <class T>
    T* GetComponent() const
    {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->torn_down_) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    bool TryGetComponent(T*& out) const
    {
        out = GetComponent<T>();
        return out != nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> out;
        CollectComponents(out);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool include_inactive = false) const
    {
        if (!include_inactive && !active_in_hierarchy_) {
            return nullptr;
        }
        if (T* t = GetComponent<T>()) {
            return t;
        }
        for (const auto& child : children_) {
            if (T* t = child->GetComponentInChildren<T>(include_inactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const
    {
        std::vector<T*> out;
        CollectInChildren(out, include_inactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent(bool include_inactive = false) const
    {
        for (const Object* o = this; o != nullptr; o = o->parent_) {
            if (include_inactive || o->active_in_hierarchy_) {
                if (T* t = o->GetComponent<T>()) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInParent(bool include_inactive = false) const
    {
        std::vector<T*> out;
        for (const Object* o = this; o != nullptr; o = o->parent_) {
            if (include_inactive || o->active_in_hierarchy_) {
                o->CollectComponents(out);
            }
        }
        return out;
    }
    // Components in the order they were added (torn-down ones excluded).
    std::vector<Component*> AllComponents() const;
    // The same without a copy, for code that runs every frame: visit(Component*) for each. A component added
    // while visiting is visited too.
    template <class F> void ForEachComponent(F&& visit) const
    {
        for (std::size_t i = 0; i < components_.size(); ++i) {
            if (Component* c = components_[i].get(); !c->torn_down_) {
                visit(c);
            }
        }
    }
    int ComponentCount() const;
    // Which contact callbacks (kCallbackTrigger, kCallbackCollision) its live components override.
    std::uint8_t ContactListeners() const { return contact_listeners_; }
    // Changes whenever a component is added or torn down, and differs between objects: a cache of what the
    // components are knows from it when to look again.
    std::uint64_t ComponentsStamp() const { return components_stamp_; }

    // Calls the method on every component of this object that lists it.
    bool SendMessage(std::string_view method, const MethodArg& arg = {});
    // The same on this object and all its children (active ones only unless asked).
    void BroadcastMessage(std::string_view method, const MethodArg& arg = {}, bool include_inactive = false);

    // hierarchy
    Object* Parent() const { return parent_; }
    // Changes whenever any object changes its parent: who caches something of the parent chains knows from it
    // when to look again.
    static std::uint64_t HierarchyStamp();
    const std::vector<std::unique_ptr<Object>>& Children() const { return children_; }

    // finding: every loaded scene, the kept-across-loads objects included
    // the first active object with the name
    static Object* Find(std::string_view name);
    static std::vector<Object*> FindAll(std::string_view name, bool include_inactive = false);
    static std::vector<Object*> FindWithTag(std::string_view tag);
    template <class T>
    static T* FindObjectOfType(bool include_inactive = false)
    {
        T* found = nullptr;
        ForEachObject(include_inactive, [&found](Object& o) {
            if (found == nullptr) {
                found = o.GetComponent<T>();
            }
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool include_inactive = false)
    {
        std::vector<T*> out;
        ForEachObject(include_inactive, [&out](Object& o) {
            o.CollectComponents(out);
            return true;
        });
        return out;
    }
    // Visits objects depth first in scene order; the visitor returns false to stop.
    template <class F>
    static void ForEachObject(bool include_inactive, F&& visitor);

private:
    friend class Transform;
    friend class Scene;
    friend class SceneManager;
    friend struct ObjectAccess;

    Object(std::string name, Scene* scene);

    template <class T>
    void CollectComponents(std::vector<T*>& out) const
    {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->torn_down_) {
                out.push_back(t);
            }
        }
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool include_inactive) const
    {
        if (!include_inactive && !active_in_hierarchy_) {
            return;
        }
        CollectComponents(out);
        for (const auto& child : children_) {
            child->CollectInChildren(out, include_inactive);
        }
    }

    // hierarchy changes (used by Transform::SetParent)
    void Reparent(Object* new_parent, int sibling_index);
    void SetSceneRecursive(Scene* scene);
    void RefreshActiveInHierarchy();
    // a component was torn down: the listeners and the stamp follow
    void ComponentsChanged();

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = true;
    bool destroying_ = false;
    Scene* scene_ = nullptr;
    Object* parent_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint8_t contact_listeners_ = 0;
    std::uint64_t components_stamp_ = 0;
};

// Deferred destruction: the object (with its children) or component is torn down after the late frame,
// or once the delay in scaled seconds has passed. It exists until then; every Ref to it reads null after.
void Destroy(Object* object, float delay = 0.0f);
void Destroy(Component* component, float delay = 0.0f);
// Tears down at once; for tools and tests outside the frame.
void DestroyImmediate(Object* object);

// Component shortcuts, defined here where Object is complete.
template <class T>
T* Component::GetComponent() const
{
    return object_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const
{
    return object_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool include_inactive) const
{
    return object_->GetComponentInChildren<T>(include_inactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool include_inactive) const
{
    return object_->GetComponentsInChildren<T>(include_inactive);
}
template <class T>
T* Component::GetComponentInParent(bool include_inactive) const
{
    return object_->GetComponentInParent<T>(include_inactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInParent(bool include_inactive) const
{
    return object_->GetComponentsInParent<T>(include_inactive);
}

} // namespace engine

#include "engine/core/scene.hpp"

namespace engine {

namespace detail {
template <class F>
bool VisitTree(Object& o, bool include_inactive, F& visitor)
{
    if (!include_inactive && !o.ActiveInHierarchy()) {
        return true;
    }
    if (!visitor(o)) {
        return false;
    }
    for (const auto& child : o.Children()) {
        if (!VisitTree(*child, include_inactive, visitor)) {
            return false;
        }
    }
    return true;
}
} // namespace detail

template <class F>
void Object::ForEachObject(bool include_inactive, F&& visitor)
{
    for (Scene* scene : SceneManager::AllScenes()) {
        for (const auto& root : scene->Roots()) {
            if (!detail::VisitTree(*root, include_inactive, visitor)) {
                return;
            }
        }
    }
}

} // namespace engine
