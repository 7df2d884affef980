#pragma once
// The enabled sources and listeners the audio hook updates (internal to engine/audio).

#include <vector>

namespace engine {

class AudioListener;
class AudioSource;

namespace detail {
std::vector<AudioSource*>& Sources();
std::vector<AudioListener*>& Listeners();
// A device source for the asker: a free one, else one taken from the least important sound below the asker's
// importance; 0 when there is none.
unsigned AcquireDeviceSource(const AudioSource& asker);
} // namespace detail

} // namespace engine
