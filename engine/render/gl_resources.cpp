// GlBackend: GPU copies of meshes, textures and render textures, kept by resource id and version.

#include <cstring>

#include "engine/core/log.hpp"
#include "engine/render/gl_backend_impl.hpp"
#include "engine/render/mesh.hpp"

namespace engine {

namespace {

// Payload size in bytes. An empty vector gives 0, which lets MeshFor add streams that are absent
// without a test.
template <class T> std::size_t Bytes(const std::vector<T>& v)
{
    return v.size() * sizeof(T);
}

// Triangles leaves the switch and shares the final return, so a value outside the enum is drawn as
// triangles too.
GLenum Topology(MeshTopology topology)
{
    switch (topology) {
    case MeshTopology::Lines:
        return GL_LINES;
    case MeshTopology::Points:
        return GL_POINTS;
    case MeshTopology::Triangles:
        break;
    }
    return GL_TRIANGLES;
}

// Sets filter and wrap on an existing texture and leaves it bound on the active unit. Pass mips as
// true only when the texture has its whole mip chain: with a mipmap filter and missing levels the
// texture is incomplete and does not sample its image.
void ApplySampling(GLuint name, bool mips, FilterMode filter, TextureWrapMode wrap)
{
    gl::BindTexture(GL_TEXTURE_2D, name);
    GLint min_filter = GL_LINEAR;
    // Magnification has no mipmap variants in GL, so mips affects min_filter alone and only Point
    // changes this value.
    GLint mag_filter = GL_LINEAR;
    switch (filter) {
    case FilterMode::Point:
        min_filter = mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
        mag_filter = GL_NEAREST;
        break;
    case FilterMode::Bilinear:
        min_filter = mips ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
        break;
    case FilterMode::Trilinear:
        min_filter = mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
        break;
    }
    GLint gl_wrap = GL_REPEAT;
    switch (wrap) {
    case TextureWrapMode::Repeat:
        break;
    case TextureWrapMode::Clamp:
        gl_wrap = GL_CLAMP_TO_EDGE;
        break;
    case TextureWrapMode::Mirror:
    case TextureWrapMode::MirrorOnce:
        // a single mirror needs GL 4.4; a repeated mirror looks the same inside 0..2
        gl_wrap = GL_MIRRORED_REPEAT;
        break;
    }
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag_filter);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, gl_wrap);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, gl_wrap);
}

struct ColorFormat
{
    GLint internal;
    GLenum format;
    GLenum type;
};

// Format and type have to be a legal pair for the internal format even though TargetFor uploads no
// pixels, because glTexImage2D checks the combination anyway. Depth shares the RGBA8 fallback, but
// TargetFor handles that format before it gets here.
ColorFormat ColorFormatOf(RenderTextureFormat format)
{
    switch (format) {
    case RenderTextureFormat::ARGBHalf:
    case RenderTextureFormat::DefaultHDR:
        return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT};
    case RenderTextureFormat::ARGBFloat:
        return {GL_RGBA32F, GL_RGBA, GL_FLOAT};
    case RenderTextureFormat::RGB565:
        return {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case RenderTextureFormat::ARGB4444:
        return {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    case RenderTextureFormat::R8:
        return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
    case RenderTextureFormat::RHalf:
        return {GL_R16F, GL_RED, GL_HALF_FLOAT};
    case RenderTextureFormat::RFloat:
        return {GL_R32F, GL_RED, GL_FLOAT};
    case RenderTextureFormat::RGHalf:
        return {GL_RG16F, GL_RG, GL_HALF_FLOAT};
    case RenderTextureFormat::ARGB32:
    case RenderTextureFormat::Default:
    case RenderTextureFormat::Depth:
        break;
    }
    return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
}

// Frees the GL objects of one target and resets the whole record, so no deleted name can be used
// or freed again. Names of 0 are skipped, which lets TargetFor call this on an entry that has
// nothing yet.
void DeleteTarget(GlTarget& t)
{
    if (t.fbo != 0) {
        gl::DeleteFramebuffers(1, &t.fbo);
    }
    if (t.color != 0) {
        gl::DeleteTextures(1, &t.color);
    }
    if (t.depth != 0) {
        // Textures and renderbuffers have separate name spaces in GL, so the same number can mean
        // two objects. The flag picks the delete call that matches how TargetFor made the depth
        // buffer.
        if (t.depth_is_texture) {
            gl::DeleteTextures(1, &t.depth);
        } else {
            gl::DeleteRenderbuffers(1, &t.depth);
        }
    }
    t = GlTarget();
}

// Same pattern as DeleteTarget: free what exists, then reset the record, so names, version and
// parts of the old upload go together.
void DeleteMesh(GlMesh& m)
{
    if (m.vao != 0) {
        gl::DeleteVertexArrays(1, &m.vao);
    }
    if (m.vbo != 0) {
        gl::DeleteBuffers(1, &m.vbo);
    }
    if (m.ibo != 0) {
        gl::DeleteBuffers(1, &m.ibo);
    }
    m = GlMesh();
}

// Makes a texture with a single level and returns its name, which the caller owns. It stays bound
// on the active unit. A null pixels pointer reserves storage with undefined content, as wanted for
// render targets.
GLuint MakeTexture(int width, int height, GLint internal, GLenum format, GLenum type, const void* pixels)
{
    GLuint name = 0;
    gl::GenTextures(1, &name);
    gl::BindTexture(GL_TEXTURE_2D, name);
    // Rows are tightly packed, while GL assumes a row alignment of 4 by default. A one-channel
    // image 5 pixels wide has 5 bytes per row, and GL would otherwise step 8 bytes.
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, type, pixels);
    // The GL default minification filter reads mipmaps, and only level 0 exists here, so without
    // this line the texture would be incomplete.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

} // namespace

