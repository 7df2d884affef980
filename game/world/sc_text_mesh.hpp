#pragma once
// SC_Text_Mesh: a text label in the world (a man's name over his head) that follows a target and turns to the
// camera after every other frame update. Per scene.

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/render/text_mesh.hpp"

namespace TQ {

class SC_Text_Mesh : public engine::Component
{
    KV_COMPONENT(SC_Text_Mesh, engine::Component)
    KV_METHODS(KV_METHOD(Activate))

public:
    std::string text;
    engine::Ref<engine::TextMesh> text_mesh;
    engine::Ref<engine::Object> target;
    engine::Vector3 target_offset;

    KV_FIELDS(SC_Text_Mesh, text, text_mesh, target, target_offset)

    void LateUpdate() override;
    // shows or hides the label's object when that differs from its present state
    void Activate(bool activate);
};

} // namespace TQ
