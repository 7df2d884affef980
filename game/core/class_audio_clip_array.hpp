#pragma once
// ClassAudioClipArray: a set of clip variants, each with its own volume; a random one is played.

#include <string>
#include <vector>

#include "core/class_audio_clip.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class ClassAudioClipArray
{
public:
    std::string name;
    std::vector<ClassAudioClip> clips;

    KV_FIELDS(ClassAudioClipArray, name, clips)
};

} // namespace TQ