// Makes the objects that do not belong to any single resource: the white texture, the vertex
// layouts for particles, overlays and blits, and the bone buffer. ReleaseAll deletes them.
bool GlBackend::Impl::CreateStaticResources(std::string& error)
{
    const std::uint8_t white[4] = {255, 255, 255, 255};
    // One white texel that TextureFor and OverlayTexture return when there is nothing to sample.
    // Multiplying by it leaves a colour unchanged.
    white_texture = MakeTexture(1, 1, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, white);

    // particles: position, uv, colour
    gl::GenVertexArrays(1, &billboard_vao);
    gl::GenBuffers(1, &billboard_vbo);
    gl::GenBuffers(1, &billboard_ibo);
    // The vertex array must be bound first, because it records the element buffer binding and, at
    // each VertexAttribPointer call, the current array buffer. No vertex data is uploaded here,
    // just the layout.
    gl::BindVertexArray(billboard_vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, billboard_vbo);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, billboard_ibo);
    const auto stride = static_cast<GLsizei>(sizeof(GlBillboardVertex));
    gl::EnableVertexAttribArray(kAttribPosition);
    gl::VertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(GlBillboardVertex, position)));
    gl::EnableVertexAttribArray(kAttribUV0);
    gl::VertexAttribPointer(kAttribUV0, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(GlBillboardVertex, uv)));
    gl::EnableVertexAttribArray(kAttribColor);
    // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0 rather than 255.0.
    gl::VertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            reinterpret_cast<const void*>(offsetof(GlBillboardVertex, color)));

    // overlays: position, colour, uv
    gl::GenVertexArrays(1, &overlay_vao);
    gl::GenBuffers(1, &overlay_vbo);
    gl::GenBuffers(1, &overlay_ibo);
    gl::BindVertexArray(overlay_vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, overlay_vbo);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlay_ibo);
    const auto overlay_stride = static_cast<GLsizei>(sizeof(OverlayVertex));
    gl::EnableVertexAttribArray(kAttribPosition);
    // The attribute slots are the same as for particles. Only offsets and stride differ, and
    // offsetof keeps them right if the members of OverlayVertex are reordered.
    gl::VertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, overlay_stride,
                            reinterpret_cast<const void*>(offsetof(OverlayVertex, position)));
    gl::EnableVertexAttribArray(kAttribColor);
    gl::VertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, overlay_stride,
                            reinterpret_cast<const void*>(offsetof(OverlayVertex, color)));
    gl::EnableVertexAttribArray(kAttribUV0);
    gl::VertexAttribPointer(kAttribUV0, 2, GL_FLOAT, GL_FALSE, overlay_stride,
                            reinterpret_cast<const void*>(offsetof(OverlayVertex, uv)));

    // the full-screen quad of blits: clip-space position and uv
    const float quad[] = {-1, -1, 0, 0, 1, -1, 1, 0, 1, 1, 1, 1, -1, -1, 0, 0, 1, 1, 1, 1, -1, 1, 0, 1};
    gl::GenVertexArrays(1, &quad_vao);
    gl::GenBuffers(1, &quad_vbo);
    gl::BindVertexArray(quad_vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, quad_vbo);
    // Six vertices of two triangles, four floats each. Clip-space -1..1 maps to uv 0..1, so the
    // corner (-1, -1) reads uv (0, 0).
    gl::BufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(kAttribPosition);
    // Only x and y are stored. The stride is 16 bytes, with the uv starting at byte 8.
    gl::VertexAttribPointer(kAttribPosition, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    gl::EnableVertexAttribArray(kAttribUV0);
    gl::VertexAttribPointer(kAttribUV0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                            reinterpret_cast<const void*>(2 * sizeof(float)));
    // Unbinding keeps later element buffer bindings from being recorded in the quad's vertex
    // array.
    gl::BindVertexArray(0);

    // bone matrices of skinned draws, read with texelFetch
    gl::GenBuffers(1, &bone_buffer);
    gl::BindBuffer(GL_TEXTURE_BUFFER, bone_buffer);
    // Room for one bone gives the buffer a data store from the start. The texture below refers to
    // the buffer object and not to this store, so a later BufferData with another size is seen
    // through the same texture.
    gl::BufferData(GL_TEXTURE_BUFFER, kGlSkinFloatsPerBone * sizeof(float), nullptr, GL_STREAM_DRAW);
    gl::GenTextures(1, &bone_texture);
    gl::BindTexture(GL_TEXTURE_BUFFER, bone_texture);
    gl::TexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, bone_buffer);
    gl::BindTexture(GL_TEXTURE_BUFFER, 0);
    gl::BindBuffer(GL_TEXTURE_BUFFER, 0);

    // GL keeps an error flag until it is read, so one query after the last call covers all the
    // calls above.
    const GLenum status = gl::GetError();
    if (status != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(status) + " while making the backend's buffers";
        return false;
    }
    return true;
}

