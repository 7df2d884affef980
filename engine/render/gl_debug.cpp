// GlBackend: the debug lines, one pixel wide, through the overlay program and its vertex stream, in the current
// camera's view and target.

#include <vector>

#include "engine/render/gl_backend_impl.hpp"

namespace engine {

void GlBackend::DrawLines(std::span<const DebugLine> lines)
{
    Impl& s = *impl_;
    s.Flush();
    if (s.overlay_program == nullptr || lines.empty()) {
        return;
    }
    GlProgram& program = *s.overlay_program;
    s.Use(program);
    GlUploadMatrix(program.overlay_matrix, s.view_projection);
    if (program.coverage >= 0) {
        gl::Uniform1i(program.coverage, 0);
    }
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, s.white_texture);
    gl::BindVertexArray(s.overlay_vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, s.overlay_vbo);
    std::vector<OverlayVertex> vertices;
    vertices.reserve(lines.size() * 2);
    // the depth-tested lines first, then those drawn over everything
    for (const bool depth_test : {true, false}) {
        vertices.clear();
        for (const DebugLine& line : lines) {
            if (line.depth_test == depth_test) {
                const Color32 color(line.color);
                vertices.push_back({line.from, color, Vector2::zero});
                vertices.push_back({line.to, color, Vector2::zero});
            }
        }
        if (vertices.empty()) {
            continue;
        }
        s.ApplyState(GlRenderState{GlBlend::Alpha, GlCull::Off, false, depth_test, -1, -1}, false);
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(OverlayVertex)),
                       vertices.data(), GL_STREAM_DRAW);
        gl::DrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices.size()));
        ++s.stats.draw_calls;
    }
    gl::BindVertexArray(0);
}

} // namespace engine
