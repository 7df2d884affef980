#pragma once
// Material records and textures in the resource folder, cached by path.
//
// A material record, content/Resources/Materials/Wood.json:
//     {"shader": "Standard",
//      "properties": {"_Color": {"r":1,"g":1,"b":1,"a":1}, "_Glossiness": 0.2, "_MainTex_ST":
//      {"x":1,"y":1,"z":0,"w":0}}, "keywords": ["_NORMALMAP"], "textures": {"_MainTex": "Textures/Wood"},
//      "render_queue": 2000}
// A property is a number (a float, or an int where the shader declares an int), a colour {r, g, b, a} or a vector
// {x, y, z, w}. An unknown shader gives the error shader and one warning; a texture that does not load is a warning
// and the property keeps the shader's default.
//
// A texture "Textures/Grass" is content/Resources/Textures/Grass.png (or .jpg, .jpeg). Optional import settings
// beside it, Textures/Grass.json: {"wrap_mode": "Repeat"|"Clamp"|"Mirror", "filter_mode": "Point"|"Bilinear"|
// "Trilinear", "mipmaps": true}; the defaults are Repeat, Trilinear and mipmaps.

#include <memory>
#include <string_view>

#include "engine/data/json.hpp"

namespace engine {

class Material;
class Texture2D;

class MaterialAssets
{
public:
    // A material record by path, or a model's material ("Models/Town/Saloon#Glass"); null with a message when
    // neither loads.
    static std::shared_ptr<Material> Load(std::string_view path);
    // A material from a record's JSON; source names the record in messages. Never null (a record that is not an
    // object gives a material on the error shader, with a warning).
    static std::shared_ptr<Material> FromJson(const Json& record, std::string_view source);
};

class TextureAssets
{
public:
    // A texture by path, cached; null with an error naming the file when it is missing or not an image.
    static std::shared_ptr<Texture2D> Load(std::string_view path);
};

} // namespace engine
