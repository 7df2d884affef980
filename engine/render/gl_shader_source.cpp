/*
 * Turns a JSON list of shaders into catalogue entries, and an entry plus a material's variant into
 * defines, render state and GLSL text for each stage. LoadFile parses a file and passes it to
 * LoadJson, which checks the entries, expands numbered ones and stores them by name for Find. The
 * strings from GlProgramDefines go into GlAssembleStage, which writes them ahead of the source and
 * pastes includes in place. Assembling also records the file names in order, and
 * GlNameSourcesInLog needs that same list to turn numbers in a driver log back into names.
 */
#include "engine/render/gl_shader_source.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/render/render_types.hpp"

namespace engine {

namespace {

// includes deeper than this are a loop or a mistake
constexpr int kMaxIncludeDepth = 16;

// The search goes on after the inserted text, so a replacement that contains the pattern cannot
// loop. The pattern must not be empty.
std::string Replace(std::string text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// A keyword or pass name as a preprocessor name: letters, digits and underscores.
std::string MacroName(std::string_view name)
{
    std::string out;
    for (const char c : name) {
        // "Shadow Caster" becomes "Shadow_Caster". The cast matters because isalnum is undefined
        // for negative char values.
        out += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    }
    return out;
}

std::string Upper(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// Matches exact lower-case words and leaves out untouched when it returns false.
bool ParseBlend(const std::string& text, GlBlend& out)
{
    if (text == "off") {
        out = GlBlend::Off;
    } else if (text == "alpha") {
        out = GlBlend::Alpha;
    } else if (text == "premultiplied") {
        out = GlBlend::Premultiplied;
    } else if (text == "additive") {
        out = GlBlend::Additive;
    } else {
        return false;
    }
    return true;
}

bool ParseCull(const std::string& text, GlCull& out)
{
    if (text == "back") {
        out = GlCull::Back;
    } else if (text == "front") {
        out = GlCull::Front;
    } else if (text == "off") {
        out = GlCull::Off;
    } else {
        return false;
    }
    return true;
}

// One entry of the file; false with a reason.
bool ReadEntry(const Json& item, GlShaderEntry& entry, std::string& reason)
{
    if (!item.is_object()) {
        reason = "is not an object";
        return false;
    }
    // Keys are tested with contains before they are read. Only these two are required; a missing
    // optional key leaves the default of GlShaderEntry.
    if (!item.contains("name") || !item["name"].is_string() || !item.contains("file") || !item["file"].is_string()) {
        reason = "needs a \"name\" and a \"file\"";
        return false;
    }
    entry.name = item["name"].get<std::string>();
    entry.file = item["file"].get<std::string>();
    if (item.contains("defines")) {
        if (!item["defines"].is_array()) {
            reason = "\"defines\" is not a list";
            return false;
        }
        for (const Json& d : item["defines"]) {
            if (!d.is_string()) {
                reason = "a define is not a text";
                return false;
            }
            entry.defines.push_back(d.get<std::string>());
        }
    }
    if (item.contains("blend")) {
        // Read into a local because entry.blend is optional: left unset, it lets
        // GlResolveRenderState choose by render queue.
        GlBlend blend = GlBlend::Off;
        if (!item["blend"].is_string() || !ParseBlend(item["blend"].get<std::string>(), blend)) {
            reason = "\"blend\" is not one of off, alpha, premultiplied, additive";
            return false;
        }
        entry.blend = blend;
    }
    if (item.contains("cull")) {
        if (!item["cull"].is_string() || !ParseCull(item["cull"].get<std::string>(), entry.cull)) {
            reason = "\"cull\" is not one of back, front, off";
            return false;
        }
    }
    if (item.contains("depth_write")) {
        if (!item["depth_write"].is_boolean()) {
            reason = "\"depth_write\" is not true or false";
            return false;
        }
        // Also optional: unset means that depth writing follows the final blend mode.
        entry.depth_write = item["depth_write"].get<bool>();
    }
    if (item.contains("depth_test")) {
        if (!item["depth_test"].is_boolean()) {
            reason = "\"depth_test\" is not true or false";
            return false;
        }
        entry.depth_test = item["depth_test"].get<bool>();
    }
    return true;
}

// A plain search for an exact keyword; nothing in it is specific to blending.
bool IsBlendKeyword(const std::vector<std::string>& keywords, std::string_view keyword)
{
    return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}

// Expands a file and its includes, depth first, into out.text. It holds references to the reader
// and the output, so it must not outlive the call that made it.
struct Assembler
{
    const GlFileReader& reader;
    GlStageSource& out;
    std::set<std::string> included;
    std::string error;

    // The arguments from and from_line serve only the error message, and an empty from marks the
    // root file. On false, error is set and out is left partly filled.
    bool Add(const std::string& file, const std::string& from, int from_line, int depth)
    {
        // The root has depth 0, so a file at depth 16 still loads and one at 17 fails.
        if (depth > kMaxIncludeDepth) {
            error = "shader file '" + file + "': includes nest deeper than " + std::to_string(kMaxIncludeDepth);
            return false;
        }
        // Each name is pasted once per stage, as if it had an include guard. It is inserted before
        // its lines are read, so a cycle ends at the second visit. Names are compared as text: two
        // spellings of one path count as two files.
        if (!included.insert(file).second) {
            return true;
        }
        const std::optional<std::string> text = reader(file);
        if (!text.has_value()) {
            error = from.empty() ? "shader file '" + file + "' not found"
                                 : "shader file '" + file + "' (included from " + from + ":" +
                                       std::to_string(from_line) + ") not found";
            return false;
        }
        // GLSL 3.30 accepts a number, not a name, as the source in #line, so the position in
        // out.files stands for the file.
        const int index = static_cast<int>(out.files.size());
        out.files.push_back(file);
        out.text += "#line 1 " + std::to_string(index) + "\n";
        std::istringstream lines(*text);
        std::string line;
        int number = 0;
        while (std::getline(lines, line)) {
            ++number;
            const std::size_t start = line.find_first_not_of(" \t");
            // Only the text is matched: leading blanks are fine, "# include" is not recognised,
            // and an include inside an inactive #if is expanded as well.
            if (start != std::string::npos && line.compare(start, 8, "#include") == 0) {
                const std::size_t open = line.find('"', start);
                // A missing opening quote carries over into close, so one test below catches both
                // quotes.
                const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
                if (close == std::string::npos) {
                    error = "shader file '" + file + "' line " + std::to_string(number) +
                            ": #include needs a file name in quotes";
                    return false;
                }
                // The quoted name goes to the reader as written, not resolved against the
                // including file. For #include "a.glsl" the quotes are at 9 and 16, which gives 6
                // characters.
                if (!Add(line.substr(open + 1, close - open - 1), file, number, depth + 1)) {
                    return false;
                }
                out.text += "#line " + std::to_string(number + 1) + " " + std::to_string(index) + "\n";
                continue;
            }
            out.text += line;
            out.text += '\n';
        }
        return true;
    }
};

} // namespace

bool GlShaderCatalog::LoadFile(const std::filesystem::path& file, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string parse_error;
    const std::optional<Json> json = ParseJson(text.str(), &parse_error);
    if (!json) {
        error = file.string() + ": not valid JSON: " + parse_error;
        return false;
    }
    return LoadJson(*json, file.string(), error);
}

// A bad entry does not stop the rest: its message is joined to error with "; " and loading goes
// on. False therefore means that at least one entry was refused, not that the catalogue is
// unchanged.
bool GlShaderCatalog::LoadJson(const Json& json, std::string_view source, std::string& error)
{
    error.clear();
    if (!json.is_object() || !json.contains("shaders") || !json["shaders"].is_array()) {
        error = std::string(source) + ": needs a \"shaders\" list";
        return false;
    }
    const Json& list = json["shaders"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        GlShaderEntry entry;
        std::string reason;
        if (!ReadEntry(list[i], entry, reason)) {
            error +=
                (error.empty() ? "" : "; ") + std::string(source) + ": shaders[" + std::to_string(i) + "] " + reason;
            continue;
        }
        // The name alone decides whether an entry is a template; without {n} there, the defines
        // are stored as written.
        if (entry.name.find("{n}") == std::string::npos) {
            Add(std::move(entry));
            continue;
        }
        // A missing "counts" becomes a null value, which fails the is_array test below. The
        // reference keeps the temporary alive to the end of the loop body.
        const Json& counts = list[i].contains("counts") ? list[i]["counts"] : Json();
        if (!counts.is_array() || counts.size() != 2 || !counts[0].is_number_integer() ||
            !counts[1].is_number_integer()) {
            error += (error.empty() ? "" : "; ") + std::string(source) + ": shaders[" + std::to_string(i) + "] '" +
                     entry.name + "' needs \"counts\": [first, last]";
            continue;
        }
        // Both ends are included: [1, 4] stores four entries. If first is greater than last, none
        // are stored and no error is given.
        for (int n = counts[0].get<int>(); n <= counts[1].get<int>(); ++n) {
            GlShaderEntry one = entry;
            const std::string number = std::to_string(n);
            one.name = Replace(one.name, "{n}", number);
            for (std::string& define : one.defines) {
                define = Replace(define, "{n}", number);
            }
            Add(std::move(one));
        }
    }
    return error.empty();
}

// Names stay unique: a later entry replaces an earlier one in its place, so a file loaded later
// can override. Do not hold a pointer from Find across this call.
void GlShaderCatalog::Add(GlShaderEntry entry)
{
    for (GlShaderEntry& existing : entries_) {
        if (existing.name == entry.name) {
            existing = std::move(entry);
            return;
        }
    }
    entries_.push_back(std::move(entry));
}

const GlShaderEntry* GlShaderCatalog::Find(std::string_view shader_name) const
{
    for (const GlShaderEntry& entry : entries_) {
        if (entry.name == shader_name) {
            return &entry;
        }
    }
    return nullptr;
}

// Collects the entry's own defines, then the material keywords, the environment keywords and the
// pass. Each string is a bare name or a name, a space and a value; GlAssembleStage relies on that
// form.
std::vector<std::string> GlProgramDefines(const GlShaderEntry& entry, const ShaderVariant& variant, int pass,
                                          const GlEnvironmentKeywords& environment)
{
    std::vector<std::string> defines = entry.defines;
    for (const std::string& keyword : variant.keywords) {
        defines.push_back(MacroName(keyword));
    }
    // Added only when the shader declares the keyword and the material has not set it already.
    // Turning fog on thus leaves the defines of a shader without FOG_ON as they were.
    const auto add_environment = [&](bool wanted, std::string_view keyword) {
        if (!wanted || variant.shader == nullptr || !variant.shader->DeclaresKeyword(keyword)) {
            return;
        }
        if (std::find(variant.keywords.begin(), variant.keywords.end(), keyword) == variant.keywords.end()) {
            defines.emplace_back(keyword);
        }
    };
    add_environment(environment.fog, "FOG_ON");
    add_environment(environment.shadows, "SHADOWS_ON");
    const int pass_count = variant.shader != nullptr ? variant.shader->PassCount() : 0;
    // A pass out of range falls back to 0. The name of that pass is then read, so a shader must
    // describe at least one. Pass 1 called "Shadow Caster" gives PASS_SHADOW_CASTER and
    // "PASS_INDEX 1".
    const int index = pass >= 0 && pass < pass_count ? pass : 0;
    const std::string pass_name =
        variant.shader != nullptr ? variant.shader->Description().passes[static_cast<std::size_t>(index)] : "Forward";
    defines.push_back("PASS_" + Upper(MacroName(pass_name)));
    defines.push_back("PASS_INDEX " + std::to_string(index));
    return defines;
}

// Layers the settings from weakest to strongest: queue default, catalogue entry, keywords, then
// material properties. The order of the steps is what gives each its rank.
GlRenderState GlResolveRenderState(const GlShaderEntry& entry, const std::vector<std::string>& keywords,
                                   int render_queue, const PropertySheet* material_values)
{
    GlRenderState state;
    const bool transparent_queue = render_queue > kQueueGeometryLast;
    state.blend = entry.blend.value_or(transparent_queue ? GlBlend::Alpha : GlBlend::Off);
    state.cull = entry.cull;
    state.depth_test = entry.depth_test;
    // If several of these keywords are set, the first in this chain wins.
    if (IsBlendKeyword(keywords, "_ALPHABLEND_ON")) {
        state.blend = GlBlend::Alpha;
    } else if (IsBlendKeyword(keywords, "_ALPHAPREMULTIPLY_ON")) {
        state.blend = GlBlend::Premultiplied;
    } else if (IsBlendKeyword(keywords, "_ADDITIVE_ON")) {
        state.blend = GlBlend::Additive;
    }
    // Has to come after the keywords, since the default depends on the blend they chose: unblended
    // surfaces write depth, blended ones do not. The factors below do not alter it, but _ZWrite
    // does.
    state.depth_write = entry.depth_write.value_or(state.blend == GlBlend::Off);
    if (material_values != nullptr) {
        const int src_id = PropertyToId("_SrcBlend");
        const int dst_id = PropertyToId("_DstBlend");
        // A lone factor is ignored. Pairs other than One, Zero are handed on in the two factor
        // fields, while state.blend keeps the value chosen above.
        if (material_values->Has(src_id) && material_values->Has(dst_id)) {
            state.src_factor = static_cast<int>(material_values->GetFloat(src_id));
            state.dst_factor = static_cast<int>(material_values->GetFloat(dst_id));
            // One, Zero is no blending at all
            if (state.src_factor == 1 && state.dst_factor == 0) {
                state.blend = GlBlend::Off;
                state.src_factor = -1;
                state.dst_factor = -1;
            }
        }
        const int zwrite_id = PropertyToId("_ZWrite");
        if (material_values->Has(zwrite_id)) {
            state.depth_write = material_values->GetFloat(zwrite_id) != 0.0f;
        }
        const int cull_id = PropertyToId("_Cull");
        if (material_values->Has(cull_id)) {
            const int cull = static_cast<int>(material_values->GetFloat(cull_id));
            // 0 is off and 1 is front; any other number, 2 included, culls back faces.
            state.cull = cull == 0 ? GlCull::Off : cull == 1 ? GlCull::Front : GlCull::Back;
        }
    }
    return state;
}

bool GlAssembleStage(GlStage stage, const std::string& file, const std::vector<std::string>& defines,
                     const GlFileReader& reader, GlStageSource& out, std::string& error)
{
    out = GlStageSource();
    // GLSL wants #version ahead of everything else, so the defines follow it and shader files must
    // not carry a #version of their own.
    out.text = "#version 330 core\n";
    // The stage macro lets a single file hold the code of both stages.
    out.text += stage == GlStage::Vertex ? "#define VERTEX 1\n" : "#define FRAGMENT 1\n";
    for (const std::string& define : defines) {
        // "FOG_ON" becomes "#define FOG_ON 1", while "PASS_INDEX 0" already has a value and is
        // written as it is.
        out.text += "#define " + define + (define.find(' ') == std::string::npos ? " 1\n" : "\n");
    }
    Assembler assembler{reader, out, {}, {}};
    if (!assembler.Add(file, "", 0, 0)) {
        error = assembler.error;
        return false;
    }
    return true;
}

// Replaces the source number at the start of a log line with the file name: if files[2] is
// "light.glsl", "2(14) : error" becomes "light.glsl(14) : error". Lines that begin in another way,
// or with a number outside the list, stay unchanged.
std::string GlNameSourcesInLog(const std::string& log, const std::vector<std::string>& files)
{
    std::istringstream lines(log);
    std::string line;
    std::string out;
    while (std::getline(lines, line)) {
        std::size_t digits = 0;
        while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits])) != 0) {
            ++digits;
        }
        // Requiring ':' or '(' after the digits leaves a line such as "3 errors" alone.
        if (digits > 0 && digits < line.size() && (line[digits] == ':' || line[digits] == '(')) {
            const std::size_t index = static_cast<std::size_t>(std::stoul(line.substr(0, digits)));
            if (index < files.size()) {
                line = files[index] + line.substr(digits);
            }
        }
        out += line;
        out += '\n';
    }
    while (!out.empty() && out.back() == '\n') {
        out.pop_back();
    }
    return out;
}

} // namespace engine
