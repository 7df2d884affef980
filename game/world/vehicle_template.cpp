/*
 * Finds the first vehicle component in a template and copies its traffic unit and size from the
 * stored fields, without instantiating the template. The result holds plain values, so it stays
 * usable after the template is released.
 */
#include "world/vehicle_template.hpp"

#include <memory>

#include "core/library.hpp"
#include "engine/assets/component_types.hpp"
#include "engine/assets/template.hpp"
#include "engine/data/json.hpp"

namespace TQ {

namespace {

// The base type is known by name. For another type a throwaway component is created and cast, so
// derived classes such as SC_Wagon count too; an unregistered type or one without a create
// function does not.
bool IsVehicleType(const std::string& name)
{
    if (name == SC_Vehicle::kTypeName) {
        return true;
    }
    const engine::ComponentType* type = engine::ComponentTypes::Find(name);
    if (type == nullptr || !type->create) {
        return false;
    }
    const std::unique_ptr<engine::Component> probe = type->create();
    return dynamic_cast<SC_Vehicle*>(probe.get()) != nullptr;
}

} // namespace

VehicleTemplate VehicleTemplate::Read(const engine::Template* prefab)
{
    VehicleTemplate info;
    if (prefab == nullptr) {
        return info;
    }
    for (const engine::TemplateObject& object : prefab->Objects()) {
        for (const engine::TemplateComponent& component : object.components) {
            if (!IsVehicleType(component.type)) {
                continue;
            }
            info.has_vehicle = true;
            engine::JsonReader reader(prefab->Name());
            if (component.fields.is_object()) {
                // A field missing from the template keeps its default, such as the size 1.5, 2, 3.
                if (const auto unit = component.fields.find("traffic_unit"); unit != component.fields.end()) {
                    engine::FromJson(*unit, info.traffic_unit, reader);
                }
                if (const auto size = component.fields.find("size"); size != component.fields.end()) {
                    engine::FromJson(*size, info.size, reader);
                }
            }
            // The first match ends the search, so later vehicle components are ignored.
            return info;
        }
    }
    return info;
}

VehicleTemplate VehicleTemplate::Read(int index)
{
    SO_Object_Info* entry = Library::Get(LibraryCollection::Vehicle, index);
    if (entry == nullptr) {
        return VehicleTemplate();
    }
    const PrefabTemplate prefab = entry->GetPrefab(0);
    return Read(prefab.get());
}

} // namespace TQ
