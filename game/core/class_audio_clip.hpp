#pragma once
// ClassAudioClip: one sound clip with its own volume, as editor data holds it. The clip is named by its asset key
// ("Sounds/ui_click") and loaded through the cached asset loader when it is played.

#include <memory>

#include "engine/assets/addressables.hpp"
#include "engine/data/reflect.hpp"

namespace engine {
class AudioClip;
} // namespace engine

namespace TQ {

class ClassAudioClip
{
public:
    float volume = 0.5f;
    engine::AssetReference clip;

    KV_FIELDS(ClassAudioClip, volume, clip)

    // the loaded clip, null when the key is empty or names no clip
    std::shared_ptr<engine::AudioClip> Clip() const;
    bool HasClip() const { return clip.RuntimeKeyIsValid(); }
};

} // namespace TQ
