// GlBackend: GLSL programs by shader variant, pass and environment, and the values their uniforms read.

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/render/gl_backend_impl.hpp"
#include "engine/render/material.hpp"
#include "engine/render/texture.hpp"

namespace engine {

namespace {

// Drawn where even error.glsl cannot be read or built: every draw of a broken material is still visible.
constexpr const char* kFallbackErrorVertex = R"(#version 330 core
layout(location = 0) in vec3 kv_Position;
uniform mat4 kv_ObjectToWorld;
uniform mat4 kv_MatrixVP;
void main() { gl_Position = kv_MatrixVP * kv_ObjectToWorld * vec4(kv_Position, 1.0); }
)";
// Writes opaque magenta without reading a uniform or texture, so it depends on no material value.
// The output name has to match the one LinkProgram binds to colour number 0.
constexpr const char* kFallbackErrorFragment = R"(#version 330 core
out vec4 kv_FragColor;
void main() { kv_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }
)";

const Vector4 kDefaultScaleOffset(1, 1, 0, 0);

std::optional<std::string> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Compiles one stage and returns its name, or 0 with the driver's message in log. On success the
// caller owns the shader object until LinkProgram takes it over, and log is left untouched.
GLuint CompileStage(GLenum type, const std::string& text, std::string& log)
{
    const GLuint shader = gl::CreateShader(type);
    const char* source = text.c_str();
    gl::ShaderSource(shader, 1, &source, nullptr);
    gl::CompileShader(shader);
    GLint ok = GL_FALSE;
    gl::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        gl::GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The reported length counts the closing zero and can be 0 when there is no message, so at
        // least one byte is kept; taking c_str afterwards drops the padding.
        std::string message(static_cast<std::size_t>(std::max(length, 1)), '\0');
        gl::GetShaderInfoLog(shader, length, nullptr, message.data());
        log = message.c_str();
        gl::DeleteShader(shader);
        return 0;
    }
    return shader;
}

// Takes over both stages: they are deleted whether or not the link succeeds, so callers must not
// use them again. Returns 0 and fills log when linking fails.
GLuint LinkProgram(GLuint vertex, GLuint fragment, std::string& log)
{
    const GLuint program = gl::CreateProgram();
    gl::AttachShader(program, vertex);
    gl::AttachShader(program, fragment);
    // Output locations take effect at link time, so this has to come before the link call.
    gl::BindFragDataLocation(program, 0, "kv_FragColor");
    gl::LinkProgram(program);
    gl::DeleteShader(vertex);
    gl::DeleteShader(fragment);
    GLint ok = GL_FALSE;
    gl::GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        gl::GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string message(static_cast<std::size_t>(std::max(length, 1)), '\0');
        gl::GetProgramInfoLog(program, length, nullptr, message.data());
        log = message.c_str();
        gl::DeleteProgram(program);
        return 0;
    }
    return program;
}

bool EndsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool IsSampler(GLenum type)
{
    return type == GL_SAMPLER_2D || type == GL_SAMPLER_2D_SHADOW || type == GL_SAMPLER_BUFFER ||
           type == GL_INT_SAMPLER_BUFFER;
}

