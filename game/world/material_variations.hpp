#pragma once
// Material variants of an object (a house, a barrel, a vehicle's colour): the base material_variations with its two
// operations, SC_Material_Variations (one material for all renderers) and SC_Material_Variations_LODS (one material
// per level of detail). The variants, renderers and sub-components are editor data; per scene.

#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_assets.hpp"
#include "engine/render/renderer.hpp"

namespace TQ {

class material_variations : public engine::Component
{
    KV_COMPONENT(material_variations, engine::Component)

public:
    // shows variant `index`; nothing when there is no such variant
    virtual void Set(int index) { (void)index; }
    // a random variant, then the same for every sub-component
    virtual void SetRandom() {}
};

class SC_Material_Variations : public material_variations
{
    KV_COMPONENT(SC_Material_Variations, material_variations)
    KV_METHODS(KV_METHOD(Set), KV_METHOD(SetRandom))

public:
    std::vector<std::shared_ptr<engine::Material>> materials;
    std::vector<engine::Ref<engine::Renderer>> renderers;
    // randomised with this one
    std::vector<engine::Ref<material_variations>> sub_scripts;

    KV_FIELDS(SC_Material_Variations, materials, renderers, sub_scripts)

    // every present renderer gets its own copy of variant `index`
    void Set(int index) override;
    void SetRandom() override;
};

class SC_Material_Variations_LODS : public material_variations
{
    KV_COMPONENT(SC_Material_Variations_LODS, material_variations)
    KV_METHODS(KV_METHOD(Set), KV_METHOD(SetRandom))

public:
    // one variant: a material per level of detail
    class Material_LODS
    {
    public:
        std::vector<std::shared_ptr<engine::Material>> materials;

        KV_FIELDS(Material_LODS, materials)
    };
    // the renderers of one level of detail
    class Renderers
    {
    public:
        std::vector<engine::Ref<engine::Renderer>> renderers;

        KV_FIELDS(Renderers, renderers)
    };

    // a random variant at the first frame
    bool activate_on_start = false;
    std::vector<Material_LODS> materials;
    std::vector<Renderers> renderers;
    std::vector<engine::Ref<material_variations>> sub_scripts;

    KV_FIELDS(SC_Material_Variations_LODS, activate_on_start, materials, renderers, sub_scripts)

    void Start() override;
    // group g shares material min(g, count - 1) of variant `index`
    void Set(int index) override;
    void SetRandom() override;
};

} // namespace TQ
