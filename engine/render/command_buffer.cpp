/*
 * Records rendering work instead of doing it: the drawing methods here wrap their arguments in one
 * command struct and append it to commands_, so the order of the calls is the order of the list
 * that Commands() hands out. Nothing is checked while recording; ids, passes, sizes and null
 * pointers are stored as given.
 */
#include "engine/render/command_buffer.hpp"

#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

// The name becomes its id at once, which equals calling the int constructor with
// PropertyToId(name). texture_ stays null, so name_id_ alone tells which target is meant.
RenderTargetIdentifier::RenderTargetIdentifier(std::string_view name)
    : builtin_(BuiltinRenderTextureType::None), name_id_(PropertyToId(name))
{
}

CommandBuffer::CommandBuffer(std::string buffer_name) : name(std::move(buffer_name))
{
}

void CommandBuffer::Blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination,
                         std::shared_ptr<Material> material, int pass)
{
    commands_.emplace_back(BlitCommand{source, destination, std::move(material), pass});
}

void CommandBuffer::SetRenderTarget(const RenderTargetIdentifier& target)
{
    commands_.emplace_back(SetTargetCommand{target});
}

void CommandBuffer::ClearRenderTarget(bool clear_depth, bool clear_color, const Color& color)
{
    commands_.emplace_back(ClearCommand{clear_depth, clear_color, color});
}

void CommandBuffer::DrawRenderer(Renderer* renderer, std::shared_ptr<Material> material, int sub_mesh, int pass)
{
    // The raw pointer is wrapped in a Ref, which watches the renderer without owning it, while the
    // material is moved in and shared by the list.
    commands_.emplace_back(DrawRendererCommand{Ref<Renderer>(renderer), std::move(material), sub_mesh, pass});
}

void CommandBuffer::DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material,
                             int sub_mesh, int pass)
{
    commands_.emplace_back(DrawMeshCommand{std::move(mesh), matrix, std::move(material), sub_mesh, pass});
}

void CommandBuffer::SetGlobalFloat(int id, float value)
{
    commands_.emplace_back(SetGlobalCommand{id, value});
}

void CommandBuffer::SetGlobalVector(int id, const Vector4& value)
{
    commands_.emplace_back(SetGlobalCommand{id, value});
}

void CommandBuffer::SetGlobalColor(int id, const Color& value)
{
    commands_.emplace_back(SetGlobalCommand{id, value});
}

void CommandBuffer::SetGlobalMatrix(int id, const Matrix4x4& value)
{
    commands_.emplace_back(SetGlobalCommand{id, value});
}

void CommandBuffer::SetGlobalTexture(int id, const RenderTargetIdentifier& texture)
{
    commands_.emplace_back(SetGlobalTextureCommand{id, texture});
}

void CommandBuffer::GetTemporaryRT(int id, int width, int height, int depth_bits, FilterMode filter,
                                   RenderTextureFormat format)
{
    // Negative sizes go in unresolved, since the camera they are measured against is known only
    // when the list runs.
    commands_.emplace_back(GetTemporaryCommand{id, width, height, depth_bits, filter, format});
}

void CommandBuffer::ReleaseTemporaryRT(int id)
{
    commands_.emplace_back(ReleaseTemporaryCommand{id});
}

} // namespace engine