// Finds the engine values and material values a linked program reads, and gives its samplers their units.
void Introspect(GlProgram& p)
{
    // Uniform calls write to the program in use, so setting the sampler units below needs it
    // bound. This goes past Use, which is why the builders reset current_program afterwards.
    gl::UseProgram(p.name);
    GLint count = 0;
    gl::GetProgramiv(p.name, GL_ACTIVE_UNIFORMS, &count);
    int next_unit = 0;
    for (GLint i = 0; i < count; ++i) {
        char buffer[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        gl::GetActiveUniform(p.name, static_cast<GLuint>(i), sizeof(buffer), &length, &size, &type, buffer);
        std::string name(buffer, static_cast<std::size_t>(length));
        // Arrays are listed with the index of their first element: kv_LightPosition[0] becomes
        // kv_LightPosition, which the table below can match.
        if (EndsWith(name, "[0]")) {
            name.resize(name.size() - 3);
        }
        const GLint location = gl::GetUniformLocation(p.name, name.c_str());
        // Names starting with kv_ belong to the engine: a known one stores its location in the
        // matching GlProgram field, an unknown one is ignored. Neither reaches the material list,
        // so a property sheet cannot set them.
        if (name.rfind("kv_", 0) == 0) {
            static const std::pair<const char*, GLint GlProgram::*> kEngine[] = {
                {"kv_ObjectToWorld", &GlProgram::object_to_world},
                {"kv_NormalMatrix", &GlProgram::normal_matrix},
                {"kv_MatrixV", &GlProgram::matrix_v},
                {"kv_MatrixP", &GlProgram::matrix_p},
                {"kv_MatrixVP", &GlProgram::matrix_vp},
                {"kv_CameraPosition", &GlProgram::camera_position},
                {"kv_Time", &GlProgram::time},
                {"kv_ScreenParams", &GlProgram::screen_params},
                {"kv_LightCount", &GlProgram::light_count},
                {"kv_LightPosition", &GlProgram::light_position},
                {"kv_LightColor", &GlProgram::light_color},
                {"kv_LightSpot", &GlProgram::light_spot},
                {"kv_LightRange", &GlProgram::light_range},
                {"kv_AmbientSky", &GlProgram::ambient_sky},
                {"kv_AmbientEquator", &GlProgram::ambient_equator},
                {"kv_AmbientGround", &GlProgram::ambient_ground},
                {"kv_FogColor", &GlProgram::fog_color},
                {"kv_FogParams", &GlProgram::fog_params},
                {"kv_ShadowMap", &GlProgram::shadow_map},
                {"kv_WorldToShadow", &GlProgram::world_to_shadow},
                {"kv_ShadowParams", &GlProgram::shadow_params},
                {"kv_Skinned", &GlProgram::skinned},
                {"kv_Bones", &GlProgram::bones},
                {"kv_BoneCount", &GlProgram::bone_count},
                {"kv_SkinFallback", &GlProgram::skin_fallback},
                {"kv_OverlayMatrix", &GlProgram::overlay_matrix},
                {"kv_Coverage", &GlProgram::coverage},
            };
            for (const auto& [engine_name, member] : kEngine) {
                if (name == engine_name) {
                    p.*member = location;
                }
            }
            continue;
        }
        GlUniform u;
        u.location = location;
        u.type = type;
        if (EndsWith(name, "_TexelSize")) {
            u.source = GlUniform::Source::TexelSize;
            // The suffix has 10 characters, so _MainTex_TexelSize yields _MainTex, and the size is
            // read from that texture property.
            u.property_id = PropertyToId(name.substr(0, name.size() - 10));
        } else if (EndsWith(name, "_ST") && type == GL_FLOAT_VEC4) {
            // The property keeps its full name, suffix included, since tiling and offset are
            // looked up as a vector of their own.
            u.source = GlUniform::Source::ScaleOffset;
            u.property_id = PropertyToId(name);
        } else {
            u.property_id = PropertyToId(name);
        }
        if (IsSampler(type)) {
            // Material samplers take units from 0 upwards in the order the driver lists them. One
            // past the limit is left out of the material list, so SetMaterialValues does not touch
            // it.
            if (next_unit >= kMaxMaterialSamplers) {
                continue;
            }
            u.unit = next_unit++;
            gl::Uniform1i(location, u.unit);
        }
        p.material.push_back(u);
    }
    if (p.shadow_map >= 0) {
        gl::Uniform1i(p.shadow_map, kShadowMapUnit);
    }
    if (p.bones >= 0) {
        gl::Uniform1i(p.bones, kBoneBufferUnit);
    }
}

// The first value of the chain that is set: property block, material, global values, the shader's default.
const ShaderValue* Lookup(int id, const PropertySheet* block, const Material* material, const Shader* shader)
{
    // A texture value holding a null pointer counts as unset, so the search goes on to the next
    // source. A block with a null _MainTex thus still shows the material's texture.
    const auto usable = [](const ShaderValue* v) {
        if (v == nullptr) {
            return false;
        }
        const auto* texture = std::get_if<std::shared_ptr<Texture>>(v);
        return texture == nullptr || *texture != nullptr;
    };
    if (block != nullptr) {
        if (const ShaderValue* v = block->Find(id); usable(v)) {
            return v;
        }
    }
    if (material != nullptr) {
        if (const ShaderValue* v = material->Properties().Find(id); usable(v)) {
            return v;
        }
    }
    if (const ShaderValue* v = Shader::Globals().Find(id); usable(v)) {
        return v;
    }
    if (shader != nullptr) {
        if (const ShaderValue* v = shader->DefaultValue(id); usable(v)) {
            return v;
        }
    }
    return nullptr;
}

// Turns whichever kind of value the sheet holds into four floats: a vector as it is, a colour as
// r, g, b, a, and a number repeated, so 0.5 gives (0.5, 0.5, 0.5, 0.5). A missing or unconvertible
// value gives the fallback.
Vector4 AsVector(const ShaderValue* value, const Vector4& fallback)
{
    if (value == nullptr) {
        return fallback;
    }
    if (const auto* v = std::get_if<Vector4>(value)) {
        return *v;
    }
    Color c;
    if (shader_value::ToColor(*value, c)) {
        return {c.r, c.g, c.b, c.a};
    }
    float f = 0.0f;
    if (shader_value::ToFloat(*value, f)) {
        return {f, f, f, f};
    }
    return fallback;
}

std::string ProgramLabel(const ShaderVariant& variant, int pass)
{
    std::string label = "shader '" + variant.shader->Name() + "'";
    if (!variant.keywords.empty()) {
        label += " with";
        for (const std::string& k : variant.keywords) {
            label += " " + k;
        }
    }
    const auto& passes = variant.shader->Description().passes;
    if (pass >= 0 && pass < static_cast<int>(passes.size())) {
        label += ", pass '" + passes[static_cast<std::size_t>(pass)] + "'";
    }
    return label;
}

} // namespace

