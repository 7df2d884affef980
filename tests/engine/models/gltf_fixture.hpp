/*
 * Builds glTF models in memory and turns them into .glb bytes, and takes such bytes apart for
 * tests that need damaged ones. GltfBuilder packs data into one buffer through View, Accessor and
 * Floats, each of which returns an index that later glTF objects refer to, and Glb serialises the
 * result. SkinnedCrate uses it to assemble the shared test model. GlbParts::Split and Join go from
 * bytes to editable JSON and binary and back. The order in which views, accessors and nodes are
 * created is part of the contract, because tests address them by number.
 */
#pragma once
// Small glTF models for the model tests, built in memory with tinygltf and written as .glb bytes by its writer.
//
// SkinnedCrate(): nodes Root -> {Body, Hips -> Spine}; Body has mesh "Crate" with two primitives (a quad of
// 4 vertices with 16-bit indices and material "Wood", a triangle of 3 vertices with 32-bit indices and material
// "Glass"), skinned to joints [Hips, Spine] (the quad to Hips, the triangle to Spine). Hips sits at glTF x = 1.
// "Glass" has an embedded 2 x 2 PNG as its normal texture.

#include <stb_image_write.h>
#include <tiny_gltf.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace kvtest {

// Holds a model under construction. Tests may edit the public model directly between calls to Glb,
// which leaves it unchanged and can be called again.
class GltfBuilder
{
public:
    GltfBuilder()
    {
        model.asset.version = "2.0";
        // View writes into buffers[0], so that buffer has to exist before anything is added.
        model.buffers.emplace_back();
    }

    tinygltf::Model model;

    // Appends bytes to the buffer as a view of their own (4-byte aligned); returns the view's index.
    int View(const void* data, std::size_t size)
    {
        auto& bytes = model.buffers[0].data;
        // Padding goes in before the offset is recorded and belongs to no view. After 73 bytes,
        // for example, three zeros are added and the next view starts at 76.
        while (bytes.size() % 4 != 0) {
            bytes.push_back(0);
        }
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = bytes.size();
        view.byteLength = size;
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
        model.bufferViews.push_back(view);
        return static_cast<int>(model.bufferViews.size()) - 1;
    }

    // Stores the values in a new view and describes them with a new accessor. The count is in
    // elements, not in T values: 16 joint bytes of type VEC4 are 4 elements. Nothing here compares
    // component_type or count with T and the vector's size, so the caller has to keep them in
    // step.
    template <class T>
    int Accessor(const std::vector<T>& values, int type, int component_type, std::size_t count, bool normalized = false)
    {
        tinygltf::Accessor a;
        a.bufferView = View(values.data(), values.size() * sizeof(T));
        a.componentType = component_type;
        a.type = type;
        a.count = count;
        a.normalized = normalized;
        model.accessors.push_back(a);
        return static_cast<int>(model.accessors.size()) - 1;
    }

    // Derives the element count from the number of floats, so 12 floats with 3 components make 4
    // elements. components must be nonzero and agree with type; a remainder is dropped by the
    // division.
    int Floats(const std::vector<float>& values, int type, int components)
    {
        return Accessor(values, type, TINYGLTF_COMPONENT_TYPE_FLOAT,
                        values.size() / static_cast<std::size_t>(components));
    }

    // An empty translation leaves the node at its parent's origin. The result is an index rather
    // than a reference, since adding another node can move the ones already in the vector.
    int Node(const std::string& name, std::vector<double> translation = {})
    {
        tinygltf::Node n;
        n.name = name;
        n.translation = std::move(translation);
        model.nodes.push_back(n);
        return static_cast<int>(model.nodes.size()) - 1;
    }

    std::vector<std::uint8_t> Glb() const
    {
        std::ostringstream out;
        tinygltf::TinyGLTF writer;
        // The two flags turn pretty printing off and binary output on, so the buffer ends up
        // inside the .glb itself.
        writer.WriteGltfSceneToStream(&model, out, false, true);
        const std::string text = out.str();
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }
};

// a 2 x 2 PNG: red, green, blue and white
inline std::vector<std::uint8_t> TinyPng()
{
    const unsigned char pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::vector<std::uint8_t> bytes;
    // The writer hands its output to the callback, which appends to the vector passed as context.
    // The arguments after it are width 2, height 2, 4 channels and a row stride of 2 * 4 = 8
    // bytes.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<std::vector<std::uint8_t>*>(context);
            out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &bytes, 2, 2, 4, pixels, 8);
    return bytes;
}

