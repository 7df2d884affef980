// The glTF reader: tinygltf parses the file (the system's library, built against the system's JSON and stb), and
// everything it hands over is checked here before it is read, since tinygltf leaves many indices and ranges
// unchecked.

#include <tiny_gltf.h>

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include "engine/core/log.hpp"
#include "engine/models/model.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/shader.hpp"
#include "engine/render/texture.hpp"

namespace engine {

namespace {

// Each constant is the four characters read as a little-endian number, the way ReadU32 reads them:
// 'g' is 0x67 and ends up in the lowest byte.
constexpr std::uint32_t kGlbMagic = 0x46546C67;    // "glTF"
constexpr std::uint32_t kChunkJson = 0x4E4F534A;   // "JSON"
constexpr std::uint32_t kChunkBinary = 0x004E4942; // "BIN\0"
// Magic, version and total length, four bytes each. A chunk header is the chunk's length followed
// by its type, also four bytes each.
constexpr std::size_t kGlbHeader = 12;
constexpr std::size_t kChunkHeader = 8;

// Given to materials whose alphaMode is BLEND.
constexpr int kQueueTransparent = 3000;
// 8192 x 8192: larger embedded pictures are refused rather than decoded
constexpr std::size_t kMaxImagePixels = std::size_t{8192} * 8192;

// Builds the value byte by byte, lowest byte first, so neither the host's byte order nor the
// alignment of p matters. The caller must know that four bytes are there.
std::uint32_t ReadU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The binary container: header, a JSON chunk and an optional binary chunk, all inside the bytes.
bool CheckContainer(std::span<const std::uint8_t> bytes, std::string& error)
{
    if (bytes.size() < kGlbHeader) {
        error = "the file is too short to be a glTF binary (" + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    if (ReadU32(bytes.data()) != kGlbMagic) {
        error = "not a glTF binary file (no \"glTF\" header)";
        return false;
    }
    if (ReadU32(bytes.data() + 4) != 2) {
        error = "glTF binary version " + std::to_string(ReadU32(bytes.data() + 4)) + " (2 is read)";
        return false;
    }
    // The length the header claims, not the size of the span, bounds the checks below. Extra bytes
    // after it are tolerated; a claim larger than the data is not.
    const std::size_t length = ReadU32(bytes.data() + 8);
    if (length > bytes.size()) {
        error = "the file is truncated (" + std::to_string(bytes.size()) + " of " + std::to_string(length) + " bytes)";
        return false;
    }
    // Makes the reads at offsets 12 and 16 valid and keeps the subtraction in the JSON check from
    // wrapping below zero.
    if (length < kGlbHeader + kChunkHeader) {
        error = "the file has no JSON chunk";
        return false;
    }
    const std::size_t json_length = ReadU32(bytes.data() + kGlbHeader);
    if (ReadU32(bytes.data() + kGlbHeader + 4) != kChunkJson) {
        error = "the first chunk is not JSON";
        return false;
    }
    // Compares against what is left instead of adding to json_length. With a length of 100, the
    // JSON chunk may hold at most 100 - 12 - 8 = 80 bytes.
    if (json_length == 0 || json_length > length - kGlbHeader - kChunkHeader) {
        error = "the JSON chunk runs past the end of the file";
        return false;
    }
    // Cannot exceed length after the check above, so the subtractions from length below do not
    // wrap. With length 100 and 60 bytes of JSON it is 80, leaving 20 bytes: a chunk header and up
    // to 12 bytes of binary data.
    const std::size_t binary_at = kGlbHeader + kChunkHeader + json_length;
    // Fewer than eight remaining bytes cannot hold a chunk header and count as no binary chunk. A
    // following chunk of another type is not checked.
    if (length - binary_at >= kChunkHeader) {
        const std::size_t binary_length = ReadU32(bytes.data() + binary_at);
        if (ReadU32(bytes.data() + binary_at + 4) == kChunkBinary &&
            binary_length > length - binary_at - kChunkHeader) {
            error = "the binary chunk runs past the end of the file";
            return false;
        }
    }
    return true;
}

// Images are decoded later from checked bytes; tinygltf only hands over data: URI contents here.
bool KeepImageBytes(tinygltf::Image* image, const int, std::string*, std::string*, int, int, const unsigned char* bytes,
                    int size, void*)
{
    // A picture in a buffer view is left where it is, and TextureAt finds it through the view.
    // Only pictures without a view need their bytes kept, and image->image then holds the encoded
    // file, not pixels.
    if (image->bufferView < 0 && bytes != nullptr && size > 0) {
        image->image.assign(bytes, bytes + size);
    }
    image->as_is = true;
    // Success is reported even when nothing was kept. TextureAt reports an unreadable picture
    // later, and only if a material uses it.
    return true;
}

// A model reads nothing outside its own file.
bool NoFileExists(const std::string&, void*)
{
    return false;
}
std::string SamePath(const std::string& path, void*)
{
    // Paths pass through unexpanded, since the other callbacks open no file.
    return path;
}
bool NoFileRead(std::vector<unsigned char>*, std::string* error, const std::string& path, void*)
{
    // The text is appended, so a message tinygltf has already begun is kept.
    if (error != nullptr) {
        *error += "refers to another file ('" + path + "')";
    }
    return false;
}
bool NoFileWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*)
{
    return false;
}

// Size in bytes of one component. Zero marks a type the reader does not handle; Read compares the
// type with the caller's list before it uses the size.
int ComponentSize(int component_type)
{
    switch (component_type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return 2;
    case TINYGLTF_COMPONENT_TYPE_INT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
        return 4;
    default:
        return 0;
    }
}

// Numbers per element. The smaller matrix types give 0 along with everything unknown, as no caller
// of Read asks for them.
int ComponentCount(int type)
{
    switch (type) {
    case TINYGLTF_TYPE_SCALAR:
        return 1;
    case TINYGLTF_TYPE_VEC2:
        return 2;
    case TINYGLTF_TYPE_VEC3:
        return 3;
    case TINYGLTF_TYPE_VEC4:
        return 4;
    case TINYGLTF_TYPE_MAT4:
        return 16;
    default:
        return 0;
    }
}

// The elements of one accessor, once checked to lie inside their buffer.
struct Elements
{
    // Points into the parsed file's buffer and owns nothing, so it is valid only while the
    // tinygltf model lives and its buffers are unchanged.
    const std::uint8_t* data = nullptr;
    std::size_t count = 0;
    // Bytes from the start of one element to the start of the next. It is larger than the element
    // itself when attributes are interleaved.
    std::size_t stride = 0;
    int component_type = 0;
    int components = 0;
    // Integer components stand for fractions, 0..1 unsigned or -1..1 signed. Float applies this;
    // UInt ignores it.
    bool normalized = false;

