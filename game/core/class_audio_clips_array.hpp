#pragma once
// ClassAudioClipsArray: a named group of shared-volume clip sets (voices by gender, effects, footsteps, surface hits).

#include <string>
#include <vector>

#include "core/class_audio_clips.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class ClassAudioClipsArray
{
public:
    std::string name;
    std::vector<ClassAudioClips> clips;

    KV_FIELDS(ClassAudioClipsArray, name, clips)
};

} // namespace TQ
