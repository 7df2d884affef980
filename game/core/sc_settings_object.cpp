/*
 * Compares the current settings level for one type of object with a threshold and fires one of two
 * events, at start and on every settings change until the component is destroyed.
 */
#include "core/sc_settings_object.hpp"

namespace TQ {

void SC_Settings_Object::Start()
{
    Settings* settings = Settings::Instance.Get();
    if (settings == nullptr) {
        return;
    }
    Evaluate();
    subscription_ = settings->on_settings_changed.Subscribe([this] { Evaluate(); });
}

void SC_Settings_Object::OnDestroy()
{
    if (Settings* settings = Settings::Instance.Get()) {
        settings->on_settings_changed.Unsubscribe(subscription_);
    }
}

void SC_Settings_Object::Evaluate()
{
    const Settings* settings = Settings::Instance.Get();
    // Without Settings the level counts as Off, which still switches on an object whose threshold
    // is Off.
    const Settings::EnumSettingLevel level =
        settings != nullptr ? settings->GetSettingsLevelObject(settings_type) : Settings::EnumSettingLevel::Off;
    if (static_cast<int>(level) < static_cast<int>(settings_level)) {
        on_settings_off.Invoke();
    } else {
        on_settings_on.Invoke();
    }
}

} // namespace TQ
