#pragma once
// What the OpenGL backend compiles for a shader, worked out without a GL context: the GLSL file behind each
// shader name (content/shaders/shaders.json), the #defines of one program (the shader's own, the variant's
// keywords, the keywords the camera's environment turns on, the pass), the render state of a draw, and the source
// text of a stage with its #include lines expanded.
//
// A program is one GLSL file holding both stages: the vertex stage is compiled with VERTEX defined, the fragment
// stage with FRAGMENT. Each keyword on in the variant is defined as 1, so a file writes #ifdef _NORMALMAP.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/json.hpp"
#include "engine/render/property_sheet.hpp"
#include "engine/render/shader.hpp"

namespace engine {

enum class GlBlend
{
    Off,
    // source alpha over the image
    Alpha,
    // colours already multiplied by their alpha
    Premultiplied,
    Additive,
};

enum class GlCull
{
    Back,
    Front,
    Off,
};

// How a draw blends, culls and uses the depth buffer.
struct GlRenderState
{
    GlBlend blend = GlBlend::Off;
    GlCull cull = GlCull::Back;
    bool depth_write = true;
    bool depth_test = true;
    // blend factors as materials name them (_SrcBlend / _DstBlend: 0 Zero, 1 One, 2 DstColor, 3 SrcColor,
    // 4 OneMinusDstColor, 5 SrcAlpha, 6 OneMinusSrcColor, 7 DstAlpha, 8 OneMinusDstAlpha, 10 OneMinusSrcAlpha);
    // -1: from blend
    int src_factor = -1;
    int dst_factor = -1;

    bool operator==(const GlRenderState& other) const = default;
};

// One shader name and the GLSL program behind it.
struct GlShaderEntry
{
    std::string name;
    // relative to the shader folder
    std::string file;
    // "NAME" or "NAME VALUE"
    std::vector<std::string> defines;
    // unset: blend when the draw's queue is a transparent one, and write depth otherwise
    std::optional<GlBlend> blend;
    std::optional<bool> depth_write;
    GlCull cull = GlCull::Back;
    bool depth_test = true;
};

// The shader names the backend knows, read from shaders.json:
//   {"shaders": [{"name": "Standard", "file": "standard.glsl", "defines": ["A", "B 2"], "blend": "alpha",
//                 "cull": "off", "depth_write": false, "depth_test": true}, ...]}
// A name holding "{n}" with "counts": [first, last] stands for one entry per number, with "{n}" replaced in the
// name and the defines.
class GlShaderCatalog
{
public:
    static constexpr std::string_view kFileName = "shaders.json";

    // false, with an error naming the file and the entry, when the file is missing or an entry is malformed
    // (well-formed entries are kept)
    bool LoadFile(const std::filesystem::path& file, std::string& error);
    bool LoadJson(const Json& json, std::string_view source, std::string& error);
    void Add(GlShaderEntry entry);

    // null for a name the catalog does not hold
    const GlShaderEntry* Find(std::string_view shader_name) const;
    int Count() const { return static_cast<int>(entries_.size()); }

private:
    std::vector<GlShaderEntry> entries_;
};

// What a camera's environment turns on in the shaders that declare the matching keyword: FOG_ON while the scene
// has fog, SHADOWS_ON while this draw receives the camera's shadow map.
struct GlEnvironmentKeywords
{
    bool fog = false;
    bool shadows = false;
};

// The defines of one program, in this order: the entry's, the variant's keywords, FOG_ON / SHADOWS_ON when the
// environment asks and the shader declares them, then PASS_<PASS NAME> and PASS_INDEX <pass>.
std::vector<std::string> GlProgramDefines(const GlShaderEntry& entry, const ShaderVariant& variant, int pass,
                                          const GlEnvironmentKeywords& environment);

// The render state of a draw: the entry's; the blend keywords of the variant (_ALPHABLEND_ON, _ALPHAPREMULTIPLY_ON,
// _ADDITIVE_ON) over it; then a material's _SrcBlend, _DstBlend, _ZWrite and _Cull (0 off, 1 front, 2 back)
// when it sets them. Without a blend of its own a draw in a queue above the geometry queues blends by alpha and
// leaves the depth buffer alone.
GlRenderState GlResolveRenderState(const GlShaderEntry& entry, const std::vector<std::string>& keywords,
                                   int render_queue, const PropertySheet* material_values);

enum class GlStage
{
    Vertex,
    Fragment,
};

// The text of one stage and the files it came from; a driver message's source number n names files[n].
struct GlStageSource
{
    std::string text;
    std::vector<std::string> files;
};

// Reads a file of the shader folder; nullopt when it is missing.
using GlFileReader = std::function<std::optional<std::string>(const std::string& file)>;

// "#version 330 core", the stage's define, the defines, then the file with each #include "other.glsl" replaced
// by that file (once per stage; #line keeps driver messages pointing at the right file and line). False, with an
// error naming the file (and the including file and line), when a file is missing or includes nest too deep.
bool GlAssembleStage(GlStage stage, const std::string& file, const std::vector<std::string>& defines,
                     const GlFileReader& reader, GlStageSource& out, std::string& error);

// A driver's message with source numbers turned into file names ("0:12(3): error" -> "standard.glsl:12(3): error").
std::string GlNameSourcesInLog(const std::string& log, const std::vector<std::string>& files);

} // namespace engine
