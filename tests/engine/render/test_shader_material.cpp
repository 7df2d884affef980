/*
 * Checks how shaders are found, how a Material resolves its values, and which shader variant it
 * ends up drawing with. A variant is worked out from the material's keywords, the global keywords
 * and the global maximum LOD, and the last two are static state in Shader shared by all materials.
 * Warming up passes variants to the recording backend, where Recorded lists them by key. Shader
 * pointers are compared directly, and a failed lookup is recognised by ErrorShader or null,
 * depending on the function used.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/render/material.hpp"
#include "engine/render/shader.hpp"
#include "engine/render/texture.hpp"
#include "tests/engine/render/render_test_support.hpp"

using namespace engine;

class ShaderMaterialTest : public kvtest::RenderTest
{
};

TEST_F(ShaderMaterialTest, Find_gives_the_error_shader_for_an_unknown_name_and_says_so_once)
{
    // Captures from before the first lookup, since the error is logged there and not repeated by
    // the second.
    LogCapture log;
    const Shader* first = Shader::Find("Custom/Nowhere");
    const Shader* second = Shader::Find("Custom/Nowhere");
    EXPECT_EQ(first, Shader::ErrorShader());
    EXPECT_EQ(second, Shader::ErrorShader());
    EXPECT_FALSE(first->IsSupported());
    EXPECT_EQ(log.Count(LogLevel::Error, "Custom/Nowhere"), 1);
    // Gives null where Find gives the error shader, for callers that have to notice a missing
    // shader.
    EXPECT_EQ(Shader::TryFind("Custom/Nowhere"), nullptr);
}

TEST_F(ShaderMaterialTest, Combined_body_shaders_declare_a_colour_texture_and_normal_map_per_texture_slot)
{
    for (int n = 1; n <= 6; ++n) {
        for (const char* suffix : {"_Textures", "_Textures_LOD"}) {
            const std::string name = "QD/Standard/Multiple/SH_Multiple_Skinned_" + std::to_string(n) + suffix;
            // Find would hide a missing shader behind the error shader, and the null check below
            // would pass.
            const Shader* shader = Shader::TryFind(name);
            ASSERT_NE(shader, nullptr) << name;
            for (int k = 1; k <= 6; ++k) {
                // For n = 2, _Color1 and _Color2 must exist and _Color3 to _Color6 must not; the
                // same goes for the two textures.
                const bool has = k <= n;
                for (const char* property : {"_Color", "_MainTex", "_NormalMap"}) {
                    EXPECT_EQ(shader->HasProperty(property + std::to_string(k)), has) << name << " " << property << k;
                }
            }
        }
    }
}

TEST_F(ShaderMaterialTest, Material_reads_set_values_then_shader_defaults_and_warns_for_neither)
{
    Material material(Shader::Find("Standard"));
    material.name = "Body";
    material.SetFloat("_Glossiness", 0.9f);
    material.SetFloat("_Custom", 2.0f);

    EXPECT_FLOAT_EQ(material.GetFloat("_Glossiness"), 0.9f);
    // Not set on this material, so the value is the shader's default, as are the colour and the
    // normal map below.
    EXPECT_FLOAT_EQ(material.GetFloat("_Cutoff"), 0.5f);
    EXPECT_EQ(material.GetColor("_Color"), Color::white);
    EXPECT_EQ(material.GetTexture("_BumpMap"), Texture2D::NormalTexture());
    // a value may be set under a name the shader does not declare
    EXPECT_TRUE(material.HasProperty("_Custom"));
    EXPECT_FLOAT_EQ(material.GetFloat("_Custom"), 2.0f);

    LogCapture log;
    EXPECT_FLOAT_EQ(material.GetFloat("_Missing"), 0.0f);
    EXPECT_FALSE(material.HasProperty("_Missing"));
    // One warning in all: GetFloat logs and falls back to 0, while HasProperty asks without
    // logging.
    EXPECT_EQ(log.Count(LogLevel::Warning, "Material 'Body'"), 1);
}

TEST_F(ShaderMaterialTest, Copies_keep_values_and_keywords_but_change_alone)
{
    Material original(Shader::Find("Standard"));
    original.SetColor("_Color", Color::red);
    original.EnableKeyword("_EMISSION");
    // Copied after the colour and keyword are set, so it starts with both. Changing them on the
    // copy must not reach the original.
    Material copy(original);
    copy.SetColor("_Color", Color::blue);
    copy.DisableKeyword("_EMISSION");

    EXPECT_EQ(original.GetColor("_Color"), Color::red);
    EXPECT_TRUE(original.IsKeywordEnabled("_EMISSION"));
    EXPECT_FALSE(copy.IsKeywordEnabled("_EMISSION"));
}

TEST_F(ShaderMaterialTest, Variant_takes_declared_keywords_from_the_material_and_the_globals)
{
    Material material(Shader::Find("Standard"));
    struct Case
    {
        std::vector<std::string> material_keywords;
        std::vector<std::string> global_keywords;
        std::vector<std::string> variant;
    };
    // The lists are compared in order: the global FOG_ON comes before the material's _EMISSION. In
    // the last case _ALPHATEST_ON wins although the material names _ALPHABLEND_ON first, so the
    // shader's order decides.
    const std::vector<Case> cases = {
        {{}, {}, {}},
        {{"_NORMALMAP"}, {}, {"_NORMALMAP"}},
        // undeclared keywords select nothing
        {{"_NORMALMAP", "NOT_DECLARED"}, {}, {"_NORMALMAP"}},
        {{"_EMISSION"}, {"FOG_ON"}, {"FOG_ON", "_EMISSION"}},
        // one keyword per set: the set's first that is on
        {{"_ALPHABLEND_ON", "_ALPHATEST_ON"}, {}, {"_ALPHATEST_ON"}},
    };
    for (const Case& c : cases) {
        // Replaces the keywords of the case before, so one material can serve all cases.
        material.SetShaderKeywords(c.material_keywords);
        for (const auto& k : c.global_keywords) {
            Shader::EnableKeyword(k);
        }
        EXPECT_EQ(material.ActiveVariant().keywords, c.variant);
        // Global keywords outlive the case, and FOG_ON would otherwise turn up in the next
        // variant.
        for (const auto& k : c.global_keywords) {
            Shader::DisableKeyword(k);
        }
    }
}

TEST_F(ShaderMaterialTest, Shaders_above_the_maximum_lod_give_way_to_their_fallback)
{
    Material body(Shader::Find("QD/Standard/Multiple/SH_Multiple_Skinned_2_Textures"));
    Material unlit(Shader::Find("Unlit/Color"));
    struct Case
    {
        int global_lod;
        std::string body_shader;
    };
    // A limit of 300 still admits the full shader; 200 does not, and its _LOD fallback takes over.
    const std::vector<Case> cases = {
        {Shader::kNoLodLimit, "QD/Standard/Multiple/SH_Multiple_Skinned_2_Textures"},
        {300, "QD/Standard/Multiple/SH_Multiple_Skinned_2_Textures"},
        {200, "QD/Standard/Multiple/SH_Multiple_Skinned_2_Textures_LOD"},
    };
    for (const Case& c : cases) {
        Shader::global_maximum_lod = c.global_lod;
        ASSERT_NE(body.ActiveVariant().shader, nullptr);
        // The material was made before the limit changed, so the variant has to be chosen at the
        // time of the call.
        EXPECT_EQ(body.ActiveVariant().shader->Name(), c.body_shader) << c.global_lod;
    }
    // nothing in the chain fits: nothing is drawn
    Shader::global_maximum_lod = 50;
    EXPECT_EQ(body.ActiveVariant().shader, nullptr);
    EXPECT_EQ(unlit.ActiveVariant().shader, nullptr);
}

TEST_F(ShaderMaterialTest, Warm_up_hands_every_variant_to_the_backend_once)
{
    const Shader* precompose = Shader::Find("Mobile Render/Post Process/PreCompose");
    ShaderVariantCollection collection;
    EXPECT_TRUE(collection.Add(ShaderVariant(precompose, {"BLOOM_ON", "VIGNETTE_ON"})));
    // the same keywords in another order are the same variant
    EXPECT_FALSE(collection.Add(ShaderVariant(precompose, {"VIGNETTE_ON", "BLOOM_ON"})));
    // No keywords at all is a variant of its own, so the collection now holds two.
    EXPECT_TRUE(collection.Add(ShaderVariant(precompose, {})));
    EXPECT_FALSE(collection.IsWarmedUp());

    collection.WarmUp();
    EXPECT_TRUE(collection.IsWarmedUp());
    // A key is the shader's name, a bar, and the keywords separated by spaces. The bar stays when
    // there are none.
    EXPECT_EQ(Recorded().WarmedUp(),
              (std::vector<std::string>{"Mobile Render/Post Process/PreCompose|BLOOM_ON VIGNETTE_ON",
                                        "Mobile Render/Post Process/PreCompose|"}));

    // Covers all declared variants, also those no collection names: none, bloom, vignette, and
    // both.
    Shader::WarmupAllShaders();
    // two optional keywords: four variants of the precompose shader
    EXPECT_EQ(precompose->AllVariants().size(), 4u);
    for (const ShaderVariant& v : precompose->AllVariants()) {
        EXPECT_TRUE(Recorded().IsWarmedUp(v)) << v.Key();
    }
}

TEST_F(ShaderMaterialTest, GetMaterials_gives_a_renderer_its_own_copies)
{
    auto shared = std::make_shared<Material>(Shader::Find("Standard"));
    shared->name = "Skin";
    MeshRenderer* a = kvtest::MakeMeshObject("a", kvtest::MakeQuads("q", 1), shared);
    MeshRenderer* b = kvtest::MakeMeshObject("b", kvtest::MakeQuads("q", 1), shared);

    // The first call makes a copy for this renderer alone, named after the shared material. Later
    // calls return that same copy, so the colour set on it is kept.
    const auto own = a->GetMaterial();
    own->SetColor("_Color", Color::red);
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name, "Skin (Instance)");
    EXPECT_EQ(a->GetMaterial(), own);
    // Read through SharedMaterial, because GetMaterial would give b a copy of its own.
    EXPECT_EQ(b->SharedMaterial()->GetColor("_Color"), Color::white);
}