// Returns the GPU copy of a mesh, uploading it on first use and again whenever the mesh's version
// differs from the stored one. The pointer refers to the entry in meshes, so it must not be kept
// past ReleaseResource or ReleaseAll. Null means there is nothing to draw.
GlMesh* GlBackend::Impl::MeshFor(const Mesh& mesh)
{
    GlMesh& m = meshes[mesh.Id()];
    if (m.vao != 0 && m.version == mesh.Version()) {
        return &m;
    }
    const int count = mesh.VertexCount();
    // This returns before the version is stored, so a mesh that is still empty is looked at again
    // on the next call.
    if (count == 0 || mesh.SubMeshCount() == 0) {
        return nullptr;
    }
    // The GL names are made once and kept over later uploads; only the contents and the attribute
    // layout are replaced.
    if (m.vao == 0) {
        gl::GenVertexArrays(1, &m.vao);
        gl::GenBuffers(1, &m.vbo);
        gl::GenBuffers(1, &m.ibo);
    }
    m.version = mesh.Version();
    const auto n = static_cast<std::size_t>(count);
    // An optional stream counts only with exactly one element per vertex. With 24 vertices and 20
    // normals the normals are treated as absent, since a draw would otherwise read past the end of
    // that stream.
    const bool has_normals = mesh.Normals().size() == n;
    const bool has_tangents = mesh.Tangents().size() == n;
    const bool has_uv0 = mesh.UV().size() == n;
    const bool has_uv1 = mesh.UV2().size() == n;
    const bool has_colors = mesh.Colors().size() == n;
    const bool has_bones = mesh.BoneWeights().size() == n;

    // one buffer, one stream after the other
    std::vector<Color32> colors;
    std::vector<GLint> bone_indices;
    std::vector<float> bone_weights;
    if (has_colors) {
        colors.reserve(n);
        for (const Color& c : mesh.Colors()) {
            // Converts to the four-byte colours that the attribute below declares as
            // GL_UNSIGNED_BYTE.
            colors.emplace_back(c);
        }
    }
    if (has_bones) {
        bone_indices.reserve(n * 4);
        bone_weights.reserve(n * 4);
        for (const BoneWeight& w : mesh.BoneWeights()) {
            // Indices and weights are split into two streams because one is read as integers and
            // the other as floats.
            bone_indices.insert(bone_indices.end(), {w.bone_index0, w.bone_index1, w.bone_index2, w.bone_index3});
            bone_weights.insert(bone_weights.end(), {w.weight0, w.weight1, w.weight2, w.weight3});
        }
    }
    // The sum has to cover exactly the streams written below, as BufferSubData cannot grow the
    // buffer. 24 vertices with positions, normals and one uv set need 288 + 288 + 192 = 768 bytes.
    std::size_t total = Bytes(mesh.Vertices());
    total += has_normals ? Bytes(mesh.Normals()) : 0;
    total += has_tangents ? Bytes(mesh.Tangents()) : 0;
    total += has_uv0 ? Bytes(mesh.UV()) : 0;
    total += has_uv1 ? Bytes(mesh.UV2()) : 0;
    // These three vectors were filled only if their stream is present, so they add 0 otherwise.
    total += Bytes(colors) + Bytes(bone_indices) + Bytes(bone_weights);

    gl::BindVertexArray(m.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, m.vbo);
    // Reserves the whole store without data; the stream calls then fill it piece by piece.
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total), nullptr,
                   mesh.IsDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    std::size_t offset = 0;
    // Appends one stream at the running offset and points the attribute at it. Stride 0 means
    // tightly packed. The order of the calls fixes the layout: with 24 vertices, positions start
    // at byte 0, normals at 288 and the first uv set at 576.
    const auto stream = [&](GLuint attribute, const void* data, std::size_t bytes, GLint components, GLenum type,
                            bool normalized, bool integer) {
        gl::BufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
        gl::EnableVertexAttribArray(attribute);
        const void* at = reinterpret_cast<const void*>(offset);
        if (integer) {
            gl::VertexAttribIPointer(attribute, components, type, 0, at);
        } else {
            gl::VertexAttribPointer(attribute, components, type, normalized ? GL_TRUE : GL_FALSE, 0, at);
        }
        offset += bytes;
    };
    // The vertex array is reused, so an attribute enabled by an earlier version of the mesh must
    // be switched off, or it would go on reading at an offset of the old layout. A disabled
    // attribute takes GL's constant value instead.
    const auto absent = [](GLuint attribute) { gl::DisableVertexAttribArray(attribute); };
    stream(kAttribPosition, mesh.Vertices().data(), Bytes(mesh.Vertices()), 3, GL_FLOAT, false, false);
    has_normals ? stream(kAttribNormal, mesh.Normals().data(), Bytes(mesh.Normals()), 3, GL_FLOAT, false, false)
                : absent(kAttribNormal);
    has_tangents ? stream(kAttribTangent, mesh.Tangents().data(), Bytes(mesh.Tangents()), 4, GL_FLOAT, false, false)
                 : absent(kAttribTangent);
    has_uv0 ? stream(kAttribUV0, mesh.UV().data(), Bytes(mesh.UV()), 2, GL_FLOAT, false, false) : absent(kAttribUV0);
    has_uv1 ? stream(kAttribUV1, mesh.UV2().data(), Bytes(mesh.UV2()), 2, GL_FLOAT, false, false) : absent(kAttribUV1);
    has_colors ? stream(kAttribColor, colors.data(), Bytes(colors), 4, GL_UNSIGNED_BYTE, true, false)
               : absent(kAttribColor);
    if (has_bones) {
        stream(kAttribBoneIndices, bone_indices.data(), Bytes(bone_indices), 4, GL_INT, false, true);
        stream(kAttribBoneWeights, bone_weights.data(), Bytes(bone_weights), 4, GL_FLOAT, false, false);
    } else {
        absent(kAttribBoneIndices);
        absent(kAttribBoneWeights);
    }
    m.skinned = has_bones;

    // indices of all sub-meshes, one after the other
    const bool wide = mesh.GetIndexFormat() == IndexFormat::UInt32;
    // Type and index_size must agree: draws use the type to step through bytes that were packed
    // with index_size.
    m.index_type = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    const std::size_t index_size = wide ? 4 : 2;
    std::vector<std::uint8_t> index_bytes;
    // The entry may still hold the parts of an earlier upload.
    m.parts.clear();
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        const std::vector<std::uint32_t>& indices = mesh.GetIndices(s);
        GlMesh::Part part;
        part.mode = Topology(mesh.GetTopology(s));
        // The offset is in bytes, as glDrawElements expects, not in indices. With 16-bit indices
        // and 36 of them in the first sub-mesh, the second one starts at 72.
        part.offset = index_bytes.size();
        part.count = static_cast<GLsizei>(indices.size());
        index_bytes.resize(index_bytes.size() + indices.size() * index_size);
        // Taken after the resize, which may move the storage and would leave an earlier pointer
        // dangling.
        std::uint8_t* write = index_bytes.data() + part.offset;
        for (const std::uint32_t index : indices) {
            if (wide) {
                std::memcpy(write, &index, 4);
            } else {
                // Keeps the low 16 bits, so a mesh with the narrow format must hold indices below
                // 65536; 65536 itself would become 0.
                const auto narrow = static_cast<std::uint16_t>(index);
                std::memcpy(write, &narrow, 2);
            }
            write += index_size;
        }
        m.parts.push_back(part);
    }
    // The mesh's vertex array is still bound, so it records this element buffer, and a draw needs
    // to bind only the vertex array.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(index_bytes.size()), index_bytes.data(),
                   GL_STATIC_DRAW);
    gl::BindVertexArray(0);
    return &m;
}

