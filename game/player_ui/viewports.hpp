#pragma once
// Viewports: the 3D preview stages of the menus (the player's characters and vehicles on a small stage of their
// own). On request it loads a stage template asynchronously, hides the game camera rig, the HUD and the world
// lighting while a stage is shown, and forwards the menu's next and previous buttons to the stage. SC_Viewport is
// the stage (a camera point and object slots); SC_Viewport_Character fills slot 0 with the owned characters and
// slot 1 with the owned vehicles; SC_Viewport_Weapon cycles slot 0 through every weapon of the catalogue. Per scene;
// the stage list is editor data.

#include <functional>
#include <vector>

#include "engine/assets/addressables.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/render/camera.hpp"

namespace engine {
class Object;
class Transform;
} // namespace engine

namespace TQ {

class SC_Viewport;

// the stage list: the index is the stage number
class SO_Viewport_Settings
{
public:
    class ViewportSettings
    {
    public:
        // the stage's object template
        engine::AssetReference viewport_reference;

        KV_FIELDS(ViewportSettings, viewport_reference)
    };

    std::vector<ViewportSettings> viewports;

    KV_FIELDS(SO_Viewport_Settings, viewports)
};

class Viewports : public engine::Component
{
    KV_COMPONENT(Viewports, engine::Component)

public:
    // the log line of a stage that did not load
    static constexpr const char* kLogNotLoaded = "Viewports: viewport is not loaded";
    // the layer the preview camera draws and every preview model is put on
    static constexpr int kPreviewLayer = 23;

    // one slot of a stage
    class ViewportObject
    {
    public:
        // the current entry and the number of entries
        int index = 0;
        int index_max = 0;
        // where the model stands
        engine::Ref<engine::Object> point;
        // run time: the current model
        engine::Ref<engine::Object> transform;

        KV_FIELDS(ViewportObject, index, index_max, point)
    };

    // the one of the current scene, published when it is created
    static inline engine::Ref<Viewports> Instance;

    SO_Viewport_Settings viewport_settings;
    // the preview rig (holding the preview camera); active only while a stage is requested
    engine::Ref<engine::Object> controller;
    engine::Ref<engine::Camera> camera;
    // run time: the stage shown, the load of its template, the callback of the requested stage
    engine::Ref<SC_Viewport> current_viewport;
    engine::AssetHandle viewport_handle;
    std::function<void()> on_viewport_loaded;

    KV_FIELDS(Viewports, viewport_settings, controller, camera)

    void Awake() override { Instance = this; }
    void OnDestroy() override;

    // shows stage number viewport (true) or hides any stage (false); on_loaded runs once the stage is set up
    void Activate(bool activate, int viewport, std::function<void()> on_loaded);
    // a stage is shown
    bool IsLoaded() const { return current_viewport.Get() != nullptr; }
    void NextObject(int slot);
    void PreviousObject(int slot);
    bool ExistsObjects(int slot) const;
    bool ExistsAndSeveralObjects(int slot) const;
    // the slot's current entry; -1 without a stage
    int GetCurrentIndex(int slot) const;
    // the preview camera takes the point's local position and rotation
    void SetCamera(const engine::Transform* point);
    // drops the pending callback and releases the stage template's load
    void ReleaseViewport();

private:
    // the completion of a load (stale and late completions are ignored)
    void OnViewportLoaded(const engine::AssetHandle& handle);
    int completed_listener = 0;
};

class SC_Viewport : public engine::Component
{
    KV_COMPONENT(SC_Viewport, engine::Component)

public:
    // the pose of the preview camera for this stage
    engine::Ref<engine::Object> camera_point;
    std::vector<Viewports::ViewportObject> objects;

    KV_FIELDS(SC_Viewport, camera_point, objects)

    // activates the stage and moves the preview camera to its camera point
    virtual void Load();
    // the slot's next entry (wrapping to 0), then CreateObject
    virtual void NextObject(int slot);
    // the slot's previous entry (wrapping to the last), then CreateObject
    virtual void PreviousObject(int slot);
    // builds the model of entry of the slot; the base builds nothing
    virtual void CreateObject(int slot, int entry);
    bool ExistsObjects(int slot) const;
    bool ExistsAndSeveralObjects(int slot) const;
    int GetCurrentIndex(int slot) const;

protected:
    bool HasSlot(int slot) const { return slot >= 0 && slot < static_cast<int>(objects.size()); }
    // destroys the slot's model and places a new one at the slot's point (null: the slot stays empty)
    void PlaceObject(int slot, engine::Object* model);
};

class SC_Viewport_Character : public SC_Viewport
{
    KV_COMPONENT(SC_Viewport_Character, SC_Viewport)

public:
    KV_FIELDS_DERIVED(SC_Viewport_Character, SC_Viewport)

    // slot 0 the owned characters, slot 1 the owned vehicles, each from the record's current one
    void Load() override;
    void CreateObject(int slot, int entry) override;
};

class SC_Viewport_Weapon : public SC_Viewport
{
    KV_COMPONENT(SC_Viewport_Weapon, SC_Viewport)

public:
    KV_FIELDS_DERIVED(SC_Viewport_Weapon, SC_Viewport)

    // slot 0 over every weapon of the catalogue, from the first
    void Load() override;
    // the model the weapon entry's own weapon component shows, on the preview layer; none without a model
    void CreateObject(int slot, int entry) override;
};

} // namespace TQ