// A location of -1 means the program does not use the uniform, and the call is then skipped.
// GL_FALSE hands the floats over without transposing, so m.m has to be in column order.
void GlUploadMatrix(GLint location, const Matrix4x4& m)
{
    if (location >= 0) {
        gl::UniformMatrix4fv(location, 1, GL_FALSE, m.m);
    }
}

void GlUploadVector(GLint location, const Vector4& v)
{
    if (location >= 0) {
        gl::Uniform4f(location, v.x, v.y, v.z, v.w);
    }
}

// Assembles, compiles and links one program and stores it under key. It never returns null: a
// failure is logged and comes back with failed set, so callers have to check that before using the
// program.
GlProgram* GlBackend::Impl::Build(const std::string& key, const std::string& label, const GlShaderEntry* entry,
                                  const std::string& file, const std::vector<std::string>& defines)
{
    auto program = std::make_unique<GlProgram>();
    program->entry = entry;
    GlProgram* raw = program.get();
    // Stored before the build starts, so a failed program is cached too and later lookups do not
    // compile or log it again. The map owns the object through a pointer, so raw stays valid as
    // other programs are added.
    programs[key] = std::move(program);

    const GlFileReader reader = [this](const std::string& name) { return ReadFile(shader_folder / name); };
    GlStageSource vertex_source;
    GlStageSource fragment_source;
    std::string error;
    if (!GlAssembleStage(GlStage::Vertex, file, defines, reader, vertex_source, error) ||
        !GlAssembleStage(GlStage::Fragment, file, defines, reader, fragment_source, error)) {
        Log::Error("OpenGL: " + label + ": " + error + " (in " + shader_folder.string() +
                   "); drawn in the error colour");
        raw->failed = true;
        return raw;
    }
    std::string log;
    const GLuint vertex = CompileStage(GL_VERTEX_SHADER, vertex_source.text, log);
    if (vertex == 0) {
        Log::Error("OpenGL: " + label + ": the vertex stage of " + file + " does not compile; drawn in the error " +
                   "colour. The driver says:\n" + GlNameSourcesInLog(log, vertex_source.files));
        raw->failed = true;
        return raw;
    }
    const GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, fragment_source.text, log);
    if (fragment == 0) {
        gl::DeleteShader(vertex);
        Log::Error("OpenGL: " + label + ": the fragment stage of " + file + " does not compile; drawn in the error " +
                   "colour. The driver says:\n" + GlNameSourcesInLog(log, fragment_source.files));
        raw->failed = true;
        return raw;
    }
    raw->name = LinkProgram(vertex, fragment, log);
    if (raw->name == 0) {
        Log::Error("OpenGL: " + label + ": " + file + " does not link; drawn in the error colour. The driver says:\n" +
                   log);
        raw->failed = true;
        return raw;
    }
    Introspect(*raw);
    current_program = nullptr;
    ++stats.programs_compiled;
    return raw;
}

