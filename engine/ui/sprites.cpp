/*
 * Keeps the two callbacks through which the UI reads and loads sprites, and turns sprite fields to
 * and from JSON with them. Writing asks the resolver for the sprite's name; reading hands that
 * name to the loader. Until a loader is set, each load gives null and a warning.
 */
#include "engine/ui/sprites.hpp"

#include "engine/core/log.hpp"

namespace engine {

namespace {

struct SpriteHooks
{
    Sprites::Resolver resolver;
    Sprites::Loader loader;
};

// The local static is built on the first call, so callbacks can be set during static
// initialisation in whatever order.
SpriteHooks& Hooks()
{
    static SpriteHooks hooks;
    return hooks;
}

} // namespace

Rect SpriteInfo::UV() const
{
    // The check also keeps the divisions below away from zero. A 64x32 rectangle at (128, 0) of a
    // 256x128 texture gives {0.5, 0, 0.25, 0.25}.
    if (texture.width <= 0 || texture.height <= 0 || rect.width <= 0 || rect.height <= 0) {
        return {0, 0, 1, 1};
    }
    const float w = static_cast<float>(texture.width);
    const float h = static_cast<float>(texture.height);
    return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

void Sprites::SetResolver(Resolver resolver)
{
    Hooks().resolver = std::move(resolver);
}

void Sprites::SetLoader(Loader loader)
{
    Hooks().loader = std::move(loader);
}

SpriteInfo Sprites::Describe(const Sprite* sprite)
{
    if (sprite == nullptr || !Hooks().resolver) {
        return {};
    }
    SpriteInfo info = Hooks().resolver(*sprite);
    // Set here, whatever the resolver put in the field.
    info.valid = true;
    if (info.pixels_per_unit <= 0) {
        info.pixels_per_unit = 100;
    }
    return info;
}

std::shared_ptr<Sprite> Sprites::Load(std::string_view name)
{
    return Load(name, {});
}

std::shared_ptr<Sprite> Sprites::Load(std::string_view name, std::string_view place)
{
    std::shared_ptr<Sprite> sprite;
    if (Hooks().loader) {
        sprite = Hooks().loader(name);
    }
    // A missing loader and a loader that found nothing end in the same warning.
    if (!sprite) {
        const std::string where = place.empty() ? std::string("Sprites") : std::string(place);
        Log::Warning(where + ": no sprite '" + std::string(name) + "'; drawn without one");
    }
    return sprite;
}

void Sprites::Reset()
{
    Hooks() = SpriteHooks{};
}

void JsonCodec<std::shared_ptr<Sprite>>::Write(Json& json, const std::shared_ptr<Sprite>& sprite)
{
    const SpriteInfo info = Sprites::Describe(sprite.get());
    json = info.valid ? Json(info.name) : Json();
}

void JsonCodec<std::shared_ptr<Sprite>>::Read(const Json& json, std::shared_ptr<Sprite>& sprite, JsonReader& reader)
{
    if (json.is_null()) {
        sprite = nullptr;
        return;
    }
    if (!json.is_string()) {
        // A value of the wrong type leaves the field as it was.
        reader.ExpectedError("a sprite name", json);
        return;
    }
    const std::string name = json.get<std::string>();
    const std::string place = reader.Place();
    // An empty name means no sprite and skips the loader, so it gives no warning.
    sprite = name.empty() ? nullptr : Sprites::Load(name, place);
}

} // namespace engine