inline GltfBuilder SkinnedCrate()
{
    GltfBuilder b;
    auto& m = b.model;
    // Creation order fixes the node numbers: Root 0, Body 1, Hips 2, Spine 3. Tests edit nodes by
    // these numbers.
    const int root = b.Node("Root");
    const int body = b.Node("Body");
    const int hips = b.Node("Hips", {1, 0, 0});
    const int spine = b.Node("Spine", {0, 1, 0});
    m.nodes[static_cast<std::size_t>(root)].children = {body, hips};
    m.nodes[static_cast<std::size_t>(hips)].children = {spine};

    tinygltf::Material wood;
    wood.name = "Wood";
    wood.pbrMetallicRoughness.baseColorFactor = {0.5, 0.25, 0.125, 1};
    wood.pbrMetallicRoughness.metallicFactor = 0.25;
    wood.pbrMetallicRoughness.roughnessFactor = 0.75;
    m.materials.push_back(wood);
    tinygltf::Material glass;
    glass.name = "Glass";
    glass.pbrMetallicRoughness.baseColorFactor = {0.2, 0.4, 0.6, 0.5};
    glass.alphaMode = "BLEND";
    const std::vector<std::uint8_t> png = TinyPng();
    tinygltf::Image image;
    image.name = "Bumps";
    image.mimeType = "image/png";
    // The image takes buffer view 0 because it is stored before any accessor. From here on
    // accessor k lies in view k + 1, a relation the bad input tests rely on when they patch bytes.
    image.bufferView = b.View(png.data(), png.size());
    m.images.push_back(image);
    tinygltf::Texture texture;
    texture.source = 0;
    m.textures.push_back(texture);
    // Glass leads to texture 0, which leads to image 0. The index has to be set before glass is
    // pushed, because the vector stores a copy.
    glass.normalTexture.index = 0;
    m.materials.push_back(glass);

    tinygltf::Mesh mesh;
    mesh.name = "Crate";
    {
        tinygltf::Primitive quad;
        quad.mode = TINYGLTF_MODE_TRIANGLES;
        quad.material = 0;
        // These statements also number the accessors: 0 to 5 for the quad here, 6 to 11 for the
        // triangle. Reordering them changes what the tests edit.
        quad.attributes["POSITION"] = b.Floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, TINYGLTF_TYPE_VEC3, 3);
        quad.attributes["NORMAL"] = b.Floats({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, TINYGLTF_TYPE_VEC3, 3);
        quad.attributes["TEXCOORD_0"] = b.Floats({0, 0, 1, 0, 1, 1, 0, 1}, TINYGLTF_TYPE_VEC2, 2);
        // Joint values index skin.joints, not the model's nodes, so 0 means Hips. The quad stores
        // them as bytes and the triangle as 16-bit values, which puts both widths in one file.
        quad.attributes["JOINTS_0"] =
            b.Accessor(std::vector<std::uint8_t>(16, 0), TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, 4);
        quad.attributes["WEIGHTS_0"] =
            b.Floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, TINYGLTF_TYPE_VEC4, 4);
        quad.indices = b.Accessor(std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}, TINYGLTF_TYPE_SCALAR,
                                  TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, 6);
        mesh.primitives.push_back(quad);
    }
    {
        tinygltf::Primitive triangle;
        triangle.mode = TINYGLTF_MODE_TRIANGLES;
        triangle.material = 1;
        triangle.attributes["POSITION"] = b.Floats({0, 0, 1, 1, 0, 1, 0, 1, 1}, TINYGLTF_TYPE_VEC3, 3);
        triangle.attributes["NORMAL"] = b.Floats({0, 0, 1, 0, 0, 1, 0, 0, 1}, TINYGLTF_TYPE_VEC3, 3);
        triangle.attributes["TEXCOORD_0"] = b.Floats({0, 0, 1, 0, 0, 1}, TINYGLTF_TYPE_VEC2, 2);
        triangle.attributes["JOINTS_0"] = b.Accessor(std::vector<std::uint16_t>{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
                                                     TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, 3);
        triangle.attributes["WEIGHTS_0"] = b.Floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, TINYGLTF_TYPE_VEC4, 4);
        triangle.indices = b.Accessor(std::vector<std::uint32_t>{0, 1, 2}, TINYGLTF_TYPE_SCALAR,
                                      TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, 3);
        mesh.primitives.push_back(triangle);
    }
    // The mesh is copied into the model, so both primitives must already be in it.
    m.meshes.push_back(mesh);
    m.nodes[static_cast<std::size_t>(body)].mesh = 0;
    m.nodes[static_cast<std::size_t>(body)].skin = 0;

    tinygltf::Skin skin;
    skin.name = "Skeleton";
    skin.joints = {hips, spine};
    skin.skeleton = hips;
    // inverse bind matrices, column-major: the inverses of the joints' rest poses (Hips at x = 1, Spine at (1, 1, 0))
    std::vector<float> ibm = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0,  0, 1,
                              1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
    // 32 floats make two MAT4 elements, one per joint and in the order of skin.joints. This is
    // accessor 12.
    skin.inverseBindMatrices = b.Accessor(ibm, TINYGLTF_TYPE_MAT4, TINYGLTF_COMPONENT_TYPE_FLOAT, 2);
    m.skins.push_back(skin);

    tinygltf::Scene scene;
    scene.nodes = {root};
    m.scenes.push_back(scene);
    m.defaultScene = 0;
    return b;
}

