// SC_Man: the combined body: after every body build, the skinned pieces of each of three levels of detail are
// merged into one skinned renderer with one multi-texture material, the three go into a level-of-detail group on
// the man, and the pieces are switched off.
#include "characters/sc_man.hpp"

#include "world/sc_object_pickup.hpp"
#include "world/sc_vehicle.hpp"

#include "characters/skinned_mesh_combiner.hpp"
#include "engine/render/lod_group.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"

namespace TQ {

namespace {
// screen-relative transition heights of the three levels
constexpr float kLodHeights[SC_Man::kLodCount] = {0.6f, 0.3f, 0.01f};
// levels above this use the cheaper shader
constexpr int kLastFullLevel = 1;

// the renderer a built piece contributes at a level: its own level's first renderer when it has a level-of-detail
// group, else its own skinned renderer; null for a piece with neither
engine::SkinnedMeshRenderer* PieceRenderer(engine::Object& piece, int level)
{
    if (const auto* group = piece.GetComponentInChildren<engine::LODGroup>(true)) {
        const auto& lods = group->GetLODs();
        if (level >= 0 && level < static_cast<int>(lods.size()) &&
            !lods[static_cast<std::size_t>(level)].renderers.empty()) {
            if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(
                    lods[static_cast<std::size_t>(level)].renderers.front().Get())) {
                return skinned;
            }
        }
    }
    return piece.GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
}

template <std::size_t N>
void CollectRenderers(const std::array<engine::Ref<engine::Object>, N>& pieces, int level,
                      std::vector<engine::SkinnedMeshRenderer*>& out)
{
    for (const auto& link : pieces) {
        if (engine::Object* piece = link.Get(); piece != nullptr && !piece->IsDestroying()) {
            if (engine::SkinnedMeshRenderer* renderer = PieceRenderer(*piece, level)) {
                out.push_back(renderer);
            }
        }
    }
}
} // namespace

std::vector<engine::SkinnedMeshRenderer*> SC_Man::ClassBody::GetBodyRenderers(int level) const
{
    std::vector<engine::SkinnedMeshRenderer*> renderers;
    CollectRenderers(links.parts, level, renderers);
    return renderers;
}

std::vector<engine::SkinnedMeshRenderer*> SC_Man::ClassBody::GetClothesRenderers(int level) const
{
    std::vector<engine::SkinnedMeshRenderer*> renderers;
    CollectRenderers(links.clothes, level, renderers);
    return renderers;
}

std::vector<engine::SkinnedMeshRenderer*> SC_Man::ClassBody::GetAllRenderers(int level) const
{
    std::vector<engine::SkinnedMeshRenderer*> renderers = GetBodyRenderers(level);
    const std::vector<engine::SkinnedMeshRenderer*> clothes_renderers = GetClothesRenderers(level);
    renderers.insert(renderers.end(), clothes_renderers.begin(), clothes_renderers.end());
    return renderers;
}

void SC_Man::CombineBody()
{
    ClearCombineBody();
    body.combine_mesh.assign(kLodCount, nullptr);
    engine::LODGroup* group = lod_group.Get();
    if (group == nullptr) {
        group = GetObject().AddComponent<engine::LODGroup>();
        lod_group = group;
    }
    std::vector<engine::LOD> lods;
    for (int level = 0; level < kLodCount; ++level) {
        CombineBodyLOD(level);
        std::vector<engine::Renderer*> level_renderers;
        if (engine::SkinnedMeshRenderer* combined = body.combine_mesh[static_cast<std::size_t>(level)].Get()) {
            level_renderers.push_back(combined);
        }
        lods.emplace_back(kLodHeights[level], level_renderers);
    }
    group->SetLODs(std::move(lods));
    combine_body = true;
}

void SC_Man::ClearCombineBody()
{
    for (const auto& combined : body.combine_mesh) {
        if (engine::SkinnedMeshRenderer* renderer = combined.Get()) {
            engine::Destroy(&renderer->GetObject());
        }
    }
}

void SC_Man::CombineBodyLOD(int level)
{
    if (level < 0 || level >= kLodCount) {
        return;
    }
    if (body.combine_mesh.size() != static_cast<std::size_t>(kLodCount)) {
        body.combine_mesh.resize(kLodCount);
    }
    auto& slot = body.combine_mesh[static_cast<std::size_t>(level)];
    if (engine::SkinnedMeshRenderer* previous = slot.Get()) {
        engine::Destroy(&previous->GetObject());
    }
    const std::vector<engine::SkinnedMeshRenderer*> sources = body.GetAllRenderers(level);
    for (engine::SkinnedMeshRenderer* source : sources) {
        source->GetObject().SetActive(true);
    }
    slot = SkinnedMeshCombiner::CombineSkinnedMeshes(sources, &GetTransform(), true, level > kLastFullLevel);
    for (engine::SkinnedMeshRenderer* source : sources) {
        source->GetObject().SetActive(false);
    }
}

} // namespace TQ