// Gives the GL name to sample for any engine texture, bringing the GPU copy up to date first.
// Whatever cannot be sampled yields the white texture. Uploads and sampling changes rebind
// GL_TEXTURE_2D on the active unit, so bind the result after this call.
GLuint GlBackend::Impl::TextureFor(const Texture* texture)
{
    if (texture == nullptr) {
        return white_texture;
    }
    if (texture->Dimension() == TextureDimension::RenderTarget) {
        // Dimension() decides the cast, here and for Texture2D below. The const is dropped because
        // TargetFor may have to call Create on the texture.
        auto* render_texture = const_cast<RenderTexture*>(static_cast<const RenderTexture*>(texture));
        GlTarget* t = TargetFor(*render_texture);
        if (t == nullptr) {
            return white_texture;
        }
        // A depth-only target has no colour texture, so its depth texture is what shaders read.
        const GLuint name = t->depth_is_texture ? t->depth : t->color;
        if (name == target_color) {
            // a texture cannot be read while it is drawn into
            return white_texture;
        }
        // Filter and wrap are plain fields that can change without a new version, so they are
        // compared on each use. Targets have one level, hence false for mips.
        if (!t->sampling_applied || t->filter != texture->filter_mode || t->wrap != texture->wrap_mode) {
            ApplySampling(name, false, texture->filter_mode, texture->wrap_mode);
            t->sampling_applied = true;
            t->filter = texture->filter_mode;
            t->wrap = texture->wrap_mode;
        }
        return name;
    }
    const auto* image = static_cast<const Texture2D*>(texture);
    // A texture with no pixels would be incomplete in GL, so it is not uploaded.
    if (image->Width() <= 0 || image->Height() <= 0) {
        return white_texture;
    }
    GlTexture& t = textures[texture->Id()];
    // A new version or a new size triggers an upload. The GL name stays the same throughout.
    if (t.name == 0 || t.version != texture->Version() || t.width != image->Width() || t.height != image->Height()) {
        if (t.name == 0) {
            gl::GenTextures(1, &t.name);
        }
        t.version = texture->Version();
        t.width = image->Width();
        t.height = image->Height();
        t.mips = image->MipChain();
        // A weak reference: the cache does not keep the engine texture alive, yet OverlayTexture
        // can find it again by id while it lives.
        t.source = texture->weak_from_this();
        gl::BindTexture(GL_TEXTURE_2D, t.name);
        gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // rows bottom first, as GL reads them
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                       image->GetPixels32().data());
        // Has to follow the upload of level 0, from which GL derives the smaller levels.
        if (t.mips) {
            gl::GenerateMipmap(GL_TEXTURE_2D);
        }
        // Whether there are mips may have changed with the upload, and the minification filter
        // depends on that, so sampling is set again below.
        t.sampling_applied = false;
    }
    if (!t.sampling_applied || t.filter != texture->filter_mode || t.wrap != texture->wrap_mode) {
        ApplySampling(t.name, t.mips, texture->filter_mode, texture->wrap_mode);
        t.sampling_applied = true;
        t.filter = texture->filter_mode;
        t.wrap = texture->wrap_mode;
    }
    return t.name;
}

