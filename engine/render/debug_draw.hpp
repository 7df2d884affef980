#pragma once
// Debug drawing for developers and tools: lines, wire boxes and wire spheres in world space, kept for a duration of
// game time (Time::time) and drawn by every camera that draws to the screen, over its scene and before its image
// effects (cameras drawing into render textures, such as mirrors and previews, leave them out). A shape with
// duration 0 is drawn by the next draw pass only; a longer one by every draw pass until its time is up, and by
// at least one. The window draws them one pixel wide; headless, the recording backend keeps them with the frame
// (FrameRecord::lines).

#include <span>

#include "engine/core/math.hpp"
#include "engine/render/backend.hpp"

namespace engine {

class Debug
{
public:
    static void DrawLine(const Vector3& from, const Vector3& to, const Color& color = Color::white,
                         float duration = 0.0f, bool depth_test = true);
    // the twelve edges of a box of the given full size, turned about its centre
    static void DrawBox(const Vector3& center, const Vector3& size, const Quaternion& rotation = Quaternion::identity,
                        const Color& color = Color::white, float duration = 0.0f, bool depth_test = true);
    // three great circles about the centre, in the planes of the world's axes
    static void DrawSphere(const Vector3& center, float radius, const Color& color = Color::white,
                           float duration = 0.0f, bool depth_test = true);

    // the lines the next draw pass draws (shapes as their lines)
    static std::span<const DebugLine> Lines();
    // Forgets every shape (Render::Reset).
    static void Clear();

    // segments of each circle of a sphere
    static constexpr int kSphereSegments = 24;
    // lines kept at once; past this, new shapes are dropped with one warning until the count falls again
    static constexpr int kMaxLines = 200000;
};

namespace detail {

// The draw pass: drops the shapes whose time is up before the cameras draw, and marks the rest drawn after.
void BeginDebugFrame();
void EndDebugFrame();

} // namespace detail
} // namespace engine