// Returns the program for an engine file and its define list, building it on first request. The
// defines are joined in the given order, so the same set in another order is a separate program. A
// failed build comes back from the cache as well, with failed set.
GlProgram* GlBackend::Impl::BuildEngineProgram(const std::string& file, const std::vector<std::string>& defines)
{
    std::string key = "engine:" + file;
    for (const std::string& d : defines) {
        key += " " + d;
    }
    if (const auto it = programs.find(key); it != programs.end()) {
        return it->second.get();
    }
    return Build(key, "engine program " + file, nullptr, file, defines);
}

// Picks the program for a variant, building and caching it on first use. A null or unsupported
// shader gives error_program; a missing catalog entry or failed build gives copy_program for blits
// and error_program for draws.
GlProgram* GlBackend::Impl::ProgramFor(const ShaderVariant& variant, int pass, const GlEnvironmentKeywords& env,
                                       bool for_blit)
{
    GlProgram* fallback = for_blit ? copy_program : error_program;
    if (variant.shader == nullptr || !variant.shader->IsSupported()) {
        return error_program;
    }
    const Shader& shader = *variant.shader;
    // The key joins name, keywords, pass and environment: shader Foo with keyword A, pass 0, fog
    // on and shadows off becomes "Foo A|0|fog|". Reusing one scratch string lets repeated lookups
    // avoid allocating a new key.
    key_scratch.clear();
    key_scratch += shader.Name();
    for (const std::string& k : variant.keywords) {
        key_scratch += ' ';
        key_scratch += k;
    }
    key_scratch += '|';
    key_scratch += std::to_string(pass);
    key_scratch += env.fog ? "|fog" : "|";
    key_scratch += env.shadows ? "|shadows" : "|";
    if (const auto it = programs.find(key_scratch); it != programs.end()) {
        return it->second->failed ? fallback : it->second.get();
    }
    const GlShaderEntry* entry = catalog.Find(shader.Name());
    if (entry == nullptr) {
        ReportOnce("no program:" + shader.Name(),
                   "OpenGL: shader '" + shader.Name() + "' has no GLSL program in " +
                       (shader_folder / GlShaderCatalog::kFileName).string() +
                       (for_blit ? "; its blits copy the image unchanged" : "; drawn in the error colour"),
                   !for_blit);
        // Caches the miss as an empty program marked failed, so the next request with this key
        // ends at the lookup above.
        auto missing = std::make_unique<GlProgram>();
        missing->failed = true;
        programs[key_scratch] = std::move(missing);
        return fallback;
    }
    const std::string key = key_scratch;
    GlProgram* program =
        Build(key, ProgramLabel(variant, pass), entry, entry->file, GlProgramDefines(*entry, variant, pass, env));
    return program->failed ? fallback : program;
}

// Builds the error program from the two strings above, so it needs no shader folder. Unlike Build
// it returns null on failure, though the failed entry stays in the map.
GlProgram* GlBackend::Impl::BuildFallbackError()
{
    const std::string key = "engine:fallback error";
    auto program = std::make_unique<GlProgram>();
    GlProgram* raw = program.get();
    programs[key] = std::move(program);
    std::string log;
    const GLuint vertex = CompileStage(GL_VERTEX_SHADER, kFallbackErrorVertex, log);
    const GLuint fragment = vertex != 0 ? CompileStage(GL_FRAGMENT_SHADER, kFallbackErrorFragment, log) : 0;
    raw->name = fragment != 0 ? LinkProgram(vertex, fragment, log) : 0;
    if (raw->name == 0) {
        raw->failed = true;
        Log::Error("OpenGL: the built-in error program does not build; broken materials draw nothing. The driver "
                   "says:\n" +
                   log);
        return nullptr;
    }
    Introspect(*raw);
    current_program = nullptr;
    return raw;
}

