// What the OpenGL backend compiles, without a GL context: the shader catalog, program defines from variant
// keywords and the environment, render states, stage sources with includes, and the programs behind the game's
// shader names (the combined-body family and its far-level form).

#include <gtest/gtest.h>

#include <map>

#include "engine/assets/resources.hpp"
#include "engine/render/gl_shader_source.hpp"
#include "engine/render/material.hpp"
#include "engine/render/shader.hpp"

namespace {

using namespace engine;

// Compares whole strings, so a define with a value has to be given with it: "TEXTURE_COUNT 4", not
// "TEXTURE_COUNT".
bool Has(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Loads the catalog from the content root, so the tests that use it check the real shader list. A
// failed load is reported but does not stop the caller, which goes on with whatever was loaded.
GlShaderCatalog ContentCatalog()
{
    GlShaderCatalog catalog;
    std::string error;
    EXPECT_TRUE(catalog.LoadFile(Resources::ContentRoot() / "shaders" / GlShaderCatalog::kFileName, error)) << error;
    return catalog;
}

TEST(GlShaderCatalog, A_numbered_entry_stands_for_one_shader_per_count_and_a_bad_entry_is_named)
{
    GlShaderCatalog catalog;
    std::string error;
    const Json json = Json::parse(R"({"shaders": [
        {"name": "Body_{n}", "counts": [1, 3], "file": "body.glsl", "defines": ["COUNT {n}"]},
        {"name": "Lit", "file": "lit.glsl", "blend": "sideways"},
        {"name": "Flat", "file": "flat.glsl", "cull": "off", "depth_write": false}]})");
    // One bad entry makes the result false, yet the good entries before and after it are kept, as
    // the checks below show.
    EXPECT_FALSE(catalog.LoadJson(json, "test.json", error));
    // Entries are counted from 0, so shaders[1] is "Lit".
    EXPECT_NE(error.find("test.json: shaders[1]"), std::string::npos) << error;
    EXPECT_NE(error.find("blend"), std::string::npos) << error;
    // The counts are a range with both ends included: Body_1, Body_2 and Body_3, with Flat, make
    // 4. "Lit" is left out.
    ASSERT_EQ(catalog.Count(), 4);
    ASSERT_NE(catalog.Find("Body_3"), nullptr);
    // The number replaces {n} in the defines as well as in the name.
    EXPECT_EQ(catalog.Find("Body_3")->defines, std::vector<std::string>{"COUNT 3"});
    EXPECT_EQ(catalog.Find("Lit"), nullptr);
    EXPECT_EQ(catalog.Find("Flat")->cull, GlCull::Off);
    EXPECT_EQ(catalog.Find("Flat")->depth_write, false);
}

TEST(GlShaderCatalog, Every_engine_and_body_shader_the_game_names_has_a_program_file)
{
    const GlShaderCatalog catalog = ContentCatalog();
    for (const Shader* shader : Shader::All()) {
        // the post-process chain brings its own programs with the effects
        if (shader->Name().rfind("Mobile Render/Post Process/", 0) == 0) {
            continue;
        }
        const GlShaderEntry* entry = catalog.Find(shader->Name());
        ASSERT_NE(entry, nullptr) << shader->Name();
        // Shows only that the file is there; nothing is compiled here.
        EXPECT_TRUE(std::filesystem::exists(Resources::ContentRoot() / "shaders" / entry->file)) << entry->file;
    }
}

