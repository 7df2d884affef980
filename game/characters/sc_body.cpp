#include "characters/sc_body.hpp"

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
    bones.clear();
    for (engine::Transform* bone : main->Bones()) {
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

} // namespace TQ
