#pragma once
// Switches scene objects on or off by the quality tier's particle level (a campfire's smoke only from Medium up):
// evaluated when it starts and again whenever a tier is applied. Per scene.

#include "core/settings.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Settings_Object : public engine::Component
{
    KV_COMPONENT(SC_Settings_Object, engine::Component)

public:
    // the lowest level at which the object is on
    Settings::EnumSettingLevel settings_level = Settings::EnumSettingLevel::Off;
    Settings::EnumSettingsObject settings_type = Settings::EnumSettingsObject::Particles;
    // what the object does at or above settings_level and below it (scene data binds them, e.g. SetActive of the
    // smoke's object)
    engine::Event<> on_settings_on;
    engine::Event<> on_settings_off;

    // invokes on_settings_off while the tier's level is below settings_level, else on_settings_on
    void Evaluate();

    void Start() override;
    void OnDestroy() override;

    KV_FIELDS(SC_Settings_Object, settings_level, settings_type, on_settings_on, on_settings_off)

private:
    int subscription_ = 0;
};

} // namespace TQ
