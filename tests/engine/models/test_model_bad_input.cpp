/*
 * Gives Model::Read and the Models loader damaged input and checks that it is refused with an
 * error or yields a consistent model. One test makes targeted edits to the crate and looks for a
 * matching message, one changes bytes and numbers in bulk, and one goes through files on disk and
 * counts the logged errors. The first two take the crate's bytes as their starting point and use
 * GlbParts to edit the JSON or binary behind a valid container. Accessor and view numbers in the
 * edits depend on the order in which the fixture creates them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/models/model.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/render.hpp"
#include "tests/engine/models/gltf_fixture.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/temp_dir.hpp"

using namespace engine;

namespace {

class ModelBadInputTest : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        kvtest::EngineTest::SetUp();
        Render::Install();
        previous_root_ = Resources::ContentRoot();
    }
    void TearDown() override
    {
        // The content root is shared by the whole process, so a test that changes it would affect
        // later ones if it were not put back.
        Resources::SetContentRoot(previous_root_);
        kvtest::EngineTest::TearDown();
    }

    std::filesystem::path previous_root_;
};

// What a model that was accepted must hold: every index inside the vertices, every bone inside the bind poses.
void ExpectConsistent(const Model& model)
{
    for (const ModelMesh& entry : model.Meshes()) {
        const Mesh& mesh = *entry.mesh;
        for (int s = 0; s < mesh.SubMeshCount(); ++s) {
            for (const std::uint32_t i : mesh.GetIndices(s)) {
                // An ASSERT leaves only this function. The caller carries on with its next input
                // and the failure stays recorded.
                ASSERT_LT(i, static_cast<std::uint32_t>(mesh.VertexCount()));
            }
        }
        const int bones = static_cast<int>(mesh.BindPoses().size());
        for (const BoneWeight& w : mesh.BoneWeights()) {
            for (const int b : {w.bone_index0, w.bone_index1, w.bone_index2, w.bone_index3}) {
                // A mesh without bind poses has no bones, yet index 0 is still accepted there, as
                // the lower limit of 1 allows.
                ASSERT_TRUE(b >= 0 && b < std::max(bones, 1));
            }
        }
        EXPECT_EQ(entry.materials.size(), static_cast<std::size_t>(mesh.SubMeshCount()));
    }
    for (const ModelNode& node : model.Nodes()) {
        // Compared as signed numbers so that a negative value, standing for no mesh or no parent,
        // passes. Cast to unsigned, -1 would become huge and fail.
        ASSERT_LT(node.mesh, static_cast<int>(model.Meshes().size()));
        ASSERT_LT(node.parent, static_cast<int>(model.Nodes().size()));
    }
}

// offset of buffer view v's bytes inside the binary chunk
std::size_t ViewOffset(const kvtest::GlbParts& parts, int view)
{
    // A writer may leave out an offset of 0, so a missing byteOffset counts as 0. The view itself
    // has to exist, because a const json lookup does not create it.
    return parts.json["bufferViews"][static_cast<std::size_t>(view)].value("byteOffset", std::size_t{0});
}

// Overwrites two bytes in place, so no offset or length changes; at + 2 must lie within the binary
// chunk.
void PutU16(kvtest::GlbParts& parts, std::size_t at, std::uint16_t v)
{
    std::memcpy(&parts.binary[at], &v, 2);
}
void PutFloat(kvtest::GlbParts& parts, std::size_t at, float v)
{
    std::memcpy(&parts.binary[at], &v, 4);
}

TEST_F(ModelBadInputTest, Data_pointing_outside_its_buffers_or_bones_is_refused_with_what_is_wrong)
{
    // accessors of the crate: 0..5 the quad (position, normal, uv, joints, weights, indices), 6..11 the triangle,
    // 12 the inverse bind matrices; buffer view 0 is the image, view k + 1 holds accessor k
    struct Case
    {
        const char* name;
        std::function<void(kvtest::GlbParts&)> edit;
        const char* expected;
    };
    // Each case makes one edit and names text that the error must contain; an empty text asks only
    // that there is some error. The byte patches follow the numbering above: view 6 holds the
    // quad's 16-bit indices, view 10 the triangle's joints and view 11 its weights. So the first
    // index becomes 500 of 4 vertices, and the first joint 7 of 2.
    const std::vector<Case> cases = {
        {"accessor count past its view", [](auto& p) { p.json["accessors"][0]["count"] = 100000; }, "past the end"},
        {"view offset past its buffer", [](auto& p) { p.json["bufferViews"][1]["byteOffset"] = 1 << 30; }, ""},
        {"view length past its buffer", [](auto& p) { p.json["bufferViews"][1]["byteLength"] = 1 << 30; }, ""},
        {"accessor without a view", [](auto& p) { p.json["accessors"][0]["bufferView"] = 99; }, ""},
        {"indices naming no accessor", [](auto& p) { p.json["meshes"][0]["primitives"][0]["indices"] = 99; }, ""},
        {"index outside the vertices", [](auto& p) { PutU16(p, ViewOffset(p, 6), 500); }, "index 500"},
        {"joint outside the skin", [](auto& p) { PutU16(p, ViewOffset(p, 10), 7); }, "joint 7"},
        {"weight not a number",
         [](auto& p) { PutFloat(p, ViewOffset(p, 11), std::numeric_limits<float>::quiet_NaN()); }, "weight"},
        {"skin joint naming no node",
         [](auto& p) {
             // Keeps the number of joints at 2, so the inverse bind matrices still suffice and the
             // missing node is the only thing wrong.
             p.json["skins"][0]["joints"] = {2, 99};
         },
         "joint node 99"},
        {"too few inverse bind matrices", [](auto& p) { p.json["accessors"][12]["count"] = 1; }, "2 joints"},
        {"node tree with a loop",
         [](auto& p) {
             // Hips is a child of Root already; giving it node 0 as a child closes the circle
             // Root, Hips, Root.
             p.json["nodes"][2]["children"] = {3, 0};
         },
         "node"},
        {"node its own child", [](auto& p) { p.json["nodes"][3]["children"] = {3}; }, "child"},
        {"stride shorter than an element", [](auto& p) { p.json["bufferViews"][1]["byteStride"] = 4; }, ""},
        {"positions of the wrong type", [](auto& p) { p.json["accessors"][0]["componentType"] = 5123; }, "type"},
        {"triangle strips", [](auto& p) { p.json["meshes"][0]["primitives"][0]["mode"] = 5; }, "mode 5"},
        {"texture naming no image", [](auto& p) { p.json["textures"][0]["source"] = 9; }, ""},
        {"image naming no view", [](auto& p) { p.json["images"][0]["bufferView"] = 99; }, ""},
        {"node naming no mesh", [](auto& p) { p.json["nodes"][1]["mesh"] = 5; }, ""},
        {"a buffer in another file", [](auto& p) { p.json["buffers"][0]["uri"] = "../../secret.bin"; }, ""},
        {"normals fewer than positions", [](auto& p) { p.json["accessors"][1]["count"] = 3; }, "for 4 vertices"},
    };
    const auto glb = kvtest::SkinnedCrate().Glb();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Split again for each case, so that edits do not add up.
        auto parts = kvtest::GlbParts::Split(glb);
        c.edit(parts);
        std::string error;
        const auto model = Model::Read(parts.Join(), "Models/Crate", &error);
        EXPECT_EQ(model, nullptr);
        EXPECT_FALSE(error.empty());
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    std::string error;
    // Goes through the same Split and Join as the cases above. If this failed, their refusals
    // could come from repacking the file and not from the edits.
    EXPECT_TRUE(Model::Read(kvtest::GlbParts::Split(glb).Join(), "Models/Crate", &error)) << "the unedited file reads";
}

TEST_F(ModelBadInputTest, Mutated_files_are_refused_or_read_whole_never_read_out_of_bounds)
{
    const auto glb = kvtest::SkinnedCrate().Glb();
    int refused = 0;
    int read = 0;
    // Every input ends in one of two ways: null with an error text, or a model that passes
    // ExpectConsistent. Both outcomes are counted for the checks at the end.
    const auto attempt = [&](const std::vector<std::uint8_t>& bytes) {
        std::string error;
        const auto model = Model::Read(bytes, "Models/Fuzz", &error);
        if (model == nullptr) {
            ++refused;
            EXPECT_FALSE(error.empty());
        } else {
            ++read;
            ExpectConsistent(*model);
        }
    };
    // every truncation
    for (std::size_t length = 0; length < glb.size(); length += 3) {
        // Lengths run 0, 3, 6 and so on, so empty input is among them and the full file is not.
        attempt(std::vector<std::uint8_t>(glb.begin(), glb.begin() + static_cast<long>(length)));
    }
    // single and multiple byte changes at deterministic places
    std::uint32_t state = 12345;
    const auto next = [&state] {
        // Unsigned arithmetic wraps, so the sequence is the same on each run and a failing round
        // can be repeated. The low bits of such a generator repeat after few steps, which is why
        // the lowest 8 are dropped before the remainders are taken.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int round = 0; round < 4000; ++round) {
        std::vector<std::uint8_t> bytes = glb;
        // 1, 2, 3 and 4 changes in turn.
        const int changes = 1 + round % 4;
        for (int k = 0; k < changes; ++k) {
            const std::size_t at = next() % bytes.size();
            switch (next() % 4) {
            case 0:
                bytes[at] = static_cast<std::uint8_t>(next());
                break;
            case 1:
                bytes[at] ^= static_cast<std::uint8_t>(1u << (next() % 8));
                break;
            case 2:
                bytes[at] = 0xFF;
                break;
            default:
                // A digit often leaves the JSON readable when it lands in a number, so the change
                // gets past the parser and reaches the checks on values.
                bytes[at] = static_cast<std::uint8_t>('0' + next() % 10);
                break;
            }
        }
        attempt(bytes);
    }
    // numbers in the JSON replaced by large, negative and odd values
    const std::vector<long long> values = {-1, 0, 1, 3, 7, 255, 65535, 65536, 1LL << 31, (1LL << 32) + 1};
    const auto parts = kvtest::GlbParts::Split(glb);
    int field = 0;
    // Declared before it is assigned, because the lambda calls itself through this variable.
    std::function<void(nlohmann::json&, const std::function<void()>&)> walk;
    walk = [&](nlohmann::json& j, const std::function<void()>& retry) {
        if (j.is_number()) {
            const nlohmann::json original = j;
            // The values are handed out in turn over all the numbers in the tree: the first number
            // gets -1, the tenth 2^32 + 1, the eleventh -1 again. The largest one would become 1
            // if cut to 32 bits.
            j = values[static_cast<std::size_t>(field++) % values.size()];
            retry();
            // Restored before moving on, so that each attempt differs from the crate in one number
            // at most.
            j = original;
        } else if (j.is_object() || j.is_array()) {
            for (auto& child : j) {
                walk(child, retry);
            }
        }
    };
    kvtest::GlbParts mutated = parts;
    // The retry joins the whole of mutated, so the walk has to run over that same object's JSON
    // and not over a copy.
    walk(mutated.json, [&] { attempt(mutated.Join()); });
    // Guards against a run that proves nothing: a reader refusing everything, or accepting
    // everything, would fail here.
    EXPECT_GT(refused, 0);
    EXPECT_GT(read, 0);
}

TEST_F(ModelBadInputTest, A_missing_truncated_or_foreign_file_is_one_error_naming_it)
{
    kvtest::TempDir dir;
    const auto glb = kvtest::SkinnedCrate().Glb();
    // Half the file still has its complete header, so it is recognised as glTF and has to be
    // reported as cut short, unlike the text file.
    dir.Write("Resources/Models/Bad/Truncated.glb",
              std::string(glb.begin(), glb.begin() + static_cast<long>(glb.size() / 2)));
    dir.Write("Resources/Models/Bad/Text.glb", "a text file, not a model");
    Resources::SetContentRoot(dir.Path());
    struct Case
    {
        const char* path;
        const char* file;
        const char* what;
    };
    for (const Case& c :
         {Case{"Models/Bad/Truncated", "Truncated.glb", "truncated"}, Case{"Models/Bad/Text", "Text.glb", "not a glTF"},
          Case{"Models/Bad/Missing", "Missing.glb", "no model file"}}) {
        SCOPED_TRACE(c.path);
        // Created anew for each case, so the counts start from zero.
        LogCapture log;
        EXPECT_EQ(Models::Load(c.path), nullptr);
        // A second request, this time for a mesh inside the same model, must fail without logging
        // again.
        EXPECT_EQ(Models::LoadMesh(std::string(c.path) + "#Body"), nullptr);
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << "one error, however often the model is asked for";
        EXPECT_EQ(log.Count(LogLevel::Error, c.file), 1);
        EXPECT_EQ(log.Count(LogLevel::Error, c.what), 1);
    }
}

} // namespace
