/*
 * Connects the UI's sprite hooks to the engine's sprites and textures by installing two callbacks.
 * The resolver describes an existing sprite as a SpriteInfo for the UI, and the loader finds a
 * sprite by name, from its cache or from a PNG.
 */
#include "engine/app/sprite_bridge.hpp"

#include <map>

#include "engine/app/window_runner.hpp"
#include "engine/assets/resources.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/sprites.hpp"

namespace engine {

void InstallSpriteBridge()
{
    Sprites::SetResolver([](const Sprite& sprite) {
        SpriteInfo info;
        const auto& texture = sprite.GetTexture();
        // Without a texture the info is marked invalid and its texture fields keep their defaults,
        // but the name, rectangle and other sprite values are still filled in.
        info.valid = texture != nullptr;
        info.name = sprite.name;
        if (texture) {
            // the window draws the UI's textures by id
            WindowRunner::TrackTexture(texture);
            info.texture.id = texture->Id();
            info.texture.width = texture->Width();
            info.texture.height = texture->Height();
        }
        info.rect = sprite.TextureRect();
        info.border = sprite.border;
        info.pivot = sprite.NormalizedPivot();
        info.pixels_per_unit = sprite.PixelsPerUnit();
        return info;
    });
    Sprites::SetLoader([](std::string_view name) -> std::shared_ptr<Sprite> {
        // one sprite per picture for the run; a scene change does not reload icons
        static std::map<std::string, std::weak_ptr<Sprite>, std::less<>> loaded;
        // Entries are weak, so a sprite is shared only while someone still holds it; once it is
        // released, lock gives null and the picture is loaded again.
        if (const auto it = loaded.find(name); it != loaded.end()) {
            if (auto sprite = it->second.lock()) {
                return sprite;
            }
        }
        // The name comes without its extension: "sword" looks for "sword.png". Failures are not
        // cached, so a later call searches again.
        const auto file = Resources::Locate(std::string(name) + ".png");
        if (!file) {
            return nullptr;
        }
        auto texture = Texture2D::LoadFromFile(*file);
        if (!texture) {
            return nullptr;
        }
        // The sprite covers the whole picture: a 64 by 32 texture gives Rect(0, 0, 64, 32).
        auto sprite = Sprite::Create(texture, Rect(0, 0, static_cast<float>(texture->Width()),
                                                   static_cast<float>(texture->Height())));
        sprite->name = std::string(name);
        loaded[std::string(name)] = sprite;
        return sprite;
    });
}

} // namespace engine