// Skips the bind when the program is already current. This holds only while every direct
// glUseProgram call is followed by a reset of current_program, as in Build and BuildFallbackError.
void GlBackend::Impl::Use(GlProgram& program)
{
    if (current_program != &program) {
        gl::UseProgram(program.name);
        current_program = &program;
    }
}

// Rebuilds light_block from lights in the layout the uniforms take. Area lights are left out, and
// lights past kMaxLights are dropped in list order. Index i here is the bit that SetCameraValues
// tests in its light mask.
void GlBackend::Impl::PackLights()
{
    GlLightBlock& b = light_block;
    b.count = 0;
    const auto pack = [&](const LightState& light) {
        if (b.count >= kMaxLights || light.type == LightType::Area) {
            return;
        }
        const auto i = static_cast<std::size_t>(b.count++);
        const Vector3 d = light.direction.Normalized();
        if (light.type == LightType::Directional) {
            // towards the light
            b.position[i] = Vector4(-d.x, -d.y, -d.z, 0.0f);
        } else {
            b.position[i] = Vector4(light.position.x, light.position.y, light.position.z, 1.0f);
        }
        b.color[i] = Vector4(light.color.r * light.intensity, light.color.g * light.intensity,
                             light.color.b * light.intensity, 1.0f);
        // w: cosine of half the cone; -2 for lights that are not spots (every direction is inside)
        const float cone = light.type == LightType::Spot ? std::cos(light.spot_angle * 0.5f * Mathf::Deg2Rad) : -2.0f;
        // Here d points the way the light shines, while a directional light's position entry
        // points back towards it. A 60 degree spot has w = cos(30 degrees), about 0.866.
        b.spot[i] = Vector4(d.x, d.y, d.z, cone);
        b.range[i] = Vector4(std::max(light.range, 0.0001f), 0, 0, 0);
        b.mask[i] = light.culling_mask;
    };
    // The shadow light goes in first, so it takes index 0 when it is packed and cannot be crowded
    // out by a full block; the loop below then skips it.
    if (shadow_light >= 0) {
        pack(lights[static_cast<std::size_t>(shadow_light)]);
    }
    for (std::size_t i = 0; i < lights.size(); ++i) {
        if (static_cast<int>(i) != shadow_light) {
            pack(lights[i]);
        }
    }
}

