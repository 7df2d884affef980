/*
 * Fetches the clip synchronously through the asset loader on each call, keeping no copy here.
 */
#include "core/class_audio_clip.hpp"

#include "core/modules/addressables_loader.hpp"
#include "engine/audio/audio_clip.hpp"

namespace TQ {

std::shared_ptr<engine::AudioClip> ClassAudioClip::Clip() const
{
    return M_Addressables::AddressablesLoader::LoadSync<engine::AudioClip>(clip);
}

} // namespace TQ
