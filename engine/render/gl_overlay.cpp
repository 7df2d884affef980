// GlBackend: overlays over the screen image (UI canvases, debug panels), presenting it in the window, and
// screenshots.

#include <cstring>

// libstb holds the writer's code
#include <stb_image_write.h>

#include "engine/render/gl_backend_impl.hpp"

namespace engine {

// Draws indexed triangle lists over the screen image, copies that image into the window and reads
// the window back for PNG files. The batches of a list share one upload and use the stencil buffer
// as a nesting counter for masks. Drawing and presenting both flush pending work first, so it
// lands in order. Pixels are read from the window's back buffer, so a screenshot has to follow the
// presenting copy and precede the buffer swap.
void GlBackend::DrawOverlay(const OverlayList& list)
{
    Impl& s = *impl_;
    s.Flush();
    if (s.overlay_program == nullptr || list.vertices.empty() || list.indices.empty() || list.batches.empty()) {
        return;
    }
    s.BindScreen();
    if (!s.overlay_stencil_cleared) {
        // masks count up from 0 on a clean stencil each frame
        gl::StencilMask(0xFF);
        gl::ClearStencil(0);
        gl::Clear(GL_STENCIL_BUFFER_BIT);
        s.overlay_stencil_cleared = true;
    }
    GlProgram& program = *s.overlay_program;
    s.Use(program);
    GlUploadMatrix(program.overlay_matrix, list.projection);
    s.ApplyState(GlRenderState{GlBlend::Alpha, GlCull::Off, false, list.depth_test, -1, -1}, false);

    gl::BindVertexArray(s.overlay_vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, s.overlay_vbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size_bytes()), list.vertices.data(),
                   GL_STREAM_DRAW);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size_bytes()), list.indices.data(),
                   GL_STREAM_DRAW);
    gl::Enable(GL_STENCIL_TEST);
    gl::ActiveTexture(GL_TEXTURE0);
    const auto index_count = static_cast<std::uint32_t>(list.indices.size());
    for (const OverlayBatch& batch : list.batches) {
        if (batch.index_count == 0 || batch.first_index >= index_count) {
            continue;
        }
        // Cuts a batch that runs past the index list: with 10 indices, a batch of 6 from index 6
        // draws 4. The check above keeps this unsigned subtraction from wrapping.
        const std::uint32_t count = std::min(batch.index_count, index_count - batch.first_index);
        gl::BindTexture(GL_TEXTURE_2D, s.OverlayTexture(batch.image));
        if (program.coverage >= 0) {
            gl::Uniform1i(program.coverage, batch.image.channels == 1 ? 1 : 0);
        }
        const auto level = static_cast<GLint>(batch.stencil_level);
        // Push raises the pixels at its level by one and Pop lowers them again, both with colour
        // writes off. At level 0, Push turns 0 into 1 where its shape lies, Draw at level 1 then
        // shows only there, and Pop at level 0 matches 1 and restores 0.
        switch (batch.stencil) {
        case OverlayStencil::Draw:
            gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            gl::StencilFunc(GL_EQUAL, level, 0xFF);
            gl::StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            break;
        case OverlayStencil::Push:
            gl::ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            gl::StencilFunc(GL_EQUAL, level, 0xFF);
            gl::StencilOp(GL_KEEP, GL_KEEP, GL_INCR);
            break;
        case OverlayStencil::Pop:
            gl::ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            gl::StencilFunc(GL_EQUAL, level + 1, 0xFF);
            gl::StencilOp(GL_KEEP, GL_KEEP, GL_DECR);
            break;
        }
        if (batch.clip) {
            const Rect& r = batch.clip_rect;
            gl::Scissor(static_cast<GLint>(r.x), static_cast<GLint>(r.y), static_cast<GLsizei>(std::max(r.width, 0.0f)),
                        static_cast<GLsizei>(std::max(r.height, 0.0f)));
        } else {
            gl::Scissor(0, 0, s.screen_width, s.screen_height);
        }
        gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                         reinterpret_cast<const void*>(static_cast<std::size_t>(batch.first_index) * 4));
        ++s.stats.overlay_draw_calls;
    }
    gl::BindVertexArray(0);
    gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl::Disable(GL_STENCIL_TEST);
    gl::Scissor(0, 0, s.screen_width, s.screen_height);
    // The stencil, colour mask and scissor calls above bypassed ApplyState, so what it remembers
    // must not be relied on for the next draw.
    s.state_known = false;
}

void GlBackend::PresentToWindow()
{
    Impl& s = *impl_;
    s.Flush();
    // Framebuffer 0 is the window's own, so a screen image drawn there needs no copy.
    if (s.screen_fbo != 0) {
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, s.screen_fbo);
        gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The scissor test also clips blits, so a leftover rectangle would cut the copy.
        gl::Disable(GL_SCISSOR_TEST);
        gl::BlitFramebuffer(0, 0, s.screen_fbo_width, s.screen_fbo_height, 0, 0, s.drawable_width, s.drawable_height,
                            GL_COLOR_BUFFER_BIT, GL_LINEAR);
        gl::Enable(GL_SCISSOR_TEST);
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        s.target_fbo = 0;
    }
    // Keeps the finished frame's counts readable while the next frame counts from zero. The flush
    // above has to come first, so that its work is counted in this frame.
    s.last_stats = s.stats;
    s.stats = GlFrameStats();
}

bool GlBackend::ReadWindowPixels(std::vector<std::uint8_t>& rgba, int& width, int& height)
{
    Impl& s = *impl_;
    width = s.drawable_width;
    height = s.drawable_height;
    if (width <= 0 || height <= 0) {
        return false;
    }
    const auto row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottom_up(row * static_cast<std::size_t>(height));
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl::ReadBuffer(GL_BACK);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    gl::BindFramebuffer(GL_FRAMEBUFFER, s.target_fbo);
    rgba.resize(bottom_up.size());
    // OpenGL returns the bottom row first, while image files start at the top: with height 3,
    // output row 0 comes from row 2.
    for (int y = 0; y < height; ++y) {
        std::memcpy(rgba.data() + static_cast<std::size_t>(y) * row,
                    bottom_up.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
    }
    // the window has no use for alpha: a screenshot is opaque
    for (std::size_t i = 3; i < rgba.size(); i += 4) {
        rgba[i] = 255;
    }
    return gl::GetError() == GL_NO_ERROR;
}

bool GlBackend::SaveScreenshot(const std::filesystem::path& file, std::string& error)
{
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    if (!ReadWindowPixels(rgba, width, height)) {
        error = file.string() + ": the window's image could not be read";
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path()) {
        // A failure here is not reported on its own; it shows up when the PNG write below cannot
        // open the file.
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    if (stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
        error = file.string() + ": the PNG could not be written";
        return false;
    }
    return true;
}

} // namespace engine
