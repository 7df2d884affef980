/*
 * Keeps one shared set of sound tables in a function-local static, made on first use. Instance
 * fills it when empty, SetInstance replaces it and ResetInstance empties it, so a pointer from
 * Instance should not be kept across those two calls.
 */
#include "core/sounds.hpp"

#include "core/core_texts.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"

namespace TQ {

std::shared_ptr<Sounds>& Sounds::Held()
{
    static std::shared_ptr<Sounds> held;
    return held;
}

Sounds* Sounds::Instance()
{
    std::shared_ptr<Sounds>& held = Held();
    if (!held) {
        held = engine::Resources::Load<Sounds>(CoreTexts::kSoundsPath);
        if (!held) {
            engine::Log::Error("Sounds: the sound tables 'SO_Sounds' could not be loaded; nothing plays from them");
            // The empty tables are held like a loaded record, so a failed load is not tried again
            // until the holder is emptied.
            held = std::make_shared<Sounds>();
        }
    }
    return held.get();
}

void Sounds::ResetInstance()
{
    Held().reset();
}

void Sounds::SetInstance(std::shared_ptr<Sounds> sounds)
{
    Held() = std::move(sounds);
}

} // namespace TQ
