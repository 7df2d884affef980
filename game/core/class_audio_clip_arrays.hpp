#pragma once
// ClassAudioClipArrays: a named group of per-volume clip sets (the animal and weapon sound tables).

#include <string>
#include <vector>

#include "core/class_audio_clip_array.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class ClassAudioClipArrays
{
public:
    std::string name;
    std::vector<ClassAudioClipArray> arrays;

    KV_FIELDS(ClassAudioClipArrays, name, arrays)
};

} // namespace TQ
