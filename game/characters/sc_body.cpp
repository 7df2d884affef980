/*
 * Keeps a man's skeleton as a list of bone objects and matches other skinned pieces to it.
 * SetBones fills the list from the first renderer and must run before BoneTransforms or BonesFor
 * can give useful results. It also switches the foot colliders.
 */
#include "characters/sc_body.hpp"

#include <string>

#include "characters/characters_texts.hpp"
#include "engine/core/log.hpp"
#include "engine/render/render_assets.hpp"

namespace TQ {

void SC_Body::ActivateFootTriggets(bool on)
{
    for (const auto& trigger : foot_triggers) {
        if (engine::Collider* collider = trigger.Get(); collider != nullptr && collider->Enabled() != on) {
            collider->SetEnabled(on);
        }
    }
}

engine::SkinnedMeshRenderer* SC_Body::GetMainRenderer() const
{
    return renderers.empty() ? nullptr : renderers.front().Get();
}

void SC_Body::SetBones()
{
    const engine::SkinnedMeshRenderer* main = GetMainRenderer();
    if (main == nullptr) {
        return;
    }
    // Reached only with a main renderer, so a body without one keeps its earlier list.
    bones.clear();
    for (engine::Transform* bone : main->Bones()) {
        // Null bones keep their slot, because skin weights refer to bones by index.
        bones.emplace_back(bone != nullptr ? &bone->GetObject() : nullptr);
    }
}

std::vector<engine::Transform*> SC_Body::BoneTransforms() const
{
    std::vector<engine::Transform*> result;
    result.reserve(bones.size());
    for (const auto& bone : bones) {
        engine::Object* object = bone.Get();
        result.push_back(object != nullptr ? &object->transform : nullptr);
    }
    return result;
}

std::vector<engine::Transform*> SC_Body::BonesFor(const engine::SkinnedMeshRenderer& piece) const
{
    const std::shared_ptr<engine::Mesh>& mesh = piece.SharedMesh();
    const std::vector<std::string> names =
        mesh != nullptr ? engine::RenderAssets::BoneNames(*mesh) : std::vector<std::string>{};
    // A piece without a mesh or bone names gets the body's own bone order. Past this point the
    // mesh is known to exist, which the warning below relies on.
    if (names.empty()) {
        return BoneTransforms();
    }
    std::vector<engine::Transform*> result;
    result.reserve(names.size());
    std::string missing;
    for (const std::string& name : names) {
        engine::Transform* found = nullptr;
        // The first bone with an equal name wins, so names should be unique in the skeleton.
        for (const auto& bone : bones) {
            if (engine::Object* object = bone.Get(); object != nullptr && object->Name() == name) {
                found = &object->transform;
                break;
            }
        }
        if (found == nullptr) {
            missing += (missing.empty() ? "'" : ", '") + name + "'";
        }
        // A missing bone is added as null to hold its index: for names A, B, C with B absent, the
        // result is A, null, C.
        result.push_back(found);
    }
    if (!missing.empty()) {
        engine::Log::Warning(std::string(CharactersTexts::kBonesNotInSkeleton) + "'" + piece.GetObject().Name() +
                             "' (" + mesh->name + "): " + missing);
    }
    return result;
}

} // namespace TQ