// Returns the framebuffer and attachments of a render texture, rebuilding them when size, format
// or depth bits differ. A rebuild loses the old picture. The pointer refers to the entry in
// targets and ends with it.
GlTarget* GlBackend::Impl::TargetFor(RenderTexture& texture)
{
    if (!texture.IsCreated()) {
        texture.Create();
    }
    // Attachments of size 0 would make the framebuffer incomplete, so both sides are at least 1.
    const int width = std::max(texture.Width(), 1);
    const int height = std::max(texture.Height(), 1);
    GlTarget& t = targets[texture.Id()];
    if (t.fbo != 0 && t.width == width && t.height == height && t.format == texture.Format() &&
        t.depth_bits == texture.Depth()) {
        return &t;
    }
    // Must come before the fields are filled in, because it resets the whole record.
    DeleteTarget(t);
    t.width = width;
    t.height = height;
    t.format = texture.Format();
    t.depth_bits = texture.Depth();
    gl::GenFramebuffers(1, &t.fbo);
    gl::BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    if (t.format == RenderTextureFormat::Depth) {
        t.depth_is_texture = true;
        // Depth is a texture here, not a renderbuffer, so that TextureFor can hand it out for
        // sampling.
        t.depth = MakeTexture(width, height, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth, 0);
        // With no colour attachment, the default draw and read buffers of the framebuffer would
        // point at nothing and make it incomplete in GL 3.3. Both settings are stored in the
        // framebuffer object.
        gl::DrawBuffer(GL_NONE);
        gl::ReadBuffer(GL_NONE);
    } else {
        const ColorFormat f = ColorFormatOf(t.format);
        t.color = MakeTexture(width, height, f.internal, f.format, f.type, nullptr);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        // With 0 depth bits nothing is attached, and GL then lets every fragment pass the depth
        // test.
        if (t.depth_bits > 0) {
            gl::GenRenderbuffers(1, &t.depth);
            gl::BindRenderbuffer(GL_RENDERBUFFER, t.depth);
            // A depth of 24 or more gets a packed buffer with 8 stencil bits; 16 gets depth alone.
            // Storage format and attachment point both follow this flag and must match.
            const bool with_stencil = t.depth_bits >= 24;
            gl::RenderbufferStorage(GL_RENDERBUFFER, with_stencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16, width,
                                    height);
            gl::FramebufferRenderbuffer(GL_FRAMEBUFFER,
                                        with_stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                        GL_RENDERBUFFER, t.depth);
        }
    }
    const GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // The key contains the texture id, so each failing texture has its own report. The record
        // stays cached, and the status is checked again only when the target is rebuilt.
        ReportOnce("target:" + std::to_string(texture.Id()),
                   "RenderTexture '" + texture.name + "' (" + std::to_string(width) + " x " + std::to_string(height) +
                       ", " + std::string(RenderTextureFormatName(t.format)) +
                       "): the driver cannot draw into it (framebuffer status " + std::to_string(status) + ")",
                   true);
    }
    // the previous binding is restored by whoever draws next
    gl::BindFramebuffer(GL_FRAMEBUFFER, target_fbo);
    return &t;
}

