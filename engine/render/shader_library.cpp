// The shaders known by name: the engine's own (lit, unlit, sprite, UI, particle, blit, error) and the shaders the
// game's content looks up by name (the combined-body family, the post-process chain and the gameplay screen
// effects). A backend supplies the
// programs; these descriptions give the properties, keywords, passes, queues and LODs materials are checked
// against.

#include <string>

#include "engine/render/shader.hpp"

namespace engine::detail {

namespace {

// A colour, vector or number property leaves the texture name empty: the explicit {} replaces the
// member's "white" initializer, and the name counts only for textures.
ShaderPropertyDesc Float(std::string name, float value)
{
    return {std::move(name), ShaderPropertyType::Float, value, {}};
}

ShaderPropertyDesc ColorProperty(std::string name, const Color& value)
{
    return {std::move(name), ShaderPropertyType::Color, value, {}};
}

// Without a value the vector starts at zero, which suits inputs such as _TexelSize that have no
// meaningful constant default.
ShaderPropertyDesc VectorProperty(std::string name, const Vector4& value = Vector4::zero)
{
    return {std::move(name), ShaderPropertyType::Vector, value, {}};
}

ShaderPropertyDesc TextureProperty(std::string name, std::string default_texture = "white")
{
    // The 0.0f only fills the value slot; a texture property is described by its default texture
    // name instead.
    return {std::move(name), ShaderPropertyType::Texture, 0.0f, std::move(default_texture)};
}

// queues
constexpr int kBackground = 1000;
// Equal to the default in ShaderDesc, so a description that sets no queue also lands at 2000.
constexpr int kGeometry = 2000;
constexpr int kTransparent = 3000;

// Shader LODs, by the cost the quality tiers reason about: 100 unlit, 150 cheap diffuse, 300 full lit.
constexpr int kLodUnlit = 100;
// A shader is drawn while the cap is at least its LOD. With a cap of 200, Standard (300) is too
// costly and gives way to Mobile/Diffuse (150); with a cap of 120 that one gives way in turn to
// Unlit/Texture (100). Below 100 the chain ends, because Unlit/Texture names no fallback.
constexpr int kLodCheap = 150;
constexpr int kLodLit = 300;

// Appends to the list without touching what is already in it. Every description starts from the
// ShaderDesc defaults (one "Forward" pass, queue 2000, LOD 100, no fallback), so a field left out
// below has that value.
void AddEngineShaders(std::vector<ShaderDesc>& out)
{
    ShaderDesc standard;
    standard.name = "Standard";
    // The normal map and emission map name their own defaults, since an unset slot would otherwise
    // fall back to "white".
    standard.properties = {ColorProperty("_Color", Color::white),
                           TextureProperty("_MainTex"),
                           Float("_Cutoff", 0.5f),
                           Float("_Glossiness", 0.5f),
                           Float("_Metallic", 0.0f),
                           TextureProperty("_BumpMap", "bump"),
                           Float("_BumpScale", 1.0f),
                           ColorProperty("_EmissionColor", Color::black),
                           TextureProperty("_EmissionMap", "black")};
    // Switches that may be on together need separate sets, while the alpha modes share one because
    // they exclude each other. Within a set the first keyword that is on wins: with both
    // _ALPHATEST_ON and _ALPHABLEND_ON enabled, _ALPHATEST_ON is picked. The sets allow 2 * 2 * 4
    // * 2 * 2 = 64 combinations, below kMaxVariants (256).
    standard.keyword_sets = {{"_NORMALMAP"},
                             {"_EMISSION"},
                             {"_", "_ALPHATEST_ON", "_ALPHABLEND_ON", "_ALPHAPREMULTIPLY_ON"},
                             {"_", "SHADOWS_ON"},
                             {"_", "FOG_ON"}};
    standard.passes = {"Forward", "ShadowCaster"};
    standard.render_queue = kGeometry;
    standard.lod = kLodLit;
    // A fallback is only a name, and this one is appended further down, so it can be resolved only
    // once the later entries are registered too.
    standard.fallback = "Mobile/Diffuse";
    out.push_back(standard);

    ShaderDesc diffuse;
    diffuse.name = "Mobile/Diffuse";
    // As the fallback of Standard this shader shares just _MainTex with it; the tint, metallic and
    // emission properties are not declared here.
    diffuse.properties = {TextureProperty("_MainTex")};
    diffuse.keyword_sets = {{"_", "FOG_ON"}};
    // Keeps the ShadowCaster pass that Standard has, so falling back to this shader does not lose
    // it. The next step, Unlit/Texture, has only the default Forward pass.
    diffuse.passes = {"Forward", "ShadowCaster"};
    diffuse.lod = kLodCheap;
    diffuse.fallback = "Unlit/Texture";
    out.push_back(diffuse);

    ShaderDesc unlit_color;
    unlit_color.name = "Unlit/Color";
    unlit_color.properties = {ColorProperty("_Color", Color::white)};
    unlit_color.lod = kLodUnlit;
    out.push_back(unlit_color);

    ShaderDesc unlit_texture;
    unlit_texture.name = "Unlit/Texture";
    unlit_texture.properties = {TextureProperty("_MainTex")};
    unlit_texture.keyword_sets = {{"_", "FOG_ON"}};
    unlit_texture.lod = kLodUnlit;
    out.push_back(unlit_texture);

    // Copies the texture property, the fog set and the LOD. This depends on push_back above having
    // copied unlit_texture; moving it into the list would leave nothing reliable to copy from.
    ShaderDesc unlit_transparent = unlit_texture;
    unlit_transparent.name = "Unlit/Transparent";
    unlit_transparent.render_queue = kTransparent;
    out.push_back(unlit_transparent);

    ShaderDesc sprite;
    sprite.name = "Sprites/Default";
    sprite.properties = {TextureProperty("_MainTex"), ColorProperty("_Color", Color::white)};
    sprite.keyword_sets = {{"PIXELSNAP_ON"}};
    sprite.render_queue = kTransparent;
    sprite.lod = kLodUnlit;
    out.push_back(sprite);

    ShaderDesc ui;
    ui.name = "UI/Default";
    ui.properties = {TextureProperty("_MainTex"),
                     ColorProperty("_Color", Color::white),
                     Float("_StencilComp", 8.0f),
                     Float("_Stencil", 0.0f),
                     Float("_StencilOp", 0.0f),
                     Float("_StencilWriteMask", 255.0f),
                     Float("_StencilReadMask", 255.0f),
                     Float("_ColorMask", 15.0f),
                     VectorProperty("_ClipRect", Vector4(-32767, -32767, 32767, 32767))};
    // Two separate sets, so rectangle clipping and alpha clipping can be on at the same time,
    // giving four combinations.
    ui.keyword_sets = {{"UI_CLIP_RECT"}, {"UI_ALPHA_CLIP"}};
    ui.render_queue = kTransparent;
    ui.lod = kLodUnlit;
    out.push_back(ui);

    // world-space text: the glyph texture's alpha times the vertex colour and the tint
    ShaderDesc text;
    text.name = "GUI/Text Shader";
    text.properties = {TextureProperty("_MainTex"), ColorProperty("_Color", Color::white)};
    text.render_queue = kTransparent;
    text.lod = kLodUnlit;
    out.push_back(text);

    ShaderDesc particles;
    particles.name = "Particles/Standard Unlit";
    particles.properties = {TextureProperty("_MainTex"), ColorProperty("_Color", Color::white)};
    // The blend modes exclude each other, while soft particles combine with any of them: 4 * 2 = 8
    // combinations.
    particles.keyword_sets = {{"_", "_ALPHABLEND_ON", "_ALPHAPREMULTIPLY_ON", "_ADDITIVE_ON"},
                              {"_", "SOFTPARTICLES_ON"}};
    particles.render_queue = kTransparent;
    particles.lod = kLodUnlit;
    out.push_back(particles);

    ShaderDesc legacy_particles;
    legacy_particles.name = "Legacy Shaders/Particles/Alpha Blended";
    // Unlike the other tints in this function, this one starts at half grey with half alpha, not
    // at white.
    legacy_particles.properties = {ColorProperty("_TintColor", Color(0.5f, 0.5f, 0.5f, 0.5f)),
                                   TextureProperty("_MainTex"), Float("_InvFade", 1.0f)};
    legacy_particles.keyword_sets = {{"_", "SOFTPARTICLES_ON"}};
    legacy_particles.render_queue = kTransparent;
    legacy_particles.lod = kLodUnlit;
    out.push_back(legacy_particles);

    // the ground of a terrain: four textures blended by a control map, lit like Standard; drawn at every shader LOD
    ShaderDesc terrain;
    terrain.name = "Nature/Terrain/Splat";
    terrain.properties = {TextureProperty("_Control"), TextureProperty("_Splat0"), TextureProperty("_Splat1"),
                          TextureProperty("_Splat2"), TextureProperty("_Splat3")};
    terrain.keyword_sets = {{"_", "SHADOWS_ON"}, {"_", "FOG_ON"}};
    terrain.passes = {"Forward", "ShadowCaster"};
    terrain.render_queue = kGeometry;
    terrain.lod = kLodUnlit;
    out.push_back(terrain);

    // the sky behind everything: a gradient with the sun's disc
    ShaderDesc sky;
    sky.name = "Skybox/Gradient";
    sky.properties = {ColorProperty("_TopColor", Color(0.24f, 0.45f, 0.78f, 1.0f)),
                      ColorProperty("_HorizonColor", Color(0.72f, 0.8f, 0.88f, 1.0f)),
                      ColorProperty("_GroundColor", Color(0.36f, 0.33f, 0.29f, 1.0f)),
                      VectorProperty("_SunDirection", Vector4(0, 1, 0, 0)),
                      ColorProperty("_SunColor", Color::white),
                      Float("_SunSize", 2.0f)};
    // The lowest queue used here, ahead of geometry (2000) and transparent (3000) when queues are
    // taken in ascending order.
    sky.render_queue = kBackground;
    sky.lod = kLodUnlit;
    out.push_back(sky);

    ShaderDesc blit;
    blit.name = "Hidden/BlitCopy";
    blit.properties = {TextureProperty("_MainTex")};
    // Zero instead of the default 100 lets the copy fit under every cap from 0 upwards, so
    // lowering the quality does not remove it.
    blit.lod = 0;
    out.push_back(blit);
}

// The body combiner's shaders: "QD/Standard/Multiple/SH_Multiple_Skinned_<n>_Textures" and the cheaper
// "..._Textures_LOD" for the far level. Texture k (1..n) colours the vertices whose first UV set was shifted by
// k - 1 in v, with its tint "_Color<k>", albedo "_MainTex<k>" and normal map "_NormalMap<k>".
void AddCombinedBodyShaders(std::vector<ShaderDesc>& out)
{
    // Six texture counts in two forms make 12 descriptions. The largest declares 6 * 3 = 18
    // properties.
    constexpr int kMaxTextures = 6;
    for (int n = 1; n <= kMaxTextures; ++n) {
        for (const bool lod : {false, true}) {
            ShaderDesc desc;
            // For n = 3 this gives "..._Skinned_3_Textures" and "..._Skinned_3_Textures_LOD". The
            // fallback below spells the second name out again, so both places have to change
            // together.
            desc.name =
                "QD/Standard/Multiple/SH_Multiple_Skinned_" + std::to_string(n) + (lod ? "_Textures_LOD" : "_Textures");
            // Numbering starts at 1 to match the property names: n = 2 declares _Color1,
            // _MainTex1, _NormalMap1, then the same three ending in 2.
            for (int k = 1; k <= n; ++k) {
                desc.properties.push_back(ColorProperty("_Color" + std::to_string(k), Color::white));
                desc.properties.push_back(TextureProperty("_MainTex" + std::to_string(k)));
                desc.properties.push_back(TextureProperty("_NormalMap" + std::to_string(k), "bump"));
            }
            desc.keyword_sets = {{"_", "SHADOWS_ON"}, {"_", "FOG_ON"}};
            // The far form has no ShadowCaster pass, though it still declares SHADOWS_ON. Both
            // arms spell out the vector type because a braced list cannot be an operand of the
            // conditional operator.
            desc.passes =
                lod ? std::vector<std::string>{"Forward"} : std::vector<std::string>{"Forward", "ShadowCaster"};
            desc.render_queue = kGeometry;
            // Under a cap of 200 the full form (300) yields to the far form (150). Below 150
            // nothing is drawn, as the far form has no fallback.
            desc.lod = lod ? kLodCheap : kLodLit;
            // under a low shader LOD the full form gives way to the far-level form
            if (!lod) {
                desc.fallback = "QD/Standard/Multiple/SH_Multiple_Skinned_" + std::to_string(n) + "_Textures_LOD";
            }
            // Moving is fine here because desc is built anew in each iteration.
            out.push_back(std::move(desc));
        }
    }
}

// The five full-screen passes of the post-process chain.
void AddPostProcessShaders(std::vector<ShaderDesc>& out)
{
    const std::string prefix = "Mobile Render/Post Process/";

    // The descriptions in this function leave passes, queue and LOD at their defaults: Forward,
    // 2000 and 100.
    ShaderDesc downsample;
    downsample.name = prefix + "Downsample Brightpass";
    downsample.properties = {TextureProperty("_MainTex"), VectorProperty("_LuminanceConst"),
                             VectorProperty("_TexelSize")};
    out.push_back(downsample);

    // The two directions differ only in name here; what makes one horizontal and the other
    // vertical lies in the backend's programs.
    for (const char* blur_name : {"Horizontal Blur", "Vertical Blur"}) {
        ShaderDesc blur;
        blur.name = prefix + blur_name;
        blur.properties = {TextureProperty("_MainTex"), VectorProperty("_TexelSize")};
        out.push_back(blur);
    }

    ShaderDesc precompose;
    precompose.name = prefix + "PreCompose";
    // Properties are found by their exact text, so code that sets the bloom strength has to use
    // the spelling _BloomIntencity. An unset bloom texture reads as black, not white.
    precompose.properties = {TextureProperty("_MainTex"),      TextureProperty("_BloomTex", "black"),
                             Float("_BloomIntencity", 1.0f),   ColorProperty("_BloomTint", Color::white),
                             VectorProperty("_VignetteShape"), ColorProperty("_VignetteColor", Color::black)};
    // Separate sets let vignette and bloom be on together; in a shared set only the first one
    // enabled would be picked.
    precompose.keyword_sets = {{"VIGNETTE_ON"}, {"BLOOM_ON"}};
    out.push_back(precompose);

    ShaderDesc compose;
    compose.name = prefix + "Compose";
    compose.properties = {TextureProperty("_MainTex"),
                          TextureProperty("_PreComposeTex", "black"),
                          VectorProperty("_LuminanceConst"),
                          ColorProperty("_Colorize", Color(0, 0, 0, 1)),
                          VectorProperty("_BrightnessContrast", Vector4(1, 0.5f, 0, 0)),
                          Float("_SharpenStrength", 0.0f),
                          VectorProperty("_TemperatureTint"),
                          VectorProperty("_ToneAdjustment"),
                          ColorProperty("_ShadowsTint", Color(0, 0, 0, 0)),
                          Float("_Saturation", 1.0f),
                          VectorProperty("_TexelSize")};
    // Seven independent switches give 2^7 = 128 combinations. One more reaches the kMaxVariants
    // limit of 256, and a ninth switch would exceed it.
    compose.keyword_sets = {{"COLORIZE_ON"},        {"BRIGHTNESS_CONTRAST_ON"}, {"SHARPEN_ON"},   {"WHITE_BALANCE_ON"},
                            {"TONE_ADJUSTMENT_ON"}, {"PRECOMPOSE_ON"},          {"SATURATION_ON"}};
    out.push_back(compose);
}

// The two gameplay screen effects of the main camera: the grey screen and the drunk picture.
void AddScreenEffectShaders(std::vector<ShaderDesc>& out)
{
    ShaderDesc grey;
    grey.name = "Hidden/QD/Black_White";
    // No keyword sets, so there is a single variant and the effect is controlled by property
    // values alone.
    grey.properties = {TextureProperty("_MainTex"), Float("_Intensity", 0.0f), Float("_Brightness", 1.0f),
                       Float("_Contrast", 1.0f)};
    out.push_back(grey);

    ShaderDesc drunk;
    drunk.name = "Hidden/QD/Alcohol";
    drunk.properties = {TextureProperty("_MainTex"), Float("_Strength", 0.0f), Float("_ImageColorStrength", 0.35f),
                        ColorProperty("_ImageColor", Color::white), Float("_TimeValue", 0.0f)};
    out.push_back(drunk);
}

} // namespace

// Builds the whole list afresh on each call and returns it by value: 13 engine shaders, 12
// combined-body, 5 post-process and 2 screen effects, 32 in all. Names have to stay distinct
// across the groups, because registering a name again replaces the earlier description.
std::vector<ShaderDesc> BuiltinShaders()
{
    std::vector<ShaderDesc> out;
    AddEngineShaders(out);
    AddCombinedBodyShaders(out);
    AddPostProcessShaders(out);
    AddScreenEffectShaders(out);
    return out;
}

} // namespace engine::detail
