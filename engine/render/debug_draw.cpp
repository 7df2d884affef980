/*
 * Keeps debug shapes as plain line segments in parallel arrays inside one shared state. A draw
 * call first asks Room for the shape's whole line count and then appends with Add, so a shape is
 * kept whole or dropped whole. BeginDebugFrame removes lines that are both drawn and expired, and
 * EndDebugFrame marks what is left as drawn, so the two have to bracket the draw pass in that
 * order.
 */
#include "engine/render/debug_draw.hpp"

#include <cmath>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"

namespace engine {

namespace {

// Index i means the same line in all three vectors, so a change to one has to be made to the
// others too.
struct DebugState
{
    std::vector<DebugLine> lines;
    // per line: the game time its shape stops being drawn, and whether a draw pass has drawn it
    std::vector<float> until;
    std::vector<char> drawn;
    bool warned_full = false;
};

DebugState& State()
{
    // Built on the first call, so use from another source's static initialiser does not depend on
    // initialisation order.
    static DebugState state;
    return state;
}

// False, with one warning until the count falls again, when count more lines would pass the limit.
bool Room(std::size_t count)
{
    DebugState& s = State();
    // Reaching the limit exactly still fits: with 199988 lines a box of 12 makes 200000 and is
    // kept, and one more line is refused.
    if (s.lines.size() + count <= static_cast<std::size_t>(Debug::kMaxLines)) {
        s.warned_full = false;
        return true;
    }
    if (!s.warned_full) {
        s.warned_full = true;
        Log::Warning("Debug: more than " + std::to_string(Debug::kMaxLines) +
                     " debug lines are kept; new shapes are dropped until older ones expire");
    }
    return false;
}

void Add(const Vector3& from, const Vector3& to, const Color& color, float duration, bool depth_test)
{
    DebugState& s = State();
    s.lines.push_back({from, to, color, depth_test});
    // a negative or missing duration is one draw pass, as 0 is
    s.until.push_back(Time::time + (duration > 0.0f ? duration : 0.0f));
    s.drawn.push_back(0);
}

} // namespace

void Debug::DrawLine(const Vector3& from, const Vector3& to, const Color& color, float duration, bool depth_test)
{
    if (Room(1)) {
        Add(from, to, color, duration, depth_test);
    }
}

void Debug::DrawBox(const Vector3& center, const Vector3& size, const Quaternion& rotation, const Color& color,
                    float duration, bool depth_test)
{
    if (!Room(12)) {
        return;
    }
    const Vector3 half = size * 0.5f;
    Vector3 corners[8];
    for (int i = 0; i < 8; ++i) {
        // Bit 0 of the index picks the side in x, bit 1 in y and bit 2 in z, so corner 5 (binary
        // 101) is +x, -y, +z before the rotation.
        const Vector3 local((i & 1) != 0 ? half.x : -half.x, (i & 2) != 0 ? half.y : -half.y,
                            (i & 4) != 0 ? half.z : -half.z);
        corners[i] = center + rotation * local;
    }
    // corners that differ in one bit of their index share an edge
    for (int i = 0; i < 8; ++i) {
        for (const int bit : {1, 2, 4}) {
            // Going only from the end whose bit is clear adds an edge once: 8 corners times 3 bits
            // are 24 pairs, and half of them make the 12 edges.
            if ((i & bit) == 0) {
                Add(corners[i], corners[i | bit], color, duration, depth_test);
            }
        }
    }
}

void Debug::DrawSphere(const Vector3& center, float radius, const Color& color, float duration, bool depth_test)
{
    if (!Room(3 * kSphereSegments)) {
        return;
    }
    const Vector3 axes[3][2] = {
        {Vector3::right, Vector3::up}, {Vector3::right, Vector3::forward}, {Vector3::up, Vector3::forward}};
    for (const auto& plane : axes) {
        Vector3 previous = center + plane[0] * radius;
        for (int i = 1; i <= kSphereSegments; ++i) {
            // With 24 segments a step is 15 degrees, and i = 24 gives the full turn, which closes
            // the circle.
            const float angle = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(kSphereSegments);
            const Vector3 next = center + (plane[0] * std::cos(angle) + plane[1] * std::sin(angle)) * radius;
            Add(previous, next, color, duration, depth_test);
            previous = next;
        }
    }
}

std::span<const DebugLine> Debug::Lines()
{
    // The span looks into the live vector, so adding a shape, Clear or BeginDebugFrame can
    // invalidate it.
    return State().lines;
}

void Debug::Clear()
{
    DebugState& s = State();
    s.lines.clear();
    s.until.clear();
    s.drawn.clear();
    s.warned_full = false;
}

namespace detail {

void BeginDebugFrame()
{
    DebugState& s = State();
    const float now = Time::time;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < s.lines.size(); ++i) {
        // Both tests are needed: a line of duration 0 added at time 5 has already expired at time
        // 5, but stays until a pass has drawn it.
        if (s.drawn[i] != 0 && now >= s.until[i]) {
            continue;
        }
        // Kept lines slide down in order; kept never passes i, so no unread line is overwritten.
        s.lines[kept] = s.lines[i];
        s.until[kept] = s.until[i];
        s.drawn[kept] = s.drawn[i];
        ++kept;
    }
    s.lines.resize(kept);
    s.until.resize(kept);
    s.drawn.resize(kept);
}

void EndDebugFrame()
{
    DebugState& s = State();
    std::fill(s.drawn.begin(), s.drawn.end(), 1);
}

} // namespace detail
} // namespace engine
