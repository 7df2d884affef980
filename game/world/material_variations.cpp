/*
 * Switches renderers to one of several material variants, picked by index or at random. SetRandom
 * in both classes picks an index, applies it through Set and then passes the call on to the listed
 * sub-components. That recursion runs through the virtual SetRandom, and one depth counter shared
 * by both classes bounds it.
 */
#include "world/material_variations.hpp"

#include <algorithm>

#include "engine/core/random.hpp"

namespace TQ {

namespace {

// sub-components that list each other would recurse for ever: nesting stops at this depth
constexpr int kMaxSubScriptDepth = 8;
// Counts the nested calls now running. It sits outside the classes because a chain can pass from
// one class to the other.
int sub_script_depth = 0;

// Skips the caller itself, but longer loops are cut by depth alone. If A and B list each other,
// SetRandom runs nine times in turn, A first and last, and the ninth call goes no deeper.
void RandomiseSubScripts(const std::vector<engine::Ref<material_variations>>& sub_scripts, const void* self)
{
    if (sub_script_depth >= kMaxSubScriptDepth) {
        return;
    }
    ++sub_script_depth;
    for (const auto& ref : sub_scripts) {
        material_variations* sub = ref.Get();
        if (sub != nullptr && sub != self) {
            sub->SetRandom();
        }
    }
    // Gives the level back, so the next sibling starts from the same depth. The early return above
    // comes before the increment and needs no counterpart.
    --sub_script_depth;
}

} // namespace

void SC_Material_Variations::Set(int index)
{
    if (index < 0 || index >= static_cast<int>(materials.size())) {
        return;
    }
    const std::shared_ptr<engine::Material>& variant = materials[static_cast<std::size_t>(index)];
    if (!variant) {
        return;
    }
    for (const auto& ref : renderers) {
        if (engine::Renderer* renderer = ref.Get()) {
            // The copy is made inside the loop, so a later change to one renderer's material
            // reaches neither the other renderers nor the stored variant.
            renderer->SetSharedMaterial(std::make_shared<engine::Material>(*variant));
        }
    }
}

void SC_Material_Variations::SetRandom()
{
    if (!materials.empty()) {
        Set(engine::Random::Range(0, static_cast<int>(materials.size())));
    }
    RandomiseSubScripts(sub_scripts, this);
}

void SC_Material_Variations_LODS::Start()
{
    if (activate_on_start) {
        SetRandom();
    }
}

void SC_Material_Variations_LODS::Set(int index)
{
    if (index < 0 || index >= static_cast<int>(materials.size())) {
        return;
    }
    const auto& variant = materials[static_cast<std::size_t>(index)].materials;
    // An empty variant must stop here: size() - 1 below is unsigned and would wrap round to a huge
    // index.
    if (variant.empty()) {
        return;
    }
    for (std::size_t group = 0; group < renderers.size(); ++group) {
        // Groups beyond the last material reuse it: with two materials and four groups the indices
        // are 0, 1, 1, 1.
        const auto& material = variant[std::min(group, variant.size() - 1)];
        for (const auto& ref : renderers[group].renderers) {
            if (engine::Renderer* renderer = ref.Get()) {
                renderer->SetSharedMaterial(material);
            }
        }
    }
}

void SC_Material_Variations_LODS::SetRandom()
{
    if (!materials.empty()) {
        Set(engine::Random::Range(0, static_cast<int>(materials.size())));
    }
    RandomiseSubScripts(sub_scripts, this);
}

} // namespace TQ
