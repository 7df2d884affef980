/*
 * Creates objects, switches them on and off, moves them between parents and looks them up. Each
 * object sits in exactly one owning list, its scene's roots or its parent's children, and Reparent
 * carries it from one to the other. SetActive and Reparent both end in RefreshActiveInHierarchy,
 * which pushes the effective state down the tree and runs component callbacks. Two process-wide
 * counters feed the stamps that let caches notice changed components or parents.
 */
#include "engine/core/object.hpp"

#include <algorithm>
#include <atomic>

#include "engine/core/log.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/scene.hpp"

namespace engine {

namespace {

// never repeats, so that an object made at the address of a gone one still has a stamp of its own
std::uint64_t NextComponentsStamp()
{
    static std::atomic<std::uint64_t> next{0};
    // The first stamp is 1, so a cache that starts at 0 matches no object. Relaxed order is
    // enough: only the number must be unique, and no other data is published through it.
    return next.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::atomic<std::uint64_t>& Reparents()
{
    static std::atomic<std::uint64_t> count{0};
    return count;
}

} // namespace

std::uint64_t Object::HierarchyStamp()
{
    return Reparents().load(std::memory_order_relaxed);
}

Object::Object(std::string name, Scene* scene)
    : name_(std::move(name)), scene_(scene), components_stamp_(NextComponentsStamp())
{
}

Object::~Object() = default;

Object* Object::Create(std::string name, Scene* scene)
{
    Scene& target = scene ? *scene : SceneManager::EnsureActiveScene();
    // The constructor is private, so std::make_unique could not call it.
    auto object = std::unique_ptr<Object>(new Object(std::move(name), &target));
    Object* raw = object.get();
    target.roots_.push_back(std::move(object));
    return raw;
}

Object* Object::Create(std::string name, Transform& parent)
{
    Object* object = Create(std::move(name), parent.GetObject().GetScene());
    // Until here the object is a root of the parent's scene, so moving it under the parent needs
    // no change of scene.
    object->transform.SetParent(&parent, false);
    return object;
}

void Object::SetLayer(int layer)
{
    if (layer < 0 || layer > 31) {
        Log::Warning("Object.SetLayer: layer " + std::to_string(layer) + " of " + name_ + " is outside 0..31");
        // Out-of-range layers go to the nearest end: 40 becomes 31, -3 becomes 0.
        layer = std::clamp(layer, 0, 31);
    }
    layer_ = layer;
}

void Object::SetActive(bool active)
{
    if (active_self_ == active) {
        return;
    }
    active_self_ = active;
    RefreshActiveInHierarchy();
}

void Object::RefreshActiveInHierarchy()
{
    // Once an object being destroyed has gone inactive it stays so; neither SetActive nor a new
    // parent wakes it or its children.
    if (destroying_ && !active_in_hierarchy_) {
        return;
    }
    const bool now = active_self_ && (parent_ == nullptr || parent_->active_in_hierarchy_);
    // a callback may tear this object down at once
    const Ref<Object> alive(this);
    if (now != active_in_hierarchy_) {
        // Set before the callbacks run, so they see the new state and a nested change can be
        // detected below.
        active_in_hierarchy_ = now;
        // by index: a callback may add components to this object
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (now) {
                detail::ComponentBecameActive(c);
            } else {
                detail::ComponentBecameInactive(c);
            }
            if (!alive || active_in_hierarchy_ != now) {
                return; // a callback changed the state again; that change did the rest
            }
        }
    }
    // Children compute their state from this object's flag, so they come after it is settled. A
    // child switched off itself stays inactive under an active parent.
    for (std::size_t i = 0; alive && i < children_.size(); ++i) {
        children_[i]->RefreshActiveInHierarchy();
    }
}

Component* Object::AttachComponent(std::unique_ptr<Component> component, std::uint8_t callback_mask)
{
    Component* raw = component.get();
    raw->object_ = this;
    raw->callbacks_ = callback_mask;
    components_.push_back(std::move(component));
    contact_listeners_ |= callback_mask & kContactCallbacks;
    components_stamp_ = NextComponentsStamp();
    // Registered last, when the owner, callback mask, list and stamp are all in place.
    detail::RegisterComponent(*raw);
    return raw;
}

std::vector<Component*> Object::AllComponents() const
{
    std::vector<Component*> out;
    out.reserve(components_.size());
    for (const auto& c : components_) {
        if (!c->torn_down_) {
            out.push_back(c.get());
        }
    }
    return out;
}

void Object::ComponentsChanged()
{
    // Rebuilt from zero, as a bit of the torn-down component may still be needed by another one.
    contact_listeners_ = 0;
    for (const auto& c : components_) {
        if (!c->torn_down_) {
            contact_listeners_ |= c->callbacks_ & kContactCallbacks;
        }
    }
    components_stamp_ = NextComponentsStamp();
}

int Object::ComponentCount() const { return static_cast<int>(AllComponents().size()); }

bool Object::SendMessage(std::string_view method, const MethodArg& arg)
{
    bool received = false;
    for (Component* c : AllComponents()) {
        // The call stands left of the || so that it runs for every component, even after one has
        // received the message.
        received = c->CallMethod(method, arg) || received;
    }
    return received;
}

void Object::BroadcastMessage(std::string_view method, const MethodArg& arg, bool include_inactive)
{
    if (!include_inactive && !active_in_hierarchy_) {
        return;
    }
    SendMessage(method, arg);
    // Held as Refs because a handler may destroy a sibling or change children_ during the loop; a
    // gone child reads null and is skipped.
    std::vector<Ref<Object>> children;
    for (const auto& child : children_) {
        children.emplace_back(child.get());
    }
    for (const auto& child : children) {
        if (Object* o = child.Get()) {
            o->BroadcastMessage(method, arg, include_inactive);
        }
    }
}

void Object::Reparent(Object* new_parent, int sibling_index)
{
    // Picked before parent_ changes, since the old parent decides which list owns the object.
    auto& old_list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(old_list.begin(), old_list.end(), [this](const auto& p) { return p.get() == this; });
    if (it == old_list.end()) {
        return;
    }
    // Ownership is taken out first; erasing the full slot would delete this object.
    std::unique_ptr<Object> self = std::move(*it);
    old_list.erase(it);

    parent_ = new_parent;
    Reparents().fetch_add(1, std::memory_order_relaxed);
    if (new_parent && new_parent->scene_ != scene_) {
        SetSceneRecursive(new_parent->scene_);
    }
    auto& new_list = new_parent ? new_parent->children_ : scene_->roots_;
    // The index counts positions after removal: moving A in [A, B, C] to 1 gives [B, A, C]. A
    // negative or too large index appends.
    if (sibling_index < 0 || sibling_index >= static_cast<int>(new_list.size())) {
        new_list.push_back(std::move(self));
    } else {
        new_list.insert(new_list.begin() + sibling_index, std::move(self));
    }
    // Runs once the object is back in a list, since callbacks may walk or alter the hierarchy.
    RefreshActiveInHierarchy();
}

void Object::SetSceneRecursive(Scene* scene)
{
    scene_ = scene;
    for (const auto& child : children_) {
        child->SetSceneRecursive(scene);
    }
}

Object* Object::Find(std::string_view name)
{
    Object* found = nullptr;
    ForEachObject(false, [&](Object& o) {
        if (o.Name() == name) {
            found = &o;
        }
        // Returning false ends the walk at the first match.
        return found == nullptr;
    });
    return found;
}

std::vector<Object*> Object::FindAll(std::string_view name, bool include_inactive)
{
    std::vector<Object*> out;
    ForEachObject(include_inactive, [&](Object& o) {
        if (o.Name() == name) {
            out.push_back(&o);
        }
        return true;
    });
    return out;
}

std::vector<Object*> Object::FindWithTag(std::string_view tag)
{
    std::vector<Object*> out;
    ForEachObject(false, [&](Object& o) {
        if (o.Tag() == tag) {
            out.push_back(&o);
        }
        return true;
    });
    return out;
}

void Destroy(Object* object, float delay)
{
    if (object != nullptr) {
        // Exactly one of the two pointers is set, which tells the queue whether an object or a
        // single component goes.
        detail::QueueDestroy(object, nullptr, delay);
    }
}

void Destroy(Component* component, float delay)
{
    if (component != nullptr) {
        detail::QueueDestroy(nullptr, component, delay);
    }
}

} // namespace engine