// Finds the GL texture for an overlay image. Id 0 is plain white, an id without pixels names an
// engine texture, and an id with pixels is an image supplied by the overlay. The last kind is
// cached in overlay_images, apart from textures, so the two sets of ids cannot clash.
GLuint GlBackend::Impl::OverlayTexture(const OverlayImage& image)
{
    if (image.id == 0) {
        return white_texture;
    }
    if (image.pixels == nullptr) {
        // an engine texture named by id: one the backend has seen, or one tracked for overlays
        if (const auto it = textures.find(image.id); it != textures.end()) {
            // While the engine texture is alive, TextureFor picks up changes to it. After that,
            // the last uploaded copy is still used.
            if (const auto source = it->second.source.lock()) {
                return TextureFor(source.get());
            }
            return it->second.name;
        }
        // Serves textures that no draw has uploaded yet. An expired entry falls through to the
        // render targets.
        if (const auto it = tracked.find(image.id); it != tracked.end()) {
            if (const auto source = it->second.lock()) {
                return TextureFor(source.get());
            }
        }
        if (const auto it = targets.find(image.id); it != targets.end()) {
            // Only the id is known here, so the target is used as it stands, without a call to
            // TargetFor. A depth-only target has colour 0 and shows as white.
            return it->second.color != 0 ? it->second.color : white_texture;
        }
        ReportOnce("overlay texture:" + std::to_string(image.id),
                   "Overlay: no texture with id " + std::to_string(image.id) +
                       " is known to the OpenGL backend (track it with GlBackend::TrackTexture); drawn white",
                   false);
        return white_texture;
    }
    if (image.width <= 0 || image.height <= 0) {
        return white_texture;
    }
    GlTexture& t = overlay_images[image.id];
    if (t.name != 0 && t.version == image.version && t.width == image.width && t.height == image.height) {
        return t.name;
    }
    // TexSubImage2D can only write inside existing storage, so a new size needs a new texture. A
    // new version of the same size is written in place.
    if (t.name != 0 && (t.width != image.width || t.height != image.height)) {
        gl::DeleteTextures(1, &t.name);
        t.name = 0;
    }
    // One channel is stored as red and samples as (r, 0, 0, 1). Any other count is read as four
    // bytes per pixel.
    const bool coverage = image.channels == 1;
    if (t.name == 0) {
        t.name = MakeTexture(image.width, image.height, coverage ? GL_R8 : GL_RGBA8, coverage ? GL_RED : GL_RGBA,
                             GL_UNSIGNED_BYTE, image.pixels);
    } else {
        gl::BindTexture(GL_TEXTURE_2D, t.name);
        gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, coverage ? GL_RED : GL_RGBA,
                          GL_UNSIGNED_BYTE, image.pixels);
    }
    t.version = image.version;
    t.width = image.width;
    t.height = image.height;
    return t.name;
}

