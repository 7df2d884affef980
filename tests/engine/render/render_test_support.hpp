/*
 * Builds scene objects through the engine's own calls and reads back what the last frame recorded.
 * A test derives its fixture from RenderTest, makes a camera and some mesh objects, runs frames,
 * then compares what LastFrame or DrawnObjects returns. The makers hand back raw component
 * pointers, from which a test can reach the object again. The renderer's state is shared between
 * tests, so SetUp and TearDown both reset it.
 */
#pragma once
// Small scenes for the render tests: quads, cameras and mesh objects, a fixture with the draw pass installed and a
// fresh recording backend.

#include <memory>
#include <string>

#include "engine/core/object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/recording_backend.hpp"
#include "engine/render/render.hpp"
#include "tests/support/engine_fixture.hpp"

namespace kvtest {

// count quads side by side in the XY plane, each its own 4 vertices; one sub-mesh, or two (first half, second half)
inline std::shared_ptr<engine::Mesh> MakeQuads(const std::string& name, int count, int sub_meshes = 1)
{
    auto mesh = std::make_shared<engine::Mesh>(name);
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector3> normals;
    std::vector<engine::Vector2> uv;
    std::vector<int> indices;
    for (int q = 0; q < count; ++q) {
        const float x = static_cast<float>(q);
        // The index base has to be read before this quad's vertices go in: for q = 2 it is 8,
        // giving the triangles 8, 9, 10 and 8, 10, 11.
        const int b = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), {{x, 0, 0}, {x, 1, 0}, {x + 1, 1, 0}, {x + 1, 0, 0}});
        normals.insert(normals.end(), 4, engine::Vector3::back);
        uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetUV(std::move(uv));
    if (sub_meshes == 1) {
        mesh->SetTriangles(indices, 0);
    } else {
        // Splits on whole quads, six indices each: 5 quads give half = 12, so the first sub-mesh
        // gets 2 quads and the second the other 3.
        const std::size_t half = (static_cast<std::size_t>(count) / 2) * 6;
        mesh->SetSubMeshCount(2);
        mesh->SetTriangles(std::span<const int>(indices.data(), half), 0);
        mesh->SetTriangles(std::span<const int>(indices.data() + half, indices.size() - half), 1);
    }
    return mesh;
}

inline engine::Camera* MakeCamera(const std::string& name, const engine::Vector3& position, float depth = 0)
{
    engine::Object* o = engine::Object::Create(name);
    o->transform.SetPosition(position);
    auto* camera = o->AddComponent<engine::Camera>();
    camera->depth = depth;
    return camera;
}

inline engine::MeshRenderer* MakeMeshObject(const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                                            std::shared_ptr<engine::Material> material,
                                            const engine::Vector3& position = engine::Vector3::zero)
{
    engine::Object* o = engine::Object::Create(name);
    o->transform.SetPosition(position);
    o->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
    auto* renderer = o->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(std::move(material));
    return renderer;
}

class RenderTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine::Render::Install();
        engine::Render::Reset();
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        engine::Render::Reset();
    }

    // Dereferences the pointer unchecked, so a recording backend has to be in place first;
    // LastFrame and DrawnObjects go through here too.
    static engine::RecordingBackend& Recorded() { return *engine::Graphics::Recording(); }
    static const engine::FrameRecord& LastFrame() { return Recorded().LastFrame(); }
    // Gives one name for each draw record, in drawing order with repeats kept, so comparing the
    // list checks order and count too.
    static std::vector<std::string> DrawnObjects()
    {
        std::vector<std::string> names;
        for (const auto& d : LastFrame().draws) {
            names.push_back(d.object);
        }
        return names;
    }
};

} // namespace kvtest
