#pragma once
// Sounds: the shared sound tables, the asset record "SO_Sounds" in the resource folder. Loaded on first use and
// again whenever the held record is missing; the scene clean-up drops it when the loading scene opens. Which entry
// means what is decided by the code that plays it (interface_sounds[0] is the money jingle, voice is by gender).

#include <memory>
#include <vector>

#include "core/class_audio_clip_array.hpp"
#include "core/class_audio_clip_arrays.hpp"
#include "core/class_audio_clips_array.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class Sounds
{
public:
    std::vector<ClassAudioClipArray> interface_sounds;
    // by a man's gender
    std::vector<ClassAudioClipsArray> voice;
    std::vector<ClassAudioClipsArray> effects;
    std::vector<ClassAudioClipsArray> foot_step;
    std::vector<ClassAudioClipsArray> surface_hit;
    std::vector<ClassAudioClipArrays> animal;
    std::vector<ClassAudioClipArrays> weapon;

    KV_FIELDS(Sounds, interface_sounds, voice, effects, foot_step, surface_hit, animal, weapon)

    // the held tables, loading "SO_Sounds" when none are held; never null (empty tables, with an error in the log,
    // when the record cannot be read)
    static Sounds* Instance();
    static void ResetInstance();
    // holds the given tables in place of the record (tests and tools)
    static void SetInstance(std::shared_ptr<Sounds> sounds);

private:
    static std::shared_ptr<Sounds>& Held();
};

} // namespace TQ