// Keeps an offscreen image for the screen only while the render size differs from the drawable,
// for example 960 x 540 shown on 1920 x 1080. With equal sizes screen_fbo is 0, which in GL is the
// window's own framebuffer, so users of screen_fbo need no special case.
void GlBackend::Impl::EnsureScreenImage()
{
    const bool offscreen = screen_width != drawable_width || screen_height != drawable_height;
    if (!offscreen) {
        if (screen_fbo != 0) {
            gl::DeleteFramebuffers(1, &screen_fbo);
            gl::DeleteTextures(1, &screen_color);
            gl::DeleteRenderbuffers(1, &screen_depth);
            // Zero marks the objects as gone, so a later call makes new ones and nothing is
            // deleted twice.
            screen_fbo = screen_color = screen_depth = 0;
        }
        return;
    }
    if (screen_fbo != 0 && screen_fbo_width == screen_width && screen_fbo_height == screen_height) {
        return;
    }
    if (screen_fbo == 0) {
        gl::GenFramebuffers(1, &screen_fbo);
        gl::GenRenderbuffers(1, &screen_depth);
    } else {
        // On a resize the framebuffer and the depth renderbuffer keep their names, since
        // RenderbufferStorage below can reallocate. MakeTexture returns a new name each time, so
        // the old colour texture has to go.
        gl::DeleteTextures(1, &screen_color);
    }
    screen_fbo_width = std::max(screen_width, 1);
    screen_fbo_height = std::max(screen_height, 1);
    screen_color = MakeTexture(screen_fbo_width, screen_fbo_height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl::BindFramebuffer(GL_FRAMEBUFFER, screen_fbo);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, screen_color, 0);
    gl::BindRenderbuffer(GL_RENDERBUFFER, screen_depth);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, screen_fbo_width, screen_fbo_height);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, screen_depth);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    // Matches the binding of 0 just made. TargetFor and GrabScreen restore whatever target_fbo
    // says, so the two must stay in step.
    target_fbo = 0;
}