TEST(GlProgramDefines, Keywords_on_in_the_variant_become_defines_and_the_environment_adds_only_declared_ones)
{
    const GlShaderCatalog catalog = ContentCatalog();
    struct Case
    {
        const char* shader;
        std::vector<std::string> keywords;
        // Left as {}, both flags are off: the first case expects neither FOG_ON nor SHADOWS_ON.
        GlEnvironmentKeywords environment;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const std::vector<Case> cases = {
        {"Standard",
         {"_NORMALMAP", "_ALPHATEST_ON"},
         {},
         {"_NORMALMAP", "_ALPHATEST_ON", "PASS_FORWARD"},
         {"FOG_ON", "SHADOWS_ON"}},
        {"Standard", {}, {true, true}, {"FOG_ON", "SHADOWS_ON"}, {"_NORMALMAP"}},
        // the cheap diffuse shader has fog but takes no shadows
        {"Mobile/Diffuse", {}, {true, true}, {"MOBILE_DIFFUSE", "FOG_ON"}, {"SHADOWS_ON"}},
        {"Unlit/Color", {}, {true, true}, {"UNLIT_COLOR"}, {"FOG_ON", "SHADOWS_ON"}},
        {"QD/Standard/Multiple/SH_Multiple_Skinned_4_Textures",
         {},
         {false, true},
         {"TEXTURE_COUNT 4", "SHADOWS_ON"},
         {"FAR_LOD"}},
        {"QD/Standard/Multiple/SH_Multiple_Skinned_6_Textures_LOD", {}, {}, {"TEXTURE_COUNT 6", "FAR_LOD"}, {}},
    };
    for (const Case& c : cases) {
        const Shader* shader = Shader::Find(c.shader);
        const GlShaderEntry* entry = catalog.Find(c.shader);
        ASSERT_NE(entry, nullptr) << c.shader;
        // Keywords reach the defines by way of the shader's own selection and the variant, while
        // the environment is handed to GlProgramDefines directly. That is why the two are separate
        // columns in the table.
        const ShaderVariant variant(shader, shader->SelectKeywords(c.keywords));
        const std::vector<std::string> defines = GlProgramDefines(*entry, variant, 0, c.environment);
        for (const std::string& d : c.present) {
            EXPECT_TRUE(Has(defines, d)) << c.shader << " lacks " << d;
        }
        // Guards against defines a shader did not ask for: Unlit/Color gets both environment flags
        // and must end up with neither define.
        for (const std::string& d : c.absent) {
            EXPECT_FALSE(Has(defines, d)) << c.shader << " has " << d;
        }
    }
}

TEST(GlProgramDefines, Under_a_low_shader_LOD_the_combined_body_draws_its_far_level_program)
{
    const GlShaderCatalog catalog = ContentCatalog();
    // a low shader LOD (the cheapest quality tier) makes the full form fall back to the far form
    Material material("QD/Standard/Multiple/SH_Multiple_Skinned_3_Textures");
    // The limit is global to the process. It is put back as soon as the variant is chosen, before
    // the first ASSERT, because a failing one returns at once and would leave the low limit to
    // later tests.
    const int saved = Shader::global_maximum_lod;
    Shader::global_maximum_lod = 200;
    const ShaderVariant variant = material.ActiveVariant();
    Shader::global_maximum_lod = saved;
    ASSERT_NE(variant.shader, nullptr);
    EXPECT_EQ(variant.shader->Name(), "QD/Standard/Multiple/SH_Multiple_Skinned_3_Textures_LOD");
    // Works from the name of the variant's shader, not the material's, since the fallback has
    // swapped one for the other.
    const auto defines = GlProgramDefines(*catalog.Find(variant.shader->Name()), variant, 0, {});
    EXPECT_TRUE(Has(defines, "FAR_LOD"));
    EXPECT_TRUE(Has(defines, "TEXTURE_COUNT 3"));
}

TEST(GlResolveRenderState, Queues_keywords_and_material_values_decide_blending_depth_and_culling)
{
    GlShaderEntry plain;
    GlShaderEntry flat;
    flat.cull = GlCull::Off;
    flat.blend = GlBlend::Alpha;
    PropertySheet no_depth;
    no_depth.Set("_ZWrite", 0.0f);
    no_depth.Set("_Cull", 1.0f);
    PropertySheet additive;
    additive.Set("_SrcBlend", 5.0f);
    additive.Set("_DstBlend", 1.0f);
    struct Case
    {
        const char* what;
        // A reference, like the pointer to the values below, so the entries and sheets have to
        // outlive the table; they are locals declared before it.
        const GlShaderEntry& entry;
        std::vector<std::string> keywords;
        int queue;
        const PropertySheet* values;
        // Blend and cull come first and depth writing third; the last two are the material's blend
        // factors, -1 where it sets none.
        GlRenderState expected;
    };
    // Each row changes one thing against the opaque one, except the last. Blending turns depth
    // writing off wherever it comes from: queue 3000, a keyword or the entry itself. In the last
    // row the factors 5 and 1 are passed on beside the Alpha mode that the queue chose, without
    // replacing it.
    const std::vector<Case> cases = {
        {"opaque", plain, {}, 2000, nullptr, {GlBlend::Off, GlCull::Back, true, true, -1, -1}},
        {"transparent queue", plain, {}, 3000, nullptr, {GlBlend::Alpha, GlCull::Back, false, true, -1, -1}},
        {"blend keyword",
         plain,
         {"_ALPHAPREMULTIPLY_ON"},
         2000,
         nullptr,
         {GlBlend::Premultiplied, GlCull::Back, false, true, -1, -1}},
        {"entry's own", flat, {}, 2000, nullptr, {GlBlend::Alpha, GlCull::Off, false, true, -1, -1}},
        {"material depth and cull", plain, {}, 2000, &no_depth, {GlBlend::Off, GlCull::Front, false, true, -1, -1}},
        {"material factors", plain, {}, 3000, &additive, {GlBlend::Alpha, GlCull::Back, false, true, 5, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GlResolveRenderState(c.entry, c.keywords, c.queue, c.values), c.expected) << c.what;
    }
}

TEST(GlAssembleStage, Includes_are_expanded_once_with_line_markers_and_a_missing_one_names_its_includer)
{
    // Shader files held in memory, so the exact output can be compared without touching the disk.
    const std::map<std::string, std::string> files = {
        {"main.glsl", "#include \"a.glsl\"\n#include \"a.glsl\"\nvoid main() {}\n"},
        {"a.glsl", "float A;\n"},
        {"bad.glsl", "float x;\n#include \"nowhere.glsl\"\n"},
    };
    // An empty optional means that there is no such file, which is different from a file with no
    // text.
    const GlFileReader reader = [&files](const std::string& name) -> std::optional<std::string> {
        const auto it = files.find(name);
        return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    GlStageSource source;
    std::string error;
    ASSERT_TRUE(GlAssembleStage(GlStage::Fragment, "main.glsl", {"TEXTURE_COUNT 2", "FOG_ON"}, reader, source, error));
    EXPECT_EQ(source.text, "#version 330 core\n#define FRAGMENT 1\n#define TEXTURE_COUNT 2\n#define FOG_ON 1\n"
                           "#line 1 0\n#line 1 1\nfloat A;\n#line 2 0\n#line 3 0\nvoid main() {}\n");
    // Files are listed in the order of first use, and a.glsl appears once although it is included
    // twice.
    EXPECT_EQ(source.files, (std::vector<std::string>{"main.glsl", "a.glsl"}));

    EXPECT_FALSE(GlAssembleStage(GlStage::Vertex, "bad.glsl", {}, reader, source, error));
    // The 2 is the line of the include within bad.glsl, not within the assembled text.
    EXPECT_EQ(error, "shader file 'nowhere.glsl' (included from bad.glsl:2) not found");
    // a driver's source numbers become file names
    EXPECT_EQ(GlNameSourcesInLog("0:3(5): error: x\n1:1(2): error: y", {"main.glsl", "a.glsl"}),
              "main.glsl:3(5): error: x\na.glsl:1(2): error: y");
}

} // namespace