// Uploads the values shared by draws of one camera. The program must be in use, since the uniform
// calls write to the current one. light_mask picks the lights: bit i stands for index i of
// light_block.
void GlBackend::Impl::SetCameraValues(GlProgram& p, std::uint32_t light_mask)
{
    // Uniforms stay in the program object, so a repeat with the same camera and mask needs no
    // upload. Whatever changes a value read below must therefore also change camera_serial, or
    // programs keep the old one.
    if (p.camera_serial == camera_serial && p.light_mask == light_mask) {
        return;
    }
    p.camera_serial = camera_serial;
    p.light_mask = light_mask;
    GlUploadMatrix(p.matrix_v, view);
    GlUploadMatrix(p.matrix_p, projection);
    GlUploadMatrix(p.matrix_vp, view_projection);
    GlUploadVector(p.camera_position, Vector4(camera.position.x, camera.position.y, camera.position.z, 1.0f));
    GlUploadVector(p.time, Vector4(Time::time / 20.0f, Time::time, Time::time * 2.0f, Time::time * 3.0f));
    // At least 1, so the divisions below never meet a zero size. A 100 by 50 target gives (100,
    // 50, 1.01, 1.02).
    const float w = static_cast<float>(std::max(target.width, 1));
    const float h = static_cast<float>(std::max(target.height, 1));
    GlUploadVector(p.screen_params, Vector4(w, h, 1.0f + 1.0f / w, 1.0f + 1.0f / h));

    if (p.light_count >= 0 || p.light_position >= 0) {
        Vector4 position[kMaxLights];
        Vector4 color[kMaxLights];
        Vector4 spot[kMaxLights];
        Vector4 range[kMaxLights];
        int n = 0;
        // Packs the chosen lights without gaps: with three lights and mask 101 in binary, lights 0
        // and 2 land in slots 0 and 1, and n is 2.
        for (int i = 0; i < light_block.count; ++i) {
            if ((light_mask & (1u << static_cast<unsigned>(i))) == 0) {
                continue;
            }
            const auto s = static_cast<std::size_t>(i);
            const auto d = static_cast<std::size_t>(n++);
            position[d] = light_block.position[s];
            color[d] = light_block.color[s];
            spot[d] = light_block.spot[s];
            range[d] = light_block.range[s];
        }
        if (p.light_count >= 0) {
            gl::Uniform1i(p.light_count, n);
        }
        if (n > 0) {
            const auto upload = [n](GLint location, const Vector4* values) {
                if (location >= 0) {
                    gl::Uniform4fv(location, n, &values[0].x);
                }
            };
            upload(p.light_position, position);
            upload(p.light_color, color);
            upload(p.light_spot, spot);
            upload(p.light_range, range);
        }
    }

    const EnvironmentState& e = environment;
    const auto scaled = [](const Color& c, float k) { return Vector4(c.r * k, c.g * k, c.b * k, 1.0f); };
    switch (e.ambient_mode) {
    case AmbientMode::Flat:
    case AmbientMode::Custom:
        GlUploadVector(p.ambient_sky, scaled(e.ambient_light, 1.0f));
        GlUploadVector(p.ambient_equator, scaled(e.ambient_light, 1.0f));
        GlUploadVector(p.ambient_ground, scaled(e.ambient_light, 1.0f));
        break;
    case AmbientMode::Trilight:
        GlUploadVector(p.ambient_sky, scaled(e.ambient_sky, 1.0f));
        GlUploadVector(p.ambient_equator, scaled(e.ambient_equator, 1.0f));
        GlUploadVector(p.ambient_ground, scaled(e.ambient_ground, 1.0f));
        break;
    case AmbientMode::Skybox:
        // no sky probe: the gradient colours stand for the sky, scaled by the intensity
        GlUploadVector(p.ambient_sky, scaled(e.ambient_sky, e.ambient_intensity));
        GlUploadVector(p.ambient_equator, scaled(e.ambient_equator, e.ambient_intensity));
        GlUploadVector(p.ambient_ground, scaled(e.ambient_ground, e.ambient_intensity));
        break;
    }
    GlUploadVector(p.fog_color, Vector4(e.fog_color.r, e.fog_color.g, e.fog_color.b, e.fog_color.a));
    GlUploadVector(p.fog_params, Vector4(e.fog ? static_cast<float>(static_cast<int>(e.fog_mode)) : 0.0f, e.fog_density,
                                         e.fog_start, e.fog_end));
    GlUploadMatrix(p.world_to_shadow, shadow_view.world_to_shadow);
    // One texel in texture units, or 0 without a map, which avoids dividing by zero. Times the
    // covered diameter it gives a texel's world size: radius 50 and 1000 texels give 0.1.
    const float map_texel = shadow_size > 0 ? 1.0f / static_cast<float>(shadow_size) : 0.0f;
    GlUploadVector(p.shadow_params, Vector4(shadows_ready ? shadow_strength : 0.0f, shadow_soft ? 1.0f : 0.0f,
                                            map_texel, 2.0f * shadow_view.radius * map_texel));
}