// Copies the current screen picture into a texture that can be sampled while drawing goes on into
// the screen. The texture is reused, so the next call overwrites it.
GLuint GlBackend::Impl::GrabScreen()
{
    const int width = std::max(screen_width, 1);
    const int height = std::max(screen_height, 1);
    if (screen_grab == 0 || screen_grab_width != width || screen_grab_height != height) {
        if (screen_grab != 0) {
            gl::DeleteTextures(1, &screen_grab);
        }
        screen_grab = MakeTexture(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        screen_grab_width = width;
        screen_grab_height = height;
    }
    // The copy reads from the read framebuffer. Binding GL_FRAMEBUFFER afterwards sets both the
    // read and the draw side back to the current target.
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, screen_fbo);
    gl::BindTexture(GL_TEXTURE_2D, screen_grab);
    gl::CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    gl::BindFramebuffer(GL_FRAMEBUFFER, target_fbo);
    return screen_grab;
}

// Deletes the GL objects in the caches and the shared ones. It needs the GL context to be current,
// because names mean nothing without it.
void GlBackend::Impl::ReleaseAll()
{
    for (auto& [id, m] : meshes) {
        DeleteMesh(m);
    }
    meshes.clear();
    for (auto& [id, t] : textures) {
        gl::DeleteTextures(1, &t.name);
    }
    textures.clear();
    for (auto& [id, t] : overlay_images) {
        gl::DeleteTextures(1, &t.name);
    }
    overlay_images.clear();
    for (auto& [id, t] : targets) {
        DeleteTarget(t);
    }
    targets.clear();
    for (auto& [key, program] : programs) {
        if (program->name != 0) {
            gl::DeleteProgram(program->name);
        }
    }
    programs.clear();
    // The counts passed with this list and the two below are literals and must be changed along
    // with the entries. GL ignores names of 0, so objects never made need no test.
    const GLuint vertex_arrays[] = {billboard_vao, overlay_vao, quad_vao};
    gl::DeleteVertexArrays(3, vertex_arrays);
    const GLuint buffers[] = {billboard_vbo, billboard_ibo, overlay_vbo, overlay_ibo, quad_vbo, bone_buffer};
    gl::DeleteBuffers(6, buffers);
    const GLuint images[] = {white_texture, bone_texture, screen_grab, screen_color, shadow_texture};
    gl::DeleteTextures(5, images);
    if (screen_fbo != 0) {
        gl::DeleteFramebuffers(1, &screen_fbo);
        gl::DeleteRenderbuffers(1, &screen_depth);
    }
    if (shadow_fbo != 0) {
        gl::DeleteFramebuffers(1, &shadow_fbo);
    }
}

// Drops whatever is kept under one id. The caller does not say what kind of resource it was, so
// each map is searched, and an unknown id does nothing. Images in overlay_images are not touched.
void GlBackend::ReleaseResource(std::uint64_t id)
{
    if (const auto it = impl_->meshes.find(id); it != impl_->meshes.end()) {
        DeleteMesh(it->second);
        impl_->meshes.erase(it);
    }
    if (const auto it = impl_->textures.find(id); it != impl_->textures.end()) {
        gl::DeleteTextures(1, &it->second.name);
        impl_->textures.erase(it);
    }
    if (const auto it = impl_->targets.find(id); it != impl_->targets.end()) {
        // If the target is being drawn into, switch to the screen first. Otherwise target_fbo
        // would keep the deleted name, and later code would try to restore it.
        if (impl_->target_fbo == it->second.fbo) {
            impl_->BindScreen();
        }
        DeleteTarget(it->second);
        impl_->targets.erase(it);
    }
    impl_->tracked.erase(id);
}

// Lets OverlayTexture find a texture by id before any draw has uploaded it. The entry does not
// keep the texture alive, and ReleaseResource removes it.
void GlBackend::TrackTexture(const std::shared_ptr<Texture>& texture)
{
    if (texture != nullptr) {
        impl_->tracked[texture->Id()] = texture;
    }
}

} // namespace engine
