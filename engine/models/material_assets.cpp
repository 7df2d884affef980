/*
 * Turns JSON material records and image files in the resource folder into Material and Texture2D
 * objects. Material loading goes through the resource cache to FromJson, which picks the shader
 * first, then applies properties, keywords, textures and the render queue to the new material.
 * Each texture a record names goes through FindTexture, the same cached path that
 * TextureAssets::Load uses, and its import settings come from a JSON file beside the image. Bad
 * input mostly costs a warning and a fallback: default import settings, the error shader, or a
 * skipped entry.
 */
#include "engine/models/material_assets.hpp"

#include <fstream>
#include <iterator>

#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/models/model.hpp"
#include "engine/render/material.hpp"
#include "engine/render/shader.hpp"
#include "engine/render/texture.hpp"

namespace engine {

namespace {

// The order is the precedence: with both Grass.png and Grass.jpg present, the .png is loaded.
// FindTexture and HasImageFile share this list, so they agree on what counts as an image file.
constexpr const char* kImageExtensions[] = {".png", ".jpg", ".jpeg"};

struct ImportSettings
{
    TextureWrapMode wrap = TextureWrapMode::Repeat;
    FilterMode filter = FilterMode::Trilinear;
    bool mipmaps = true;
};

// Cannot fail: every problem leaves the affected fields at their defaults. The path has no
// extension, so "Textures/Grass" looks for "Textures/Grass.json".
ImportSettings ReadImportSettings(std::string_view path)
{
    ImportSettings settings;
    const auto file = Resources::Locate(std::string(path) + ".json");
    if (!file) {
        return settings;
    }
    Json json;
    std::string error;
    if (!ReadJsonFile(*file, json, &error) || !json.is_object()) {
        // The error text is empty when the file was read but holds something other than an object,
        // such as an array, so that case gets its own message.
        Log::Warning("Textures: " + (error.empty() ? file->string() + ": not an object" : error) +
                     "; the default import settings are used");
        return settings;
    }
    const std::string source = file->string();
    // Gives an empty string for a missing key and for a value that is not a string, so
    // "wrap_mode": 3 keeps the default without a warning, while an unknown word such as "Wrap" is
    // reported.
    const auto name = [&](const char* key) -> std::string {
        const auto it = json.find(key);
        return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (const std::string wrap = name("wrap_mode"); !wrap.empty()) {
        if (wrap == "Repeat") {
            settings.wrap = TextureWrapMode::Repeat;
        } else if (wrap == "Clamp") {
            settings.wrap = TextureWrapMode::Clamp;
        } else if (wrap == "Mirror") {
            settings.wrap = TextureWrapMode::Mirror;
        } else {
            Log::Warning(source + ": wrap_mode: unknown mode '" + wrap + "' (Repeat, Clamp or Mirror)");
        }
    }
    if (const std::string filter = name("filter_mode"); !filter.empty()) {
        if (filter == "Point") {
            settings.filter = FilterMode::Point;
        } else if (filter == "Bilinear") {
            settings.filter = FilterMode::Bilinear;
        } else if (filter == "Trilinear") {
            settings.filter = FilterMode::Trilinear;
        } else {
            Log::Warning(source + ": filter_mode: unknown mode '" + filter + "' (Point, Bilinear or Trilinear)");
        }
    }
    if (const auto it = json.find("mipmaps"); it != json.end()) {
        if (it->is_boolean()) {
            settings.mipmaps = it->get<bool>();
        } else {
            Log::Warning(source + ": mipmaps: expected true or false");
        }
    }
    return settings;
}

// The texture, or null: quietly when there is no image file (the caller says who asked), with an error when the
// file is there but not an image.
std::shared_ptr<Texture2D> FindTexture(std::string_view path)
{
    // The callback keeps only a view of the path, so the caller's string has to outlive the load.
    return Resources::LoadCached<Texture2D>("texture", path, [path]() -> std::shared_ptr<Texture2D> {
        std::optional<std::filesystem::path> file;
        for (const char* extension : kImageExtensions) {
            // Assigns and tests in one step: the first hit ends the loop, and the optional stays
            // empty if no extension matches.
            if ((file = Resources::Locate(std::string(path) + extension))) {
                break;
            }
        }
        if (!file) {
            return nullptr;
        }
        std::ifstream in(*file, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Read before the texture is made because mipmaps is a constructor argument; wrap and
        // filter are set on it afterwards.
        const ImportSettings settings = ReadImportSettings(path);
        auto texture = std::make_shared<Texture2D>(0, 0, TextureFormat::RGBA32, settings.mipmaps);
        if (!texture->LoadImage(bytes, file->string())) {
            return nullptr;
        }
        texture->name = file->stem().string();
        texture->wrap_mode = settings.wrap;
        texture->filter_mode = settings.filter;
        return texture;
    });
}

// Tells apart the two reasons FindTexture returns null: no file at all, or a file that would not
// decode. Callers use it to report only the first, since the second has already been logged.
bool HasImageFile(std::string_view path)
{
    for (const char* extension : kImageExtensions) {
        if (Resources::Exists(std::string(path) + extension)) {
            return true;
        }
    }
    return false;
}

// A property value: a number, a colour {r, g, b, a} or a vector {x, y, z, w}.
void SetProperty(Material& material, const std::string& name, const Json& value, const std::string& source)
{
    // The shader is dereferenced unchecked, so the material must already have one; FromJson makes
    // sure of it by falling back to the error shader.
    const Shader* shader = material.GetShader();
    const ShaderPropertyDesc* declared = shader->FindProperty(PropertyToId(name));
    if (value.is_number()) {
        // Only a whole number on a property declared Int is set as an int. A 2 for a Float or
        // undeclared property, or a 2.5 for an Int one, goes through SetFloat.
        if (declared != nullptr && declared->type == ShaderPropertyType::Int && value.is_number_integer()) {
            material.SetInt(name, value.get<int>());
        } else {
            material.SetFloat(name, value.get<float>());
        }
        return;
    }
    if (value.is_object()) {
        // The reader collects errors while the codec runs, and the two scopes place them under
        // "properties" and this property's name; they are logged as warnings below, after the
        // value has been set.
        JsonReader reader(source);
        const JsonReader::Scope properties(reader, "properties");
        const JsonReader::Scope scope(reader, name);
        // One colour key is enough to choose a colour, so {"x": 1, "a": 0} is read as a colour,
        // while {"x": 1} or {} is read as a vector.
        if (value.contains("r") || value.contains("g") || value.contains("b") || value.contains("a")) {
            Color color = Color::white;
            JsonCodec<Color>::Read(value, color, reader);
            material.SetColor(name, color);
        } else {
            Vector4 vector;
            JsonCodec<Vector4>::Read(value, vector, reader);
            material.SetVector(name, vector);
        }
        for (const auto& e : reader.Errors()) {
            Log::Warning(e);
        }
        return;
    }
    Log::Warning(source + ": properties." + name + ": expected a number, a colour or a vector");
}

} // namespace

std::shared_ptr<Material> MaterialAssets::FromJson(const Json& record, std::string_view source_view)
{
    const std::string source(source_view);
    if (!record.is_object()) {
        Log::Warning(source + ": a material record is an object; drawn with the error shader");
        return std::make_shared<Material>(Shader::ErrorShader());
    }
    std::string shader_name;
    if (const auto it = record.find("shader"); it != record.end() && it->is_string()) {
        shader_name = it->get<std::string>();
    }
    Shader* shader = Shader::TryFind(shader_name);
    if (shader == nullptr) {
        Log::Warning(source + ": unknown shader '" + shader_name + "'; drawn with the error shader");
    }
    // The rest of the record is still applied when the error shader stands in. The shader has to
    // be settled here because SetProperty asks it for the declared types.
    auto material = std::make_shared<Material>(shader != nullptr ? shader : Shader::ErrorShader());
    if (const auto it = record.find("properties"); it != record.end() && it->is_object()) {
        for (const auto& [name, value] : it->items()) {
            SetProperty(*material, name, value, source);
        }
    }
    if (const auto it = record.find("keywords"); it != record.end() && it->is_array()) {
        for (const Json& keyword : *it) {
            if (keyword.is_string()) {
                material->EnableKeyword(keyword.get<std::string>());
            }
        }
    }
    if (const auto it = record.find("textures"); it != record.end() && it->is_object()) {
        for (const auto& [name, value] : it->items()) {
            if (!value.is_string()) {
                Log::Warning(source + ": textures." + name + ": expected a texture path");
                continue;
            }
            const std::string path = value.get<std::string>();
            auto texture = FindTexture(path);
            if (texture == nullptr) {
                // A file that exists but failed to decode was already reported while loading, so a
                // second message is avoided. Either way only this texture is skipped and the loop
                // goes on.
                if (!HasImageFile(path)) {
                    Log::Warning(source + ": textures." + name + ": no texture '" + path + "'");
                }
                continue;
            }
            material->SetTexture(name, std::move(texture));
        }
    }
    // Without an integer here the material's queue is left untouched; 2000.0 is a float in JSON
    // and does not count.
    if (const auto it = record.find("render_queue"); it != record.end() && it->is_number_integer()) {
        material->SetRenderQueue(it->get<int>());
    }
    return material;
}

std::shared_ptr<Material> MaterialAssets::Load(std::string_view path)
{
    // A '#' marks a material inside a model, which is handed to Models before this cache is
    // consulted.
    if (path.find('#') != std::string_view::npos) {
        return Models::LoadMaterial(path);
    }
    return Resources::LoadCached<Material>("material", path, [path]() -> std::shared_ptr<Material> {
        const auto file = Resources::Locate(std::string(path) + ".json");
        if (!file) {
            return nullptr;
        }
        Json json;
        std::string error;
        if (!ReadJsonFile(*file, json, &error)) {
            Log::Error("Materials: " + error);
            return nullptr;
        }
        // FromJson never returns null, so the result is used unchecked; a file holding valid JSON
        // that is not an object still yields a material, on the error shader.
        auto material = FromJson(json, file->string());
        // For "Materials/Wood" the name becomes "Wood", while resource_path keeps the whole path
        // as requested.
        material->name = file->stem().string();
        material->resource_path = std::string(path);
        return material;
    });
}

std::shared_ptr<Texture2D> TextureAssets::Load(std::string_view path)
{
    auto texture = FindTexture(path);
    // Missing files are logged as an error here, whereas FromJson gives a warning that names the
    // record and property; FindTexture stays quiet so that each caller can word its own message.
    if (texture == nullptr && !HasImageFile(path)) {
        Log::Error("Textures: no image file for '" + std::string(path) + "' (.png, .jpg or .jpeg) in " +
                   Resources::ResourceFolder().string());
    }
    return texture;
}

} // namespace engine
