#pragma once
// Sprites as the UI sees them. The sprite type is engine/render's (texture.hpp); the UI does not depend on the
// render module, so whoever joins the two (the render module or the application at start-up) tells the UI how to
// read a sprite (its texture, rectangle, border, pivot and pixels per unit) and how to load one by name:
//
//     engine::Sprites::SetResolver([](const engine::Sprite& s) { ...fill a SpriteInfo... });
//     engine::Sprites::SetLoader([](std::string_view name) { return ...load the sprite...; });
//
// A sprite field in scene data is the sprite's name; a name that loads nothing is a warning and no sprite (the
// image then draws in its plain colour).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/data/json.hpp"
#include "engine/ui/draw_data.hpp"

namespace engine {

class Sprite;

struct SpriteInfo
{
    bool valid = false;
    std::string name;
    TextureRef texture;
    // the sprite's rectangle in pixels of the texture, from its bottom-left corner
    Rect rect;
    // left, bottom, right, top in pixels: the parts a sliced image does not stretch
    Vector4 border;
    // normalised pivot (0.5, 0.5 the centre)
    Vector2 pivot{0.5f, 0.5f};
    float pixels_per_unit = 100;

    // The rectangle in texture coordinates (v = 0 at the bottom); the whole texture without one.
    Rect UV() const;
    Vector2 Size() const { return rect.Size(); }
};

class Sprites
{
public:
    using Resolver = std::function<SpriteInfo(const Sprite&)>;
    using Loader = std::function<std::shared_ptr<Sprite>(std::string_view name)>;

    static void SetResolver(Resolver resolver);
    static void SetLoader(Loader loader);
    // What the UI draws for a sprite: invalid for null or when nobody told the UI how to read sprites.
    static SpriteInfo Describe(const Sprite* sprite);
    static SpriteInfo Describe(const std::shared_ptr<Sprite>& sprite) { return Describe(sprite.get()); }
    // A sprite by name; a warning naming it and null when it does not load.
    static std::shared_ptr<Sprite> Load(std::string_view name);
    // The same, naming the place that asked in the warning ("content/Scenes/Hud.json: objects[3]...").
    static std::shared_ptr<Sprite> Load(std::string_view name, std::string_view place);
    static void Reset();
};

// Sprite fields of UI components and game records are written as the sprite's name.
template <> struct JsonCodec<std::shared_ptr<Sprite>>
{
    static void Write(Json& json, const std::shared_ptr<Sprite>& sprite);
    static void Read(const Json& json, std::shared_ptr<Sprite>& sprite, JsonReader& reader);
};

} // namespace engine
