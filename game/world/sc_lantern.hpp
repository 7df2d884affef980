#pragma once
// SC_Lantern: a lamp switched on and off by its use; lit, its light flickers around its intensity, and switched off
// it fades out before its light object is hidden. Per scene.

#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/render/light.hpp"
#include "world/class_use.hpp"
#include "world/sc_object_sync.hpp"

namespace TQ {

class SC_Lantern : public SC_Object
{
    KV_COMPONENT(SC_Lantern, SC_Object)
    KV_METHODS(KV_METHOD_AS(Use, void(ClassUse*, int, SC_Man*, ClassUse::EnumState)), KV_METHOD(On))

public:
    // how fast the light's intensity moves, per second
    static constexpr float kChangeSpeed = 5.0f;

    float intensity = 5.0f;
    engine::Ref<engine::Object> light_object;
    engine::Ref<engine::Light> light;
    bool on = false;

    KV_FIELDS(SC_Lantern, intensity, light_object, light, on)

    void Update() override;
    void Use(ClassUse* record, int index, SC_Man* man, ClassUse::EnumState state);
    // toggles the lamp; switching on shows the light object
    void On();
};

} // namespace TQ
