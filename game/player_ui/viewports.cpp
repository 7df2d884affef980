/*
 * One preview stage at a time is loaded asynchronously and shown in place of the game view, with
 * the game's camera, input and lighting switched over meanwhile. Viewports::Activate drops the old
 * stage and starts the load; OnViewportLoaded instantiates the result, lets the stage set itself
 * up and then calls the caller back. The manager's slot methods forward to the current stage,
 * which steps a wrapping index and calls the virtual CreateObject. The character and weapon stages
 * override that to replace the model standing in the slot.
 */
#include "player_ui/viewports.hpp"

#include <memory>

#include "characters/i_viewport.hpp"
#include "characters/sc_man.hpp"
#include "characters/sc_weapon.hpp"
#include "core/functions.hpp"
#include "core/library.hpp"
#include "engine/assets/component_types.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/data/json.hpp"
#include "player_ui/player.hpp"
#include "player_ui/sc_camera.hpp"
#include "player_ui/sc_input.hpp"
#include "world/lighting.hpp"

namespace TQ {

namespace {

// the slots of the character stage
constexpr int kSlotCharacter = 0;
constexpr int kSlotVehicle = 1;
// the slot of the weapon stage
constexpr int kSlotWeapon = 0;

// The model template of the first weapon component of a weapon object template, read from the template's data
// without making the weapon (which would arm nobody and run its behaviour).
PrefabTemplate WeaponModel(const engine::Template* weapon)
{
    if (weapon == nullptr) {
        return nullptr;
    }
    for (const engine::TemplateObject& part : weapon->Objects()) {
        for (const engine::TemplateComponent& component : part.components) {
            const engine::ComponentType* type = engine::ComponentTypes::Find(component.type);
            if (type == nullptr || !type->create) {
                continue;
            }
            // The probe is a bare component attached to no object. It exists only to learn whether
            // the type is a weapon and to hold the one field read below, and it is freed at the
            // end of the pass.
            const std::unique_ptr<engine::Component> probe = type->create();
            auto* probe_weapon = dynamic_cast<SC_Weapon*>(probe.get());
            if (probe_weapon == nullptr) {
                continue;
            }
            if (component.fields.is_object()) {
                if (const auto reference = component.fields.find("prefab_reference");
                    reference != component.fields.end()) {
                    engine::JsonReader reader(weapon->Name());
                    engine::FromJson(*reference, probe_weapon->prefab_reference, reader);
                }
            }
            // The first weapon component decides, even when its reference yields no model; later
            // ones are not tried.
            return probe_weapon->GetPrefab();
        }
    }
    return nullptr;
}

// every behaviour of the model's tree turns itself into a still preview (a horse is a vehicle and an animal, a
// wagon carries its horses); gathered first, as each conversion removes components
void MakePreview(engine::Object& model)
{
    std::vector<IViewport*> previews;
    // An explicit stack walks the whole tree, inactive objects included, since the active state is
    // not looked at.
    std::vector<engine::Object*> pending{&model};
    while (!pending.empty()) {
        engine::Object* object = pending.back();
        pending.pop_back();
        for (engine::Component* component : object->AllComponents()) {
            if (auto* viewport = dynamic_cast<IViewport*>(component)) {
                previews.push_back(viewport);
            }
        }
        for (const auto& child : object->Children()) {
            pending.push_back(child.get());
        }
    }
    for (IViewport* preview : previews) {
        preview->Viewport();
    }
}

} // namespace

// manager

void Viewports::OnDestroy()
{
    ReleaseViewport();
}

// Everything before the early return runs on opening as well as on closing, so going from one
// stage straight to another first removes the old one. The callback runs once after a successful
// load, and not at all when the load fails or another call replaces it.
void Viewports::Activate(bool activate, int viewport, std::function<void()> on_loaded)
{
    if (SC_Camera* rig = SC_Camera::Instance.Get()) {
        rig->Activate(!activate);
    }
    if (SC_Input* input = SC_Input::Instance.Get()) {
        input->Activate(!activate);
    }
    if (Lighting* lighting = Lighting::Instance.Get()) {
        lighting->Activate(!activate);
    }
    if (engine::Object* rig = controller.Get(); rig != nullptr && rig->ActiveSelf() != activate) {
        rig->SetActive(activate);
    }
    if (SC_Viewport* shown = current_viewport.Get()) {
        engine::Destroy(&shown->GetObject());
    }
    // Cleared at once so that the slot methods find no stage until the next one has loaded.
    current_viewport = nullptr;
    // Must come before the new callback is stored, because it clears on_viewport_loaded.
    ReleaseViewport();
    if (!activate) {
        return;
    }
    on_viewport_loaded = std::move(on_loaded);
    const auto& stages = viewport_settings.viewports;
    // An index outside the list, such as 2 with two stages configured, yields an empty reference
    // instead of a read past the end.
    const engine::AssetReference reference = viewport >= 0 && viewport < static_cast<int>(stages.size())
                                                 ? stages[static_cast<std::size_t>(viewport)].viewport_reference
                                                 : engine::AssetReference();
    viewport_handle = engine::Addressables::LoadAssetAsync<engine::Template>(reference);
    // The listener holds a reference instead of a plain this, as the manager may be destroyed
    // before the load completes.
    engine::Ref<Viewports> self(this);
    completed_listener = viewport_handle.AddCompleted([self](const engine::AssetHandle& handle) {
        if (Viewports* manager = self.Get()) {
            manager->OnViewportLoaded(handle);
        }
    });
}

void Viewports::OnViewportLoaded(const engine::AssetHandle& handle)
{
    // The listener has fired, so its id is dropped and ReleaseViewport will not try to remove it.
    completed_listener = 0;
    // A completion whose handle is not the current one belongs to a load that a later Activate has
    // replaced, and is ignored.
    if (IsDestroying() || IsLoaded() || !(handle == viewport_handle)) {
        return;
    }
    const std::shared_ptr<engine::Template> stage_template =
        handle.Status() == engine::AsyncOperationStatus::Succeeded ? handle.Result<engine::Template>() : nullptr;
    engine::Object* stage = stage_template != nullptr ? engine::Instantiate(*stage_template) : nullptr;
    SC_Viewport* viewport = stage != nullptr ? stage->GetComponent<SC_Viewport>() : nullptr;
    if (viewport == nullptr) {
        // A template that has no SC_Viewport on its root was still instantiated, so the instance
        // has to be removed here.
        if (stage != nullptr) {
            engine::Destroy(stage);
        }
        engine::Log::Error(kLogNotLoaded);
        engine::Addressables::Release(viewport_handle);
        return;
    }
    // Set before Load and the callback, so both can already reach the stage through the manager's
    // slot methods.
    current_viewport = viewport;
    Functions::SetParent(stage->transform, &GetObject().transform);
    viewport->Load();
    // Moved out before the call: the callback may call Activate again, which overwrites
    // on_viewport_loaded and would otherwise destroy the function while it runs.
    std::function<void()> callback = std::move(on_viewport_loaded);
    on_viewport_loaded = nullptr;
    if (callback) {
        callback();
    }
}

void Viewports::ReleaseViewport()
{
    on_viewport_loaded = nullptr;
    if (viewport_handle.IsValid()) {
        // The listener is removed while the handle is still held. Resetting the id and the handle
        // afterwards lets a second call pass without releasing twice.
        if (completed_listener != 0) {
            viewport_handle.RemoveCompleted(completed_listener);
        }
        engine::Addressables::Release(viewport_handle);
    }
    completed_listener = 0;
    viewport_handle = engine::AssetHandle();
}

void Viewports::NextObject(int slot)
{
    if (SC_Viewport* shown = current_viewport.Get()) {
        shown->NextObject(slot);
    }
}

void Viewports::PreviousObject(int slot)
{
    if (SC_Viewport* shown = current_viewport.Get()) {
        shown->PreviousObject(slot);
    }
}

bool Viewports::ExistsObjects(int slot) const
{
    const SC_Viewport* shown = current_viewport.Get();
    return shown != nullptr && shown->ExistsObjects(slot);
}

bool Viewports::ExistsAndSeveralObjects(int slot) const
{
    const SC_Viewport* shown = current_viewport.Get();
    return shown != nullptr && shown->ExistsAndSeveralObjects(slot);
}

int Viewports::GetCurrentIndex(int slot) const
{
    const SC_Viewport* shown = current_viewport.Get();
    // -1 stands for no stage, as it does for a missing slot in the stage's own method.
    return shown != nullptr ? shown->GetCurrentIndex(slot) : -1;
}

void Viewports::SetCamera(const engine::Transform* point)
{
    engine::Camera* preview = camera.Get();
    if (preview == nullptr || point == nullptr) {
        return;
    }
    // The local pose is copied, not the world pose, so the camera matches the point only when both
    // parents are placed alike.
    preview->GetObject().transform.SetLocalPositionAndRotation(point->LocalPosition(), point->LocalRotation());
}

// stage

void SC_Viewport::Load()
{
    if (!GetObject().ActiveSelf()) {
        GetObject().SetActive(true);
    }
    if (Viewports* manager = Viewports::Instance.Get()) {
        const engine::Object* point = camera_point.Get();
        // A stage without a camera point passes null, which leaves the camera where it was.
        manager->SetCamera(point != nullptr ? &point->transform : nullptr);
    }
}

void SC_Viewport::NextObject(int slot)
{
    if (!HasSlot(slot)) {
        return;
    }
    Viewports::ViewportObject& object = objects[static_cast<std::size_t>(slot)];
    ++object.index;
    // With three entries, index 2 goes to 3 and wraps to 0.
    if (object.index >= object.index_max) {
        object.index = 0;
    }
    CreateObject(slot, object.index);
}

void SC_Viewport::PreviousObject(int slot)
{
    if (!HasSlot(slot)) {
        return;
    }
    Viewports::ViewportObject& object = objects[static_cast<std::size_t>(slot)];
    --object.index;
    // With three entries, index 0 goes to -1 and wraps to 2. An empty slot ends at -1, which both
    // overrides of CreateObject turn away.
    if (object.index < 0) {
        object.index = object.index_max - 1;
    }
    CreateObject(slot, object.index);
}

// A plain stage creates nothing; the parameters are consumed only to avoid unused warnings.
void SC_Viewport::CreateObject(int slot, int entry)
{
    (void)slot;
    (void)entry;
}

bool SC_Viewport::ExistsObjects(int slot) const
{
    return HasSlot(slot) && objects[static_cast<std::size_t>(slot)].index_max > 0;
}

bool SC_Viewport::ExistsAndSeveralObjects(int slot) const
{
    return HasSlot(slot) && objects[static_cast<std::size_t>(slot)].index_max > 1;
}

int SC_Viewport::GetCurrentIndex(int slot) const
{
    return HasSlot(slot) ? objects[static_cast<std::size_t>(slot)].index : -1;
}

void SC_Viewport::PlaceObject(int slot, engine::Object* model)
{
    // The slot is not checked here, so callers must have tested HasSlot first, as both
    // CreateObject overrides do.
    Viewports::ViewportObject& object = objects[static_cast<std::size_t>(slot)];
    if (model == nullptr) {
        return;
    }
    engine::Object* point = object.point.Get();
    // A slot without a point of its own puts the model directly under the stage.
    Functions::SetParent(model->transform, point != nullptr ? &point->transform : &GetObject().transform);
    // Remembered so that the next CreateObject on this slot can destroy it.
    object.transform = model;
}

// character stage

void SC_Viewport_Character::Load()
{
    SC_Viewport::Load();
    const Player* player = Player::Instance.Get();
    if (player == nullptr) {
        return;
    }
    const PlayerData::Data& record = player->player_data.data;
    // The counts must be filled in before CreateObject is called, because it refuses a slot whose
    // index_max is 0.
    if (HasSlot(kSlotCharacter)) {
        objects[kSlotCharacter].index = record.current_character;
        objects[kSlotCharacter].index_max = static_cast<int>(record.characters.size());
    }
    if (HasSlot(kSlotVehicle)) {
        objects[kSlotVehicle].index = record.current_vehicle;
        objects[kSlotVehicle].index_max = static_cast<int>(record.vehicles.size());
    }
    // If the stage has no such slot, the index is -1 and CreateObject returns at its first check.
    CreateObject(kSlotCharacter, GetCurrentIndex(kSlotCharacter));
    CreateObject(kSlotVehicle, GetCurrentIndex(kSlotVehicle));
}

// The entry is a position in the player's owned list, not a library index. If he owns characters 4
// and 7, entry 1 leads to item 7 of the library.
void SC_Viewport_Character::CreateObject(int slot, int entry)
{
    if (!HasSlot(slot) || objects[static_cast<std::size_t>(slot)].index_max <= 0) {
        return;
    }
    Viewports::ViewportObject& object = objects[static_cast<std::size_t>(slot)];
    // The old model goes before the new one is looked up, so an entry that cannot be built leaves
    // the slot empty and not showing the wrong model.
    if (engine::Object* previous = object.transform.Get()) {
        engine::Destroy(previous);
    }
    object.transform = nullptr;
    const Player* player = Player::Instance.Get();
    if (player == nullptr) {
        return;
    }
    const PlayerData::Data& record = player->player_data.data;
    // a saved current index outside the owned list (a broken save) shows nothing rather than reading past it
    if (slot == kSlotCharacter) {
        if (entry < 0 || entry >= static_cast<int>(record.characters.size())) {
            return;
        }
        // the collection-level template, or the entry's own (variant 0), as the hub makes men
        const int man = record.characters[static_cast<std::size_t>(entry)].index;
        PrefabTemplate prefab = Library::GetPrefab(LibraryCollection::Man, man);
        if (prefab == nullptr) {
            prefab = Library::GetPrefabOfItem(LibraryCollection::Man, man);
        }
        if (prefab == nullptr) {
            return;
        }
        engine::Object* model = engine::Instantiate(*prefab);
        if (model == nullptr) {
            return;
        }
        if (auto* man = model->GetComponent<SC_Man>()) {
            // The saved body has to be applied before MakePreview, whose conversions remove
            // components.
            man->SetPlayer(record.body);
        }
        MakePreview(*model);
        PlaceObject(slot, model);
        return;
    }
    if (entry < 0 || entry >= static_cast<int>(record.vehicles.size())) {
        return;
    }
    SO_Object_Info* info =
        Library::Get(LibraryCollection::Vehicle, record.vehicles[static_cast<std::size_t>(entry)].index);
    const PrefabTemplate prefab = info != nullptr ? info->GetPrefab(0) : nullptr;
    if (prefab == nullptr) {
        return;
    }
    engine::Object* model = engine::Instantiate(*prefab);
    if (model == nullptr) {
        return;
    }
    MakePreview(*model);
    PlaceObject(slot, model);
}

// weapon stage

void SC_Viewport_Weapon::Load()
{
    SC_Viewport::Load();
    if (!HasSlot(kSlotWeapon)) {
        return;
    }
    objects[kSlotWeapon].index = 0;
    // The range is the whole weapon collection of the library, not what the player owns, so
    // entries here are library indices.
    objects[kSlotWeapon].index_max = Library::CollectionLength(LibraryCollection::Weapon);
    CreateObject(kSlotWeapon, 0);
}

void SC_Viewport_Weapon::CreateObject(int slot, int entry)
{
    if (!HasSlot(slot)) {
        return;
    }
    Viewports::ViewportObject& object = objects[static_cast<std::size_t>(slot)];
    if (engine::Object* previous = object.transform.Get()) {
        engine::Destroy(previous);
    }
    object.transform = nullptr;
    if (entry < 0 || entry >= Library::CollectionLength(LibraryCollection::Weapon)) {
        return;
    }
    SO_Object_Info* info = Library::Get(LibraryCollection::Weapon, entry);
    const PrefabTemplate weapon = info != nullptr ? info->GetPrefab(0) : nullptr;
    // Only the model is instantiated below, never the weapon object; a missing weapon template
    // passes null and comes back as no model.
    const PrefabTemplate model_prefab = WeaponModel(weapon.get());
    if (model_prefab == nullptr) {
        return;
    }
    engine::Object* model = engine::Instantiate(*model_prefab);
    if (model == nullptr) {
        return;
    }
    // This path does not go through MakePreview, so the preview layer is set here on the model and
    // its children.
    Functions::SetLayerToChilds(model->transform, Viewports::kPreviewLayer);
    PlaceObject(slot, model);
}

} // namespace TQ