// A .glb taken apart into its JSON and binary chunk, and put together again (for mutations of the JSON).
struct GlbParts
{
    nlohmann::json json;
    std::vector<std::uint8_t> binary;

    // Expects a well-formed .glb and checks neither magic nor chunk types. The JSON length is at
    // byte 12 and its text at byte 20; with 1000 bytes of JSON the binary chunk's header starts at
    // 1020 and its data at 1028. A file that ends after the JSON gives an empty binary.
    static GlbParts Split(const std::vector<std::uint8_t>& glb)
    {
        const auto u32 = [&glb](std::size_t at) {
            std::uint32_t v;
            // Copies the bytes because the offset need not suit a direct 32-bit read.
            std::memcpy(&v, glb.data() + at, 4);
            return v;
        };
        GlbParts parts;
        const std::uint32_t json_length = u32(12);
        parts.json = nlohmann::json::parse(glb.begin() + 20, glb.begin() + 20 + json_length);
        const std::size_t binary_at = 20 + json_length;
        if (binary_at + 8 <= glb.size()) {
            const std::uint32_t binary_length = u32(binary_at);
            parts.binary.assign(glb.begin() + static_cast<long>(binary_at) + 8,
                                glb.begin() + static_cast<long>(binary_at + 8 + binary_length));
        }
        return parts;
    }

    // Writes both chunks with freshly computed lengths, so edits may make the JSON longer or
    // shorter. Lengths inside the JSON, such as those of buffers and views, stay as they were
    // edited.
    std::vector<std::uint8_t> Join() const
    {
        std::string text = json.dump();
        // Chunks have to end on a 4-byte boundary. Spaces are harmless after JSON text, while the
        // binary is filled up with zeros.
        while (text.size() % 4 != 0) {
            text.push_back(' ');
        }
        std::vector<std::uint8_t> bin = binary;
        while (bin.size() % 4 != 0) {
            bin.push_back(0);
        }
        std::vector<std::uint8_t> out;
        const auto put = [&out](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) {
                // Lowest byte first, as the format requires: 0x01020304 goes out as 04 03 02 01.
                out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
            }
        };
        // Counted after padding: 12 bytes of text and 8 of binary give 12 + 8 + 12 + 8 + 8 = 48.
        // Without binary data its chunk header is left out too.
        const std::uint32_t total =
            static_cast<std::uint32_t>(12 + 8 + text.size() + (bin.empty() ? 0 : 8 + bin.size()));
        put(0x46546C67);
        put(2);
        put(total);
        put(static_cast<std::uint32_t>(text.size()));
        put(0x4E4F534A);
        out.insert(out.end(), text.begin(), text.end());
        if (!bin.empty()) {
            put(static_cast<std::uint32_t>(bin.size()));
            put(0x004E4942);
            out.insert(out.end(), bin.begin(), bin.end());
        }
        return out;
    }
};

} // namespace kvtest