    // One component as a float. Nothing is checked here: i must be below count and c below
    // components, which Read has shown to lie inside the buffer. With a stride of 16 and float
    // components, element 2, component 1 is at byte 2 * 16 + 1 * 4 = 36.
    float Float(std::size_t i, int c) const
    {
        const std::uint8_t* p = data + i * stride + static_cast<std::size_t>(c * ComponentSize(component_type));
        switch (component_type) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float v;
            // Copied rather than read through a cast pointer, because the offsets and stride come
            // from the file and need not be aligned for the type.
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return normalized ? static_cast<float>(*p) / 255.0f : static_cast<float>(*p);
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            const auto v = static_cast<float>(static_cast<std::int8_t>(*p));
            // The signed range has one more negative value than positive ones: -128 / 127 is about
            // -1.008, and the clamp brings it back to -1. The 16-bit case below does the same for
            // -32768.
            return normalized ? std::max(v / 127.0f, -1.0f) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t v;
            std::memcpy(&v, p, sizeof v);
            return normalized ? static_cast<float>(v) / 65535.0f : static_cast<float>(v);
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            std::int16_t v;
            std::memcpy(&v, p, sizeof v);
            return normalized ? std::max(static_cast<float>(v) / 32767.0f, -1.0f) : static_cast<float>(v);
        }
        default:
            return 0.0f;
        }
    }

    // One component as an unsigned integer, for indices and joint numbers. The addressing and the
    // preconditions are those of Float. Signed and float components give 0, so callers must list
    // only unsigned types when they call Read.
    std::uint32_t UInt(std::size_t i, int c) const
    {
        const std::uint8_t* p = data + i * stride + static_cast<std::size_t>(c * ComponentSize(component_type));
        switch (component_type) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return *p;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            std::uint32_t v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        default:
            return 0;
        }
    }
};

// Takes a point or direction from glTF's handedness to the engine's. Positions, normals and node
// translations must all go through it, or they would no longer fit the matrices from MirrorX.
Vector3 FlipX(const Vector3& v)
{
    return {-v.x, v.y, v.z};
}

// glTF (right-handed) to engine (left-handed): conjugation by the mirror of x.
Matrix4x4 MirrorX(const Matrix4x4& m)
{
    Matrix4x4 out = m;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Negates the entries in row 0 or column 0 but not the one in both, where the two sign
            // changes cancel. A translation of x = 5 at (0, 3) becomes -5, while a scale at (0, 0)
            // keeps its sign.
            if ((r == 0) != (c == 0)) {
                out(r, c) = -m(r, c);
            }
        }
    }
    return out;
}

bool Finite(float v)
{
    return std::isfinite(v);
}
bool Finite(const Vector3& v)
{
    return Finite(v.x) && Finite(v.y) && Finite(v.z);
}

} // namespace

// Fills a Model from a parsed glTF file. Build runs the stages in order, and each stage checks the
// indices it follows before using them. The first failure is kept in error and ends the build;
// since some helpers return null or an empty result both for failure and for "nothing there",
// callers look at error to tell the two apart. Output nodes, skins and materials keep the glTF
// numbering, so an index from the file can be used on either side once checked.
struct ModelBuilder
{
    // Both are references, so the parsed file and the model must outlive the builder.
    const tinygltf::Model& g;
    Model& out;
    // Also the failure flag: empty means nothing has gone wrong so far.
    std::string error;
    // Finished textures by glTF texture index, so materials that name the same texture share one
    // object.
    std::vector<std::shared_ptr<Texture2D>> textures;
    // Set once a texture has been tried. It separates "not looked at yet" from "looked at and
    // null", which the null pointer alone cannot do.
    std::vector<bool> textures_made;
    std::shared_ptr<Material> default_material;

    // Keeps the first message, as later ones are often consequences of it. It returns false so
    // that a check can fail with "return Fail(...)"; helpers that do not return bool call it and
    // then return an empty value.
    bool Fail(std::string what)
    {
        if (error.empty()) {
            error = std::move(what);
        }
        return false;
    }

