/*
 * Works out which UI roles a component fills and returns them as one bit mask. The casts run once
 * per concrete type; later calls for that type are answered from a table that lives as long as the
 * program.
 */
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/mask.hpp"
#include "engine/ui/ui_internal.hpp"

namespace engine::ui_detail {

std::uint32_t KindsOf(const Component& component)
{
    // one entry per component type seen; the UI knows a few dozen types, so a linear search over type
    // identities is faster than the casts it saves
    static std::vector<std::pair<const std::type_info*, std::uint32_t>> known;
    // The reference is to a polymorphic class, so typeid gives the object's most derived type and
    // not Component.
    const std::type_info* type = &typeid(component);
    for (const auto& [t, kinds] : known) {
        if (t == type) {
            return kinds;
        }
    }
    // One type can set several bits, since the casts are independent and also find interfaces
    // beside the Component base.
    std::uint32_t kinds = 0;
    const Component* c = &component;
    kinds |= dynamic_cast<const RectTransform*>(c) ? std::uint32_t{kKindRectTransform} : 0u;
    kinds |= dynamic_cast<const Canvas*>(c) ? std::uint32_t{kKindCanvas} : 0u;
    kinds |= dynamic_cast<const CanvasGroup*>(c) ? std::uint32_t{kKindCanvasGroup} : 0u;
    kinds |= dynamic_cast<const Mask*>(c) ? std::uint32_t{kKindMask} : 0u;
    kinds |= dynamic_cast<const RectMask2D*>(c) ? std::uint32_t{kKindRectMask} : 0u;
    kinds |= dynamic_cast<const Graphic*>(c) ? std::uint32_t{kKindGraphic} : 0u;
    kinds |= dynamic_cast<const BaseMeshEffect*>(c) ? std::uint32_t{kKindMeshEffect} : 0u;
    kinds |= dynamic_cast<const ILayoutElement*>(c) ? std::uint32_t{kKindLayoutElement} : 0u;
    kinds |= dynamic_cast<const ILayoutGroup*>(c) ? std::uint32_t{kKindLayoutGroup} : 0u;
    kinds |= dynamic_cast<const ILayoutSelfController*>(c) ? std::uint32_t{kKindLayoutSelfController} : 0u;
    kinds |= dynamic_cast<const ILayoutIgnorer*>(c) ? std::uint32_t{kKindLayoutIgnorer} : 0u;
    kinds |= dynamic_cast<const UIBehaviour*>(c) ? std::uint32_t{kKindBehaviour} : 0u;
    // A mask of 0 is stored too, so a type with no UI role is not cast again.
    known.emplace_back(type, kinds);
    return kinds;
}

} // namespace engine::ui_detail