// Uploads the program's material uniforms, each looked up through block, material, globals and
// shader defaults. The program must be in use. A nonzero main_texture_override replaces the
// texture of the property main_texture_id, so a raw OpenGL texture can be drawn without a Texture
// object.
void GlBackend::Impl::SetMaterialValues(GlProgram& p, const Material* material, const Shader* shader,
                                        const PropertySheet* block, int main_texture_id, GLuint main_texture_override)
{
    for (const GlUniform& u : p.material) {
        if (u.source == GlUniform::Source::ScaleOffset) {
            GlUploadVector(u.location, AsVector(Lookup(u.property_id, block, material, shader), kDefaultScaleOffset));
            continue;
        }
        const ShaderValue* value = Lookup(u.property_id, block, material, shader);
        if (u.source == GlUniform::Source::TexelSize) {
            const auto* texture = value != nullptr ? std::get_if<std::shared_ptr<Texture>>(value) : nullptr;
            const Texture* t = texture != nullptr ? texture->get() : nullptr;
            // With no texture the size counts as 1 by 1; a 256 by 128 texture gives (1/256, 1/128,
            // 256, 128).
            const float w = t != nullptr ? static_cast<float>(std::max(t->Width(), 1)) : 1.0f;
            const float h = t != nullptr ? static_cast<float>(std::max(t->Height(), 1)) : 1.0f;
            GlUploadVector(u.location, Vector4(1.0f / w, 1.0f / h, w, h));
            continue;
        }
        switch (u.type) {
        case GL_SAMPLER_2D: {
            GLuint name = white_texture;
            if (u.property_id == main_texture_id && main_texture_override != 0) {
                name = main_texture_override;
            } else if (value != nullptr) {
                if (const auto* texture = std::get_if<std::shared_ptr<Texture>>(value)) {
                    name = TextureFor(texture->get());
                }
            }
            gl::ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
            gl::BindTexture(GL_TEXTURE_2D, name);
            break;
        }
        case GL_FLOAT: {
            float f = 0.0f;
            if (value != nullptr) {
                shader_value::ToFloat(*value, f);
            }
            gl::Uniform1f(u.location, f);
            break;
        }
        case GL_INT:
        case GL_BOOL: {
            float f = 0.0f;
            if (value != nullptr) {
                if (const auto* i = std::get_if<int>(value)) {
                    f = static_cast<float>(*i);
                } else {
                    shader_value::ToFloat(*value, f);
                }
            }
            // Rounds to the nearest integer instead of cutting off, so a stored 1.9999 becomes 2.
            // Booleans go through the same call, where any nonzero integer is true.
            gl::Uniform1i(u.location, static_cast<GLint>(std::lround(f)));
            break;
        }
        case GL_FLOAT_VEC4:
            GlUploadVector(u.location, AsVector(value, Vector4::zero));
            break;
        case GL_FLOAT_VEC3: {
            const Vector4 v = AsVector(value, Vector4::zero);
            gl::Uniform3f(u.location, v.x, v.y, v.z);
            break;
        }
        case GL_FLOAT_VEC2: {
            const Vector4 v = AsVector(value, Vector4::zero);
            gl::Uniform2f(u.location, v.x, v.y);
            break;
        }
        case GL_FLOAT_MAT4: {
            const Matrix4x4* m = value != nullptr ? std::get_if<Matrix4x4>(value) : nullptr;
            // An unset matrix falls back to identity, which leaves points where they are, rather
            // than to zeros, which would collapse them.
            GlUploadMatrix(u.location, m != nullptr ? *m : Matrix4x4::identity);
            break;
        }
        default:
            break;
        }
    }
}

// Compiles a variant's programs ahead of its first draw by asking ProgramFor for each pass except
// ShadowCaster, which caches them. It passes default environment keywords, so a draw with other
// fog or shadow keywords still builds its own program then.
void GlBackend::WarmUp(const ShaderVariant& variant)
{
    // a shader without a program has nothing to compile; its first draw reports it
    if (variant.shader == nullptr || impl_->catalog.Find(variant.shader->Name()) == nullptr) {
        return;
    }
    const auto& passes = variant.shader->Description().passes;
    for (int pass = 0; pass < static_cast<int>(passes.size()); ++pass) {
        if (passes[static_cast<std::size_t>(pass)] != "ShadowCaster") {
            impl_->ProgramFor(variant, pass, {}, false);
        }
    }
}

} // namespace engine