    // Checks that accessor index exists, has one of the types and component types, and lies inside its buffer.
    bool Read(int index, const std::string& what, std::initializer_list<int> types,
              std::initializer_list<int> component_types, Elements& elements)
    {
        // The sign is tested before the cast, since a negative index would turn into a huge
        // unsigned one.
        if (index < 0 || static_cast<std::size_t>(index) >= g.accessors.size()) {
            return Fail(what + " names accessor " + std::to_string(index) + ", which does not exist");
        }
        const tinygltf::Accessor& a = g.accessors[static_cast<std::size_t>(index)];
        const std::string name = "accessor " + std::to_string(index) + " (" + what + ")";
        // A sparse accessor replaces some elements with values stored elsewhere. Reading just its
        // base data would give wrong values, so it is refused.
        if (a.sparse.isSparse) {
            return Fail(name + " is sparse, which is not read");
        }
        // This check and the next must come before the sizes are computed. The types callers list
        // all have a non-zero size, so the stride, which is divided by below, cannot be zero.
        if (std::find(types.begin(), types.end(), a.type) == types.end()) {
            return Fail(name + " has the wrong type");
        }
        if (std::find(component_types.begin(), component_types.end(), a.componentType) == component_types.end()) {
            return Fail(name + " has the wrong component type");
        }
        if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= g.bufferViews.size()) {
            return Fail(name + " names buffer view " + std::to_string(a.bufferView) + ", which does not exist");
        }
        const tinygltf::BufferView& view = g.bufferViews[static_cast<std::size_t>(a.bufferView)];
        if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= g.buffers.size()) {
            return Fail("buffer view " + std::to_string(a.bufferView) + " names buffer " + std::to_string(view.buffer) +
                        ", which does not exist");
        }
        const std::vector<unsigned char>& buffer = g.buffers[static_cast<std::size_t>(view.buffer)].data;
        // Written as a subtraction after the offset has been checked, because byteOffset +
        // byteLength could wrap around with values from a file.
        if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset) {
            return Fail("buffer view " + std::to_string(a.bufferView) + " lies outside buffer " +
                        std::to_string(view.buffer));
        }
        const std::size_t element =
            static_cast<std::size_t>(ComponentSize(a.componentType)) * static_cast<std::size_t>(ComponentCount(a.type));
        // A stride of zero means the elements are packed without gaps.
        const std::size_t stride = view.byteStride != 0 ? view.byteStride : element;
        if (stride < element) {
            return Fail("buffer view " + std::to_string(a.bufferView) + " has a stride shorter than " + name +
                        "'s elements");
        }
        if (a.count > 0) {
            // The last element needs only its own size, not a full stride, and dividing avoids
            // overflow in count * stride. With a view of 100 bytes, offset 4, elements of 12 and
            // stride 16, (100 - 4 - 12) / 16 = 5, so six elements fit: the last starts at 84 and
            // ends at 96.
            if (a.byteOffset > view.byteLength || view.byteLength - a.byteOffset < element ||
                (a.count - 1) > (view.byteLength - a.byteOffset - element) / stride) {
                return Fail(name + " reads past the end of buffer view " + std::to_string(a.bufferView));
            }
        }
        elements.data = buffer.data() + view.byteOffset + a.byteOffset;
        elements.count = a.count;
        elements.stride = stride;
        elements.component_type = a.componentType;
        elements.components = ComponentCount(a.type);
        elements.normalized = a.normalized;
        return true;
    }

    // The order matters. Skins take joint names from the finished nodes, and meshes need the
    // nodes, whose mesh and skin indices are checked by then, and the material list. The && stops
    // at the first stage that fails.
    bool Build() { return ReadMaterials() && ReadNodes() && ReadSkins() && ReadMeshes(); }

    // textures
    std::shared_ptr<Texture2D> TextureAt(int index, const std::string& what)
    {
        // A negative index is how tinygltf marks a texture that is not given, so this is null
        // without an error.
        if (index < 0) {
            return nullptr;
        }
        if (static_cast<std::size_t>(index) >= g.textures.size()) {
            Fail(what + " names texture " + std::to_string(index) + ", which does not exist");
            return nullptr;
        }
        const std::size_t i = static_cast<std::size_t>(index);
        if (textures_made[i]) {
            return textures[i];
        }
        // Marked before the work starts, so each early return below is remembered as null and the
        // picture is not tried again.
        textures_made[i] = true;
        const tinygltf::Texture& t = g.textures[i];
        if (t.source < 0) {
            return nullptr;
        }
        if (static_cast<std::size_t>(t.source) >= g.images.size()) {
            Fail("texture " + std::to_string(index) + " names image " + std::to_string(t.source) +
                 ", which does not exist");
            return nullptr;
        }
        const tinygltf::Image& image = g.images[static_cast<std::size_t>(t.source)];
        const std::string image_name = "image " + std::to_string(t.source);
        std::span<const std::uint8_t> bytes;
        if (image.bufferView >= 0) {
            if (static_cast<std::size_t>(image.bufferView) >= g.bufferViews.size()) {
                Fail(image_name + " names buffer view " + std::to_string(image.bufferView) + ", which does not exist");
                return nullptr;
            }
            const tinygltf::BufferView& view = g.bufferViews[static_cast<std::size_t>(image.bufferView)];
            if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= g.buffers.size()) {
                Fail("buffer view " + std::to_string(image.bufferView) + " names a buffer that does not exist");
                return nullptr;
            }
            const auto& buffer = g.buffers[static_cast<std::size_t>(view.buffer)].data;
            if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset) {
                Fail("buffer view " + std::to_string(image.bufferView) + " of " + image_name +
                     " lies outside its buffer");
                return nullptr;
            }
            bytes = std::span<const std::uint8_t>(buffer.data() + view.byteOffset, view.byteLength);
        } else {
            // Empty when KeepImageBytes stored nothing, for instance for a picture in another
            // file. The readable test below then refuses it.
            bytes = std::span<const std::uint8_t>(image.image.data(), image.image.size());
        }
        int w = 0;
        int h = 0;
        int channels = 0;
        // the header's size is checked before any pixel is decoded
        const bool readable =
            !bytes.empty() && bytes.size() <= static_cast<std::size_t>(std::numeric_limits<int>::max()) &&
            stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels) != 0 && w > 0 &&
            h > 0 && static_cast<std::size_t>(w) * static_cast<std::size_t>(h) <= kMaxImagePixels;
        // Asks for four components whatever the picture has, so the loop below can step by 4. The
        // variable channels still receives the picture's own count, which picks the texture format
        // further down.
        stbi_uc* pixels =
            readable ? stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4)
                     : nullptr;
        if (pixels == nullptr) {
            Fail(image_name + " is not a readable image inside the file");
            return nullptr;
        }
        // image rows run from the top; texture rows from the bottom
        std::vector<Color32> rows(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y) {
            // With h = 4, texture row 0 comes from image row 3 and row 3 from image row 0.
            // BuildMesh turns the v coordinate over to match, so the two must change together.
            const stbi_uc* row = pixels + static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) * 4;
            for (int x = 0; x < w; ++x) {
                const stbi_uc* p = row + static_cast<std::size_t>(x) * 4;
                rows[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                    Color32(p[0], p[1], p[2], p[3]);
            }
        }
        stbi_image_free(pixels);
        // sampling: repeat, trilinear and mipmaps unless the sampler says otherwise
        TextureWrapMode wrap = TextureWrapMode::Repeat;
        // Stays trilinear for the minification filters that blend between mipmap levels and for an
        // unset filter, which all reach the default case.
        FilterMode filter = FilterMode::Trilinear;
        bool mipmaps = true;
        if (t.sampler >= 0 && static_cast<std::size_t>(t.sampler) < g.samplers.size()) {
            const tinygltf::Sampler& s = g.samplers[static_cast<std::size_t>(t.sampler)];
            if (s.wrapS == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE) {
                wrap = TextureWrapMode::Clamp;
            } else if (s.wrapS == TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT) {
                wrap = TextureWrapMode::Mirror;
            }
            switch (s.minFilter) {
            case TINYGLTF_TEXTURE_FILTER_NEAREST:
                filter = FilterMode::Point;
                // Filters without a mipmap part sample the full-size picture only, so no smaller
                // levels are requested.
                mipmaps = false;
                break;
            case TINYGLTF_TEXTURE_FILTER_LINEAR:
                filter = FilterMode::Bilinear;
                mipmaps = false;
                break;
            case TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST:
                filter = FilterMode::Point;
                break;
            case TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_NEAREST:
                filter = FilterMode::Bilinear;
                break;
            default:
                break;
            }
            // Comes after the switch because nearest magnification overrides whatever the
            // minification filter chose. The mipmap choice is left as it was.
            if (s.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST) {
                filter = FilterMode::Point;
            }
        } else if (t.sampler >= 0) {
            Fail("texture " + std::to_string(index) + " names sampler " + std::to_string(t.sampler) +
                 ", which does not exist");
            return nullptr;
        }
        auto texture =
            std::make_shared<Texture2D>(w, h, channels == 3 ? TextureFormat::RGB24 : TextureFormat::RGBA32, mipmaps);
        texture->SetPixels32(std::move(rows));
        texture->Apply();
        texture->name = image.name.empty() ? image_name : image.name;
        texture->wrap_mode = wrap;
        texture->filter_mode = filter;
        textures[i] = texture;
        return texture;
    }

    // materials
    bool ReadMaterials()
    {
        // Sized up front because TextureAt indexes both lists directly and does not grow them.
        textures.assign(g.textures.size(), nullptr);
        textures_made.assign(g.textures.size(), false);
        Shader* standard = Shader::Find("Standard");
        for (std::size_t i = 0; i < g.materials.size(); ++i) {
            const tinygltf::Material& gm = g.materials[i];
            auto m = std::make_shared<Material>(standard);
            m->name = gm.name.empty() ? std::to_string(i) : gm.name;
            m->resource_path = out.path_ + "#" + m->name;
            const std::string what = "material " + std::to_string(i);
            const auto& pbr = gm.pbrMetallicRoughness;
            if (pbr.baseColorFactor.size() == 4) {
                m->SetColor("_Color", Color(static_cast<float>(pbr.baseColorFactor[0]),
                                            static_cast<float>(pbr.baseColorFactor[1]),
                                            static_cast<float>(pbr.baseColorFactor[2]),
                                            static_cast<float>(pbr.baseColorFactor[3])));
            }
            m->SetFloat("_Metallic", Mathf::Clamp01(static_cast<float>(pbr.metallicFactor)));
            // Glossiness is the opposite of roughness: a roughness of 0.25 becomes 0.75. Clamping
            // first keeps the result within 0..1.
            m->SetFloat("_Glossiness", 1.0f - Mathf::Clamp01(static_cast<float>(pbr.roughnessFactor)));
            // Null covers both "no texture" and "failed", so the slot is simply skipped here and
            // the error test at the end of the loop tells the two apart.
            if (auto t = TextureAt(pbr.baseColorTexture.index, what)) {
                m->SetTexture("_MainTex", t);
            }
            if (auto t = TextureAt(gm.normalTexture.index, what)) {
                m->SetTexture("_BumpMap", t);
                m->SetFloat("_BumpScale", static_cast<float>(gm.normalTexture.scale));
                m->EnableKeyword("_NORMALMAP");
            }
            // In glTF the emissive texture is multiplied by this factor. With a black factor
            // nothing would glow, so the texture is not even decoded.
            if (gm.emissiveFactor.size() == 3 &&
                (gm.emissiveFactor[0] > 0 || gm.emissiveFactor[1] > 0 || gm.emissiveFactor[2] > 0)) {
                m->SetColor("_EmissionColor",
                            Color(static_cast<float>(gm.emissiveFactor[0]), static_cast<float>(gm.emissiveFactor[1]),
                                  static_cast<float>(gm.emissiveFactor[2])));
                m->EnableKeyword("_EMISSION");
                if (auto t = TextureAt(gm.emissiveTexture.index, what)) {
                    m->SetTexture("_EmissionMap", t);
                }
            }
            if (gm.alphaMode == "MASK") {
                m->EnableKeyword("_ALPHATEST_ON");
                m->SetFloat("_Cutoff", static_cast<float>(gm.alphaCutoff));
            } else if (gm.alphaMode == "BLEND") {
                m->EnableKeyword("_ALPHABLEND_ON");
                m->SetRenderQueue(kQueueTransparent);
            }
            // Catches failures from the TextureAt calls above before the material joins the list.
            if (!error.empty()) {
                return false;
            }
            // Appended in file order, one for each glTF material, so a primitive's material index
            // can be used directly on this list.
            out.materials_.push_back(std::move(m));
        }
        return true;
    }

    // Made on first use and then shared by the primitives that name no material. It is not added
    // to the model's material list, whose positions must match the file's indices.
    std::shared_ptr<Material> DefaultMaterial()
    {
        if (!default_material) {
            default_material = std::make_shared<Material>(Shader::Find("Standard"));
            default_material->name = "Default";
        }
        return default_material;
    }

    // nodes
    bool ReadNodes()
    {
        const std::size_t count = g.nodes.size();
        // All nodes exist before any is filled in, so the second pass can set the parent of a
        // child that comes later in the file.
        out.nodes_.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const tinygltf::Node& gn = g.nodes[i];
            ModelNode& node = out.nodes_[i];
            const std::string what = "node " + std::to_string(i);
            node.name = gn.name.empty() ? "Node " + std::to_string(i) : gn.name;
            // Negative means the node has no mesh; the same holds for skins. ReadMeshes and
            // BuildMesh rely on these two checks and index without repeating them.
            if (gn.mesh >= 0 && static_cast<std::size_t>(gn.mesh) >= g.meshes.size()) {
                return Fail(what + " names mesh " + std::to_string(gn.mesh) + ", which does not exist");
            }
            if (gn.skin >= 0 && static_cast<std::size_t>(gn.skin) >= g.skins.size()) {
                return Fail(what + " names skin " + std::to_string(gn.skin) + ", which does not exist");
            }
            if (gn.matrix.size() == 16) {
                Matrix4x4 m;
                for (int c = 0; c < 4; ++c) {
                    for (int r = 0; r < 4; ++r) {
                        // glTF stores matrices column by column, so row r of column c is at c * 4
                        // + r; the translation sits at 12, 13 and 14.
                        m(r, c) = static_cast<float>(gn.matrix[static_cast<std::size_t>(c * 4 + r)]);
                    }
                }
                // Mirrored before it is split up, so position, rotation and scale all come out in
                // the engine's handedness.
                m = MirrorX(m);
                node.position = m.GetPosition();
                node.rotation = m.Rotation();
                node.scale = m.LossyScale();
            } else {
                if (gn.translation.size() == 3) {
                    node.position =
                        FlipX(Vector3(static_cast<float>(gn.translation[0]), static_cast<float>(gn.translation[1]),
                                      static_cast<float>(gn.translation[2])));
                }
                if (gn.rotation.size() == 4) {
                    // Mirroring x keeps turns about the x axis and reverses those about y and z,
                    // hence the two minus signs. This is the quaternion form of what MirrorX does
                    // to a rotation matrix.
                    node.rotation = Quaternion(static_cast<float>(gn.rotation[0]), -static_cast<float>(gn.rotation[1]),
                                               -static_cast<float>(gn.rotation[2]), static_cast<float>(gn.rotation[3]));
                }
                // Scale factors act along the axes and do not change under the mirror. Parts
                // missing from the file keep ModelNode's defaults.
                if (gn.scale.size() == 3) {
                    node.scale = Vector3(static_cast<float>(gn.scale[0]), static_cast<float>(gn.scale[1]),
                                         static_cast<float>(gn.scale[2]));
                }
            }
            const Quaternion& q = node.rotation;
            // Tests the converted floats, so it covers both the matrix and the separate values,
            // including anything that went wrong while the matrix was split up.
            if (!Finite(node.position) || !Finite(node.scale) || !Finite(q.x) || !Finite(q.y) || !Finite(q.z) ||
                !Finite(q.w)) {
                return Fail(what + " has a pose that is not finite");
            }
            for (const int child : gn.children) {
                if (child < 0 || static_cast<std::size_t>(child) >= count || static_cast<std::size_t>(child) == i) {
                    return Fail(what + " names child " + std::to_string(child) + ", which is not another node");
                }
            }
        }
        // A separate pass, because by now the child indices of all nodes are known to be valid.
        // Both directions of the link are written here and so agree with each other.
        for (std::size_t i = 0; i < count; ++i) {
            for (const int child : g.nodes[i].children) {
                ModelNode& c = out.nodes_[static_cast<std::size_t>(child)];
                // A parent that is already set means the child was listed before. A node that
                // lists the same child twice ends here as well.
                if (c.parent >= 0) {
                    return Fail("node " + std::to_string(child) + " is the child of two nodes");
                }
                c.parent = static_cast<int>(i);
                out.nodes_[i].children.push_back(child);
            }
        }
        // with one parent each, a loop is a walk up that never reaches a root
        for (std::size_t i = 0; i < count; ++i) {
            int at = static_cast<int>(i);
            std::size_t steps = 0;
            // A walk to the root takes at most count steps. With three nodes in a chain, the
            // deepest reaches -1 after 3; a walk still on a node after count + 1 steps must be
            // going round in circles.
            while (at >= 0 && steps <= count) {
                at = out.nodes_[static_cast<std::size_t>(at)].parent;
                ++steps;
            }
            if (at >= 0) {
                return Fail("the node tree has a loop through node " + std::to_string(i));
            }
        }
        return true;
    }

    // skins
    bool ReadSkins()
    {
        // Skins are appended in file order, so a node's skin index is also the index into skins_.
        for (std::size_t i = 0; i < g.skins.size(); ++i) {
            const tinygltf::Skin& gs = g.skins[i];
            ModelSkin skin;
            skin.name = gs.name;
            const std::string what = "skin " + std::to_string(i);
            if (gs.joints.empty()) {
                return Fail(what + " has no joints");
            }
            for (const int joint : gs.joints) {
                if (joint < 0 || static_cast<std::size_t>(joint) >= out.nodes_.size()) {
                    return Fail(what + " names joint node " + std::to_string(joint) + ", which does not exist");
                }
                // Joint order is kept as in the file: vertices name their joints by position in
                // this list, and BindPoses returns its matrices in the same order.
                skin.joints.push_back(joint);
                skin.joint_names.push_back(out.nodes_[static_cast<std::size_t>(joint)].name);
            }
            if (gs.skeleton >= 0 && static_cast<std::size_t>(gs.skeleton) >= out.nodes_.size()) {
                return Fail(what + " names skeleton node " + std::to_string(gs.skeleton) + ", which does not exist");
            }
            // Stays negative when the file names no skeleton root.
            skin.skeleton = gs.skeleton;
            out.skins_.push_back(std::move(skin));
        }
        return true;
    }

    // The inverse bind matrices of one skin, one for each joint in joint order. An empty result
    // means failure, with the reason in error.
    std::vector<Matrix4x4> BindPoses(int skin_index)
    {
        const tinygltf::Skin& gs = g.skins[static_cast<std::size_t>(skin_index)];
        std::vector<Matrix4x4> poses(gs.joints.size(), Matrix4x4::identity);
        // The matrices are optional in glTF, and identity is what their absence stands for.
        if (gs.inverseBindMatrices < 0) {
            return poses;
        }
        Elements e;
        if (!Read(gs.inverseBindMatrices, "skin " + std::to_string(skin_index) + " inverse bind matrices",
                  {TINYGLTF_TYPE_MAT4}, {TINYGLTF_COMPONENT_TYPE_FLOAT}, e)) {
            return {};
        }
        // More matrices than joints are accepted and the surplus is not read; fewer would leave
        // joints without one.
        if (e.count < gs.joints.size()) {
            Fail("skin " + std::to_string(skin_index) + " has " + std::to_string(e.count) +
                 " inverse bind matrices for " + std::to_string(gs.joints.size()) + " joints");
            return {};
        }
        for (std::size_t j = 0; j < gs.joints.size(); ++j) {
            Matrix4x4 m;
            for (int c = 0; c < 4; ++c) {
                for (int r = 0; r < 4; ++r) {
                    const float v = e.Float(j, c * 4 + r);
                    if (!Finite(v)) {
                        Fail("skin " + std::to_string(skin_index) + " has an inverse bind matrix that is not finite");
                        return {};
                    }
                    m(r, c) = v;
                }
            }
            // The vertices are mirrored as well, so the matrix has to be changed to map mirrored
            // vertices to mirrored joint space.
            poses[j] = MirrorX(m);
        }
        return poses;
    }

    // meshes: one per glTF mesh and skin that some node uses
    bool ReadMeshes()
    {
        // Keyed by mesh and skin together, because the bind poses are stored in the mesh and
        // depend on the skin. Nodes using (0, -1), (0, -1) and (0, 1) get entries 0, 0 and 1.
        std::map<std::pair<int, int>, int> made;
        for (std::size_t n = 0; n < out.nodes_.size(); ++n) {
            const tinygltf::Node& gn = g.nodes[n];
            if (gn.mesh < 0) {
                continue;
            }
            const std::pair<int, int> key(gn.mesh, gn.skin);
            auto it = made.find(key);
            if (it == made.end()) {
                ModelMesh entry;
                // The first node to use the pair lends its name, which names the mesh if the file
                // does not. Meshes that no node uses are not built, so errors in them go
                // unreported.
                if (!BuildMesh(gn.mesh, gn.skin, out.nodes_[n].name, entry)) {
                    return false;
                }
                out.meshes_.push_back(std::move(entry));
                it = made.emplace(key, static_cast<int>(out.meshes_.size()) - 1).first;
            }
            out.nodes_[n].mesh = it->second;
            out.nodes_[n].skin = gn.skin;
        }
        // Gives physics_meshes_ one slot for each mesh, under the same index.
        out.physics_meshes_.resize(out.meshes_.size());
        return true;
    }

    // Joins all primitives of a glTF mesh into one set of vertex streams, with one submesh for
    // each primitive. While the loop runs, each stream is brought to the same length as positions
    // after every primitive, with defaults where a primitive lacks an attribute; otherwise one
    // primitive's values would land on another's vertices. Only streams that some primitive
    // brought are given to the mesh.
    bool BuildMesh(int mesh_index, int skin_index, const std::string& node_name, ModelMesh& entry)
    {
        const tinygltf::Mesh& gm = g.meshes[static_cast<std::size_t>(mesh_index)];
        const std::string mesh_name = "mesh " + std::to_string(mesh_index);
        // The limit that joint numbers in the vertices are checked against; 0 without a skin,
        // where joints are not read at all.
        const std::size_t joint_count =
            skin_index >= 0 ? g.skins[static_cast<std::size_t>(skin_index)].joints.size() : 0;

        std::vector<Vector3> positions;
        std::vector<Vector3> normals;
        std::vector<Vector4> tangents;
        std::vector<Vector2> uv0;
        std::vector<Vector2> uv1;
        std::vector<Color> colors;
        std::vector<BoneWeight> weights;
        struct Part
        {
            std::vector<std::uint32_t> indices;
            MeshTopology topology;
        };
        std::vector<Part> parts;
        // which streams some primitive brought; the others are filled with defaults
        bool has_normals = false, has_tangents = false, has_uv0 = false, has_uv1 = false, has_colors = false,
             has_weights = false;

        for (std::size_t p = 0; p < gm.primitives.size(); ++p) {
            const tinygltf::Primitive& prim = gm.primitives[p];
            const std::string what = mesh_name + " primitive " + std::to_string(p);
            MeshTopology topology = MeshTopology::Triangles;
            switch (prim.mode) {
            // tinygltf leaves -1 when the file gives no mode, and glTF's default is triangles.
            case -1:
            case TINYGLTF_MODE_TRIANGLES:
                break;
            case TINYGLTF_MODE_LINE:
                topology = MeshTopology::Lines;
                break;
            case TINYGLTF_MODE_POINTS:
                topology = MeshTopology::Points;
                break;
            default:
                // Strips, fans and line loops end here; they would have to be unrolled into
                // separate triangles or lines first.
                return Fail(what + " has mode " + std::to_string(prim.mode) +
                            " (triangles, lines and points are read)");
            }
            const auto attribute = [&prim](const char* name) {
                const auto it = prim.attributes.find(name);
                return it == prim.attributes.end() ? -1 : it->second;
            };
            Elements pos;
            if (attribute("POSITION") < 0) {
                return Fail(what + " has no POSITION");
            }
            if (!Read(attribute("POSITION"), what + " POSITION", {TINYGLTF_TYPE_VEC3}, {TINYGLTF_COMPONENT_TYPE_FLOAT},
                      pos)) {
                return false;
            }
            // Number of vertices from earlier primitives. The file's indices count from 0 within
            // each primitive, so this is added to them further down.
            const std::size_t first = positions.size();
            const std::size_t count = pos.count;
            // Keeps the later narrowing to 32-bit indices from losing bits.
            if (first + count > std::numeric_limits<std::uint32_t>::max()) {
                return Fail(what + " brings too many vertices");
            }
            for (std::size_t i = 0; i < count; ++i) {
                const Vector3 v(pos.Float(i, 0), pos.Float(i, 1), pos.Float(i, 2));
                if (!Finite(v)) {
                    return Fail(what + " has a position that is not finite");
                }
                positions.push_back(FlipX(v));
            }
            // Reads an attribute that may be missing. It returns false both when it is absent and
            // when it is faulty; only the second sets error, which is tested after the streams are
            // read, so a broken attribute is not mistaken for a missing one.
            const auto optional = [&](const char* name, std::initializer_list<int> types,
                                      std::initializer_list<int> components, Elements& e) {
                const int index = attribute(name);
                if (index < 0) {
                    return false;
                }
                if (!Read(index, what + " " + name, types, components, e)) {
                    return false;
                }
                // A shorter stream would be read past its end by the loops below, which run over
                // the number of positions.
                if (e.count != count) {
                    Fail(what + " " + name + " has " + std::to_string(e.count) + " elements for " +
                         std::to_string(count) + " vertices");
                    return false;
                }
                return true;
            };
            // The component types allowed for texture coordinates, colours and weights. Float
            // scales the integer ones when the accessor says they are normalized.
            const std::initializer_list<int> unorm = {TINYGLTF_COMPONENT_TYPE_FLOAT,
                                                      TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                                                      TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT};
            Elements e;
            normals.resize(first, Vector3::zero);
            if (optional("NORMAL", {TINYGLTF_TYPE_VEC3}, {TINYGLTF_COMPONENT_TYPE_FLOAT}, e)) {
                has_normals = true;
                for (std::size_t i = 0; i < count; ++i) {
                    normals.push_back(FlipX(Vector3(e.Float(i, 0), e.Float(i, 1), e.Float(i, 2))));
                }
            }
            // Fills the normals of a primitive that brought none and changes nothing for one that
            // did. The other streams end their step in the same way.
            normals.resize(first + count, Vector3::zero);
            tangents.resize(first, Vector4(1, 0, 0, 1));
            if (optional("TANGENT", {TINYGLTF_TYPE_VEC4}, {TINYGLTF_COMPONENT_TYPE_FLOAT}, e)) {
                has_tangents = true;
                for (std::size_t i = 0; i < count; ++i) {
                    // the mirror turns the bitangent's sign over as well
                    tangents.emplace_back(-e.Float(i, 0), e.Float(i, 1), e.Float(i, 2),
                                          e.Float(i, 3) < 0 ? 1.0f : -1.0f);
                }
            }
            tangents.resize(first + count, Vector4(1, 0, 0, 1));
            for (int set = 0; set < 2; ++set) {
                auto& uv = set == 0 ? uv0 : uv1;
                uv.resize(first, Vector2::zero);
                if (optional(set == 0 ? "TEXCOORD_0" : "TEXCOORD_1", {TINYGLTF_TYPE_VEC2}, unorm, e)) {
                    (set == 0 ? has_uv0 : has_uv1) = true;
                    for (std::size_t i = 0; i < count; ++i) {
                        // Texture rows were stored from the bottom up, so v is turned over to
                        // match: the top edge, v = 0 in glTF, becomes 1.
                        uv.emplace_back(e.Float(i, 0), 1.0f - e.Float(i, 1));
                    }
                }
                uv.resize(first + count, Vector2::zero);
            }
            colors.resize(first, Color::white);
            if (optional("COLOR_0", {TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4}, unorm, e)) {
                has_colors = true;
                for (std::size_t i = 0; i < count; ++i) {
                    // A three-component colour has no alpha and counts as opaque. Testing
                    // components also avoids reading a fourth value that belongs to the next
                    // element.
                    colors.emplace_back(e.Float(i, 0), e.Float(i, 1), e.Float(i, 2),
                                        e.components == 4 ? e.Float(i, 3) : 1.0f);
                }
            }
            colors.resize(first + count, Color::white);
            weights.resize(first, BoneWeight{1, 0, 0, 0, 0, 0, 0, 0});
            // Without a skin there are no joints to refer to, so joint and weight attributes are
            // ignored even if the file has them.
            if (skin_index >= 0) {
                Elements joints;
                Elements w;
                const bool has_joints =
                    optional("JOINTS_0", {TINYGLTF_TYPE_VEC4},
                             {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT}, joints);
                const bool has_w = has_joints && optional("WEIGHTS_0", {TINYGLTF_TYPE_VEC4}, unorm, w);
                // Must come before the comparison below: once read errors are ruled out,
                // has_joints says exactly whether JOINTS_0 is present.
                if (!error.empty()) {
                    return false;
                }
                if (has_joints != (attribute("WEIGHTS_0") >= 0)) {
                    return Fail(what + " has JOINTS_0 or WEIGHTS_0 without the other");
                }
                if (has_w) {
                    has_weights = true;
                    for (std::size_t i = 0; i < count; ++i) {
                        int bone[4];
                        float weight[4];
                        float sum = 0;
                        for (int k = 0; k < 4; ++k) {
                            const std::uint32_t j = joints.UInt(i, k);
                            weight[k] = w.Float(i, k);
                            // Negative weights could make the sum zero or too small, and dividing
                            // by it would then give wild values.
                            if (!Finite(weight[k]) || weight[k] < 0) {
                                return Fail(what + " has a weight that is negative or not finite");
                            }
                            // Unused slots may hold any joint number, so one outside the skin is
                            // an error only if it carries weight. Otherwise it is replaced by
                            // joint 0 to keep the stored index in range.
                            if (j >= joint_count) {
                                if (weight[k] > 0) {
                                    return Fail(what + " names joint " + std::to_string(j) + " outside the skin's " +
                                                std::to_string(joint_count) + " joints");
                                }
                                weight[k] = 0;
                            }
                            bone[k] = j < joint_count ? static_cast<int>(j) : 0;
                            sum += weight[k];
                        }
                        BoneWeight bw;
                        // Scales the weights to add up to 1, since files may be slightly off
                        // through rounding: 0.5, 0.25, 0, 0 sums to 0.75 and becomes about 0.667
                        // and 0.333.
                        if (sum > 0) {
                            bw = BoneWeight{weight[0] / sum, weight[1] / sum, weight[2] / sum, weight[3] / sum,
                                            bone[0],         bone[1],         bone[2],         bone[3]};
                        } else {
                            // With no weight at all there is nothing to scale, so the vertex
                            // follows its first joint completely.
                            bw = BoneWeight{1, 0, 0, 0, bone[0], 0, 0, 0};
                        }
                        weights.push_back(bw);
                    }
                }
            }
            weights.resize(first + count, BoneWeight{1, 0, 0, 0, 0, 0, 0, 0});
            // Picks up what the optional reads reported. Until here a faulty stream was treated
            // like a missing one.
            if (!error.empty()) {
                return false;
            }

            Part part;
            part.topology = topology;
            if (prim.indices >= 0) {
                Elements idx;
                if (!Read(prim.indices, what + " indices", {TINYGLTF_TYPE_SCALAR},
                          {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                           TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                          idx)) {
                    return false;
                }
                part.indices.reserve(idx.count);
                for (std::size_t i = 0; i < idx.count; ++i) {
                    const std::uint32_t v = idx.UInt(i, 0);
                    // Checked against this primitive's own vertex count before the shift;
                    // afterwards a bad index could quietly point into another primitive.
                    if (v >= count) {
                        return Fail(what + " has index " + std::to_string(v) + " outside its " + std::to_string(count) +
                                    " vertices");
                    }
                    // With 100 vertices from earlier primitives, index 5 becomes 105.
                    part.indices.push_back(static_cast<std::uint32_t>(first) + v);
                }
            } else {
                // Without indices the vertices are used in the order they are stored, so a plain
                // running list does the same job.
                for (std::size_t i = 0; i < count; ++i) {
                    part.indices.push_back(static_cast<std::uint32_t>(first + i));
                }
            }
            const std::size_t per = topology == MeshTopology::Triangles ? 3 : topology == MeshTopology::Lines ? 2 : 1;
            // For points per is 1 and the remainder is 0, so the message needs words for triangles
            // and lines only.
            if (part.indices.size() % per != 0) {
                return Fail(what + " has " + std::to_string(part.indices.size()) + " indices, not whole " +
                            (per == 3 ? "triangles" : "lines"));
            }
            if (topology == MeshTopology::Triangles) {
                // counter-clockwise fronts become clockwise ones
                for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
                    // Mirroring x turns each triangle's winding round, and the engine takes the
                    // opposite winding as the front. Swapping the last two corners, 0 1 2 to 0 2
                    // 1, changes the order without moving the first.
                    std::swap(part.indices[i + 1], part.indices[i + 2]);
                }
            }
            parts.push_back(std::move(part));
        }

        auto mesh = std::make_shared<Mesh>(gm.name.empty() ? node_name : gm.name);
        mesh->resource_path = out.path_ + "#" + node_name;
        // Above this count 16-bit indices cannot reach all vertices. The format is chosen before
        // SetIndices is called.
        if (positions.size() > static_cast<std::size_t>(Mesh::kMax16BitVertices)) {
            mesh->SetIndexFormat(IndexFormat::UInt32);
        }
        // Taken before positions is moved into the mesh, after which its size can no longer be
        // relied on.
        const std::size_t vertex_count = positions.size();
        mesh->SetVertices(std::move(positions));
        if (has_normals) {
            mesh->SetNormals(std::move(normals));
        }
        if (has_tangents) {
            mesh->SetTangents(std::move(tangents));
        }
        if (has_uv0) {
            mesh->SetUV(std::move(uv0));
        }
        if (has_uv1) {
            mesh->SetUV2(std::move(uv1));
        }
        if (has_colors) {
            mesh->SetColors(std::move(colors));
        }
        if (skin_index >= 0) {
            std::vector<Matrix4x4> poses = BindPoses(skin_index);
            // The test is on error rather than on an empty list, as BindPoses reports its failures
            // there.
            if (!error.empty()) {
                return false;
            }
            mesh->SetBindPoses(std::move(poses));
            // A skinned mesh whose primitives bring no weights still gets its bind poses, but no
            // weight stream.
            if (has_weights) {
                mesh->SetBoneWeights(std::move(weights));
            }
        }
        // Set first, so that the submesh numbers used in the loop exist.
        mesh->SetSubMeshCount(static_cast<int>(parts.size()));
        for (std::size_t p = 0; p < parts.size(); ++p) {
            if (!mesh->SetIndices(parts[p].indices, parts[p].topology, static_cast<int>(p), false)) {
                return Fail(mesh_name + " primitive " + std::to_string(p) + " was refused by the mesh");
            }
        }
        // An empty mesh has no extent to compute. It runs once, after all submeshes are in place.
        if (vertex_count > 0) {
            mesh->RecalculateBounds();
        }
        entry.mesh = std::move(mesh);
        entry.skin = skin_index;
        // Adds exactly one material for each primitive, in the same order as the submeshes, so
        // submesh p is drawn with materials[p].
        for (const auto& prim : gm.primitives) {
            if (prim.material >= 0 && static_cast<std::size_t>(prim.material) >= out.materials_.size()) {
                return Fail(mesh_name + " names material " + std::to_string(prim.material) + ", which does not exist");
            }
            entry.materials.push_back(prim.material >= 0 ? out.materials_[static_cast<std::size_t>(prim.material)]
                                                         : DefaultMaterial());
        }
        return true;
    }
};

