#pragma once
// ClassAudioClips: a set of clip variants sharing one volume; a random one is played.

#include <string>
#include <vector>

#include "engine/assets/addressables.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class ClassAudioClips
{
public:
    std::string name;
    float volume = 0.5f;
    std::vector<engine::AssetReference> clips;

    KV_FIELDS(ClassAudioClips, name, volume, clips)

    bool Empty() const { return clips.empty(); }
};

} // namespace TQ
