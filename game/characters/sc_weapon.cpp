/*
 * Binds a weapon to its carrier and builds its visible model on demand. Load records the carrier
 * and the catalogue entry. The first Activate(true) runs Create, which gets the template from
 * GetPrefab, instantiates it under the weapon and hands the carrier to the melee trigger. Load has
 * to come before that first draw, because the trigger receives its man only inside Create.
 */
#include "characters/sc_weapon.hpp"

#include "characters/sc_man.hpp"
#include "characters/sc_weapon_collider.hpp"
#include "core/functions.hpp"
#include "core/modules/addressables_loader.hpp"
#include "engine/assets/template.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"

namespace TQ {

void SC_Weapon::Load(SC_Man* carrier, SO_Object_Info* entry)
{
    man = carrier;
    info = entry;
}

bool SC_Weapon::IsOwner() const
{
    const SC_Man* carrier = man.Get();
    return carrier != nullptr && carrier->IsOwner();
}

void SC_Weapon::Activate(bool value)
{
    if (value == activate) {
        return;
    }
    activate = value;
    GetObject().SetActive(value);
    if (value) {
        Create();
    } else if (SC_Weapon_Object* model = weapon_object.Get()) {
        // Hiding the weapon leaves the trigger's own active flag as it was, so a swing cut short
        // would otherwise come back live at the next draw.
        model->ActivateCollider(false);
    }
}

std::shared_ptr<const engine::Template> SC_Weapon::GetPrefab()
{
    if (!M_Addressables::AddressablesLoader::IsValid(prefab_reference)) {
        return nullptr;
    }
    if (prefab_loaded == nullptr) {
        prefab_loaded = M_Addressables::AddressablesLoader::LoadSync<engine::Template>(prefab_reference);
    }
    return prefab_loaded;
}

void SC_Weapon::Create()
{
    if (loaded) {
        return;
    }
    // Set before the work starts, so a failed instantiation or a template without SC_Weapon_Object
    // is also final: later draws show the weapon without a model.
    loaded = true;
    const std::shared_ptr<const engine::Template> prefab = GetPrefab();
    if (prefab == nullptr) {
        return;
    }
    engine::Object* object = engine::Instantiate(*prefab, &GetTransform(), false);
    if (object == nullptr) {
        return;
    }
    SC_Weapon_Object* model = object->GetComponent<SC_Weapon_Object>();
    if (model == nullptr) {
        engine::Destroy(object);
        return;
    }
    weapon_object = model;
    Functions::SetParent(object->transform, &GetTransform());
    // The pivot's pose is local to the weapon, so it is applied after the parent is set.
    if (const engine::Object* pivot = model->pivot.Get()) {
        object->transform.SetLocalPosition(pivot->transform.LocalPosition());
        object->transform.SetLocalEulerAngles(pivot->transform.LocalEulerAngles());
    }
    SC_Weapon_Collider* trigger = model->collision.Get();
    SC_Man* carrier = man.Get();
    if (trigger != nullptr && carrier != nullptr) {
        trigger->man = carrier;
        engine::Collider* move_collider = carrier->collider_move.Get();
        engine::Collider* hit_collider = trigger->collider.Get();
        if (move_collider != nullptr && hit_collider != nullptr) {
            engine::Physics::IgnoreCollision(move_collider, hit_collider, true);
        }
    }
}

} // namespace TQ