// Works in three steps: check the container, let tinygltf parse it, then build the model from the
// result. On failure it returns null and, if error is given, stores one message there. The path is
// used to label the model and its parts; nothing is opened through it.
std::shared_ptr<Model> Model::Read(std::span<const std::uint8_t> bytes, std::string_view path, std::string* error)
{
    std::string problem;
    // Runs before tinygltf sees the bytes, so the chunk lengths in the headers are known to fit
    // the data by then.
    if (!CheckContainer(bytes, problem)) {
        if (error != nullptr) {
            *error = problem;
        }
        return nullptr;
    }
    // Owns the buffers that Elements points into, so it has to live until the build is done. The
    // finished model keeps its own copies and does not depend on it afterwards.
    tinygltf::Model parsed;
    std::string gltf_error;
    std::string gltf_warning;
    bool ok = false;
    try {
        tinygltf::TinyGLTF loader;
        // Both hooks have to be set before the load call: the first keeps tinygltf from decoding
        // pictures, the second cuts it off from the file system.
        loader.SetImageLoader(KeepImageBytes, nullptr);
        loader.SetFsCallbacks(tinygltf::FsCallbacks{NoFileExists, SamePath, NoFileRead, NoFileWrite, nullptr});
        ok = loader.LoadBinaryFromMemory(&parsed, &gltf_error, &gltf_warning, bytes.data(),
                                         static_cast<unsigned int>(bytes.size()), "");
    } catch (const std::exception& e) {
        // An exception from parsing is turned into an ordinary failure, so callers see null and a
        // message instead.
        gltf_error = e.what();
        ok = false;
    }
    if (!ok) {
        if (error != nullptr) {
            // tinygltf ends its lines with newlines; one line reads better in the log
            std::string text = gltf_error.empty() ? "not a readable glTF file" : gltf_error;
            std::replace(text.begin(), text.end(), '\n', ' ');
            // The newlines have just become spaces, so this removes what the last ones left at the
            // end.
            while (!text.empty() && text.back() == ' ') {
                text.pop_back();
            }
            *error = text;
        }
        return nullptr;
    }
    auto model = std::make_shared<Model>();
    model->path_ = std::string(path);
    // The values follow the order of ModelBuilder's members, so reordering those means changing
    // this line too.
    ModelBuilder builder{parsed, *model, {}, {}, {}, nullptr};
    if (!builder.Build()) {
        if (error != nullptr) {
            *error = builder.error;
        }
        // The half-filled model is released here, so a caller gets either a complete model or
        // none.
        return nullptr;
    }
    return model;
}

} // namespace engine
