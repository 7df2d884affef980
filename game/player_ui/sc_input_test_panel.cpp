// The HUD's development aids: the test panel's switches and the graphics readout.

#include <string>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/render/shader.hpp"
#include "player_ui/hud_texts.hpp"
#include "player_ui/sc_input.hpp"

namespace TQ {

namespace {

// the panel's switches by index
enum TestIndex : int
{
    // Each value is also the index of its entry in test_functions, so it must stay below
    // kTestFunctionCount; TestFunction refuses anything higher before its switch.
    kShadows = 0,
    kWater = 1,
    kParticles = 2,
    kTrees = 3,
    kBrushes = 4,
    kClearFlags = 5,
    kAntiAliasing = 6,
    kShaderLod = 7,
    kPostProcess = 8,
};

// the shader level of detail steps down by this much and starts again from kShaderLodTop at kShaderLodBottom
constexpr int kShaderLodStep = 100;
constexpr int kShaderLodBottom = 100;
// From here the steps are 500, 400, 300 and 200; the next would reach the bottom of 100 and
// returns to 600 instead, so 100 itself never stays in force.
constexpr int kShaderLodTop = 600;
constexpr int kAntiAliasingSamples = 2;

// Collects the objects a switch acts on. Water is a single object looked up beneath the world map,
// and the result is empty if either is not found; an index other than water, particles or trees
// searches for the brushes.
std::vector<engine::Ref<engine::Object>> FindObjects(int index)
{
    std::vector<engine::Ref<engine::Object>> found;
    if (index == kWater) {
        if (engine::Object* map = engine::Object::Find(HudTexts::kWorldMap)) {
            if (engine::Transform* water = map->transform.Find(HudTexts::kWater)) {
                found.emplace_back(&water->GetObject());
            }
        }
        return found;
    }
    const char* name = index == kParticles ? HudTexts::kParticles
                       : index == kTrees   ? HudTexts::kTrees
                                           : HudTexts::kBrushes;
    for (engine::Object* object : engine::Object::FindAll(name, true)) {
        found.emplace_back(object);
    }
    return found;
}

// Joins the names of the set bits with commas: depth and motion vectors together give "Depth,
// MotionVectors". Bits outside the table add nothing.
void AppendDepthModeName(std::string& out, std::uint32_t mode)
{
    if (mode == engine::kDepthTextureNone) {
        out += "None";
        return;
    }
    const std::pair<std::uint32_t, const char*> names[] = {{engine::kDepthTexture, "Depth"},
                                                           {engine::kDepthNormalsTexture, "DepthNormals"},
                                                           {engine::kMotionVectorsTexture, "MotionVectors"}};
    bool first = true;
    for (const auto& [bit, name] : names) {
        if ((mode & bit) != 0) {
            out += first ? "" : ", ";
            out += name;
            first = false;
        }
    }
}

} // namespace

// Brings the entry's objects to its activate state. References whose object is gone are skipped,
// and SetActive is called only on objects whose own state differs.
void SC_Input::ApplyTestObjects(ClassTestFunction& entry)
{
    for (const engine::Ref<engine::Object>& object : entry.objects) {
        if (engine::Object* o = object.Get(); o != nullptr && o->ActiveSelf() != entry.activate) {
            o->SetActive(entry.activate);
        }
    }
}

// Runs one switch of the panel. Shadows, clear flags, anti-aliasing and shader detail keep their
// state in the engine's settings or camera, so a press flips whatever is in force there; the
// object switches keep theirs in the entry.
void SC_Input::TestFunction(int index)
{
    if (index < 0 || index >= kTestFunctionCount) {
        engine::Log::Warning(HudTexts::kTestFunctionOutside + std::to_string(index));
        return;
    }
    // All entries are created together on the first valid press, which keeps the index below in
    // range for every switch.
    if (test_functions.empty()) {
        test_functions.resize(kTestFunctionCount);
    }
    ClassTestFunction& entry = test_functions[static_cast<std::size_t>(index)];
    switch (index) {
    case kShadows:
        // Any level other than Disable counts as on, and switching back on gives All, not the
        // level that was set before.
        engine::QualitySettings::shadows = engine::QualitySettings::shadows != engine::ShadowQuality::Disable
                                               ? engine::ShadowQuality::Disable
                                               : engine::ShadowQuality::All;
        break;
    case kWater:
    case kParticles:
    case kTrees:
    case kBrushes:
        // The first press searches and hides; later presses flip the same stored objects, so
        // hidden ones can be shown again without another search. If nothing was found the list
        // stays empty and the next press searches again.
        if (entry.objects.empty()) {
            entry.objects = FindObjects(index);
            entry.activate = false;
        } else {
            entry.activate = !entry.activate;
        }
        ApplyTestObjects(entry);
        break;
    case kClearFlags:
        if (engine::Camera* camera = engine::Camera::Main()) {
            camera->clear_flags = camera->clear_flags == engine::CameraClearFlags::Skybox
                                      ? engine::CameraClearFlags::SolidColor
                                      : engine::CameraClearFlags::Skybox;
        }
        break;
    case kAntiAliasing:
        // Any sample count above 0 is turned off, and turning it on again gives 2: a setting of 4
        // goes to 0, then to 2.
        engine::QualitySettings::anti_aliasing = engine::QualitySettings::anti_aliasing > 0 ? 0 : kAntiAliasingSamples;
        break;
    case kShaderLod:
        engine::Shader::global_maximum_lod -= kShaderLodStep;
        if (engine::Shader::global_maximum_lod <= kShaderLodBottom) {
            engine::Shader::global_maximum_lod = kShaderLodTop;
        }
        break;
    case kPostProcess:
        // the rig's post-process component follows this state once the rig exposes it
        entry.activate = !entry.activate;
        break;
    default:
        break;
    }
}

// Rebuilds the graphics readout from the current settings and the main camera. Nothing is built
// while the text is missing or hidden.
void SC_Input::UpdateTestInfo()
{
    engine::Text* text = test_info.Get();
    if (text == nullptr || !text->GetObject().ActiveInHierarchy()) {
        return;
    }
    const engine::Camera* camera = engine::Camera::Main();
    // The string is kept between calls, so its storage can be used again instead of starting from
    // a new string each time.
    std::string& out = test_info_text_;
    out.clear();
    out += HudTexts::kTestShadows;
    out += engine::QualitySettings::shadows != engine::ShadowQuality::Disable ? HudTexts::kOn : HudTexts::kOff;
    out += HudTexts::kTestAntiAliasing;
    out += engine::QualitySettings::anti_aliasing > 0 ? HudTexts::kOn : HudTexts::kOff;
    out += HudTexts::kTestDepthTexture;
    // Without a main camera the depth mode reads None and the render texture below reads off.
    AppendDepthModeName(out, camera != nullptr ? camera->depth_texture_mode : engine::kDepthTextureNone);
    out += HudTexts::kTestRenderTexture;
    out += camera != nullptr && camera->target_texture != nullptr ? HudTexts::kOn : HudTexts::kOff;
    // The widget is written only when the readout has changed.
    if (text->text != out) {
        text->text = out;
    }
}

} // namespace TQ
