/*
 * Registers two loaders with the asset system, one under the type of sound clips and one under
 * that of sprites. Each turns a key into a file of the resource folder, decodes it and hands the
 * result back as an untyped shared pointer. A failure gives null, with the reason and the key
 * written to the error text.
 */
#include "core/register_core.hpp"

#include "engine/assets/addressables.hpp"
#include "engine/assets/resources.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/render/texture.hpp"

namespace TQ {

// Sound clips and sprites named by asset references are files of the resource folder, key with extension
// ("Sounds/ui_click.wav", "Icons/Money.png").
void RegisterCoreAssetLoaders()
{
    // The explicit return type lets both the null and the typed clip leave the lambda as one
    // untyped pointer.
    engine::Addressables::RegisterLoader(std::type_index(typeid(engine::AudioClip)),
                                         [](std::string_view key, std::string& error) -> std::shared_ptr<void> {
                                             const auto file = engine::Resources::Locate(key);
                                             if (!file) {
                                                 error = "no sound at '" + std::string(key) + "'";
                                                 return nullptr;
                                             }
                                             auto clip = engine::AudioClip::LoadWav(*file);
                                             if (!clip) {
                                                 // No early return here: the null clip falls through
                                                 // to the return below, with the reason already set.
                                                 error = "not a sound clip: '" + std::string(key) + "'";
                                             }
                                             return clip;
                                         });
    engine::Addressables::RegisterLoader(
        std::type_index(typeid(engine::Sprite)), [](std::string_view key, std::string& error) -> std::shared_ptr<void> {
            const auto file = engine::Resources::Locate(key);
            // A file that is absent and one that does not decode both end as a null texture, so
            // they share one message.
            auto texture = file ? engine::Texture2D::LoadFromFile(*file) : nullptr;
            if (!texture) {
                error = "no image at '" + std::string(key) + "'";
                return nullptr;
            }
            // The rectangle spans the whole image: a 64 by 32 texture gives (0, 0, 64, 32).
            auto sprite = engine::Sprite::Create(texture, engine::Rect(0, 0, static_cast<float>(texture->Width()),
                                                                       static_cast<float>(texture->Height())));
            sprite->name = std::string(key);
            return sprite;
        });
}

} // namespace TQ
