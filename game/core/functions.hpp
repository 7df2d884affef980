#pragma once
// Functions: the game's stateless helpers. Every operation is static and keeps no state of its own; the callers
// guarantee what each one needs (a non-empty list for RandomInt, a step above 0 for the growing navigation search).
// Helpers over physics, navigation, sound, particles and drawing live in their own source files.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/class_audio_clip.hpp"
#include "core/class_audio_clips.hpp"
#include "core/enum_direction.hpp"
#include "engine/core/curve.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"

namespace engine {
class AudioSource;
class Collider;
class ParticleSystem;
class Renderer;
class Rigidbody;
class Sprite;
class Texture2D;
} // namespace engine

namespace TQ {

class Functions
{
public:
    // angles and directions

    // a folded once into -180..180: a - 360 above 180, a + 360 below -180 (540 gives 180, -400 gives -40)
    static float AngleSingle180(float a);
    static float AngleSingle180Abs(float a);
    // each component of an Euler vector folded as AngleSingle180
    static engine::Vector3 Angle180(const engine::Vector3& v);
    static engine::Vector3 Angle180Abs(const engine::Vector3& v);
    // |dot(a, b) - 1| * 90: a linear measure used as an angle (0 equal, 90 perpendicular, 180 opposite)
    static float DotToAngle(const engine::Vector3& a, const engine::Vector3& b);
    // the unit vector of a direction; an unknown value gives Forward
    static engine::Vector3 GetDirection(EnumDirection direction);
    // 1 Back, 2 Left, 3 Right, anything else Forward
    static EnumDirection IntToDirection(int value);
    // a point of the horizontal circle around centre, at a uniform angle
    static engine::Vector3 RandomPointOnCircle(const engine::Vector3& centre, float radius);
    // direction spread inside a square cone of the half-angle (degrees); shell casings use 20
    static engine::Vector3 RandomDirectionSquare(const engine::Vector3& direction, float angle);

    // numbers

    // wrap-around at the top: min when value > max (cycles weapons and camera modes forwards)
    static int ValueLimitMax(int value, int min, int max);
    // wrap-around at the bottom: max when value < min
    static int ValueLimitMin(int value, int min, int max);
    // value clamped to min..max; a max below min is first raised to min
    static int Clamp(int value, int min, int max);
    static float Clamp(float value, float min, float max);
    // value moved toward target by speed * frame time, never past it
    static float MoveTowards(float value, float target, float speed);
    // true with p percent: a random integer in [0, 100) below p
    static bool RandomPercent(int p);
    // a uniformly chosen element (the list must not be empty; an empty one gives 0)
    static int RandomInt(const std::vector<int>& values);
    // length of p1 * m - p2 * m, component-wise: m = (1, 0, 1) gives the horizontal distance
    static float Distance(const engine::Vector3& p1, const engine::Vector3& p2, const engine::Vector3& m);

    // packing of two 16-bit values into one integer (the item pack index is IntPack(collection, index))

    static int IntPack(int a, int b);
    // the high half with its sign: -32768..32767
    static int IntUnpackA(int value);
    // the low half: 0..65535
    static int IntUnpackB(int value);

    // hierarchy and scene

    // t becomes a child of parent with local position zero, local Euler angles zero and local scale one
    static void SetParent(engine::Transform& t, engine::Transform* parent);
    // t becomes a child of parent at the local position and Euler angles; the world scale is kept
    static void SetParent(engine::Transform& t, engine::Transform* parent, const engine::Vector3& position,
                          const engine::Vector3& rotation);
    static void TransformResetLocalOrientation(engine::Transform& t);
    // the layer of parent's object and of every active descendant; inactive descendants keep theirs
    static void SetLayerToChilds(engine::Transform& parent, int layer);
    // the direct children, in child order
    static std::vector<engine::Transform*> GetChilds(const engine::Transform& t);
    // the renderer of each direct child that has one, in child order
    static std::vector<engine::Renderer*> GetChildsRenderers(const engine::Transform& t);
    // the ancestors of t, nearest first, up to the root (t itself not included)
    static std::vector<engine::Transform*> GetParents(const engine::Transform& t);
    // the components of type T on root and its descendants; those on root itself only with include_self;
    // inactive objects only with include_inactive; empty for a missing root
    template <class T>
    static std::vector<T*> GetComponentsInChildrens(const engine::Transform* root, bool include_self,
                                                    bool include_inactive);

    // physics and navigation (over engine/physics and engine/navigation)

    // the physics-material index of a material name: "Concrete" 1, "Brick" 2, "Metall" 3, "Wood" 4, "Glass" 5,
    // "Grass" 6, "Flesh" / "Player" / "Player (Instance)" 7, "Ground" 8, "Water" 9; any other name 0 (exact case)
    static int GetPhysicsMaterialIndexByName(std::string_view material_name);

    // the index of the collider's shared physic material (0 for no collider or no shared material)
    static int GetPhysicsMaterialIndex(const engine::Collider* collider);
    // entry [index] of a per-material table (0 when the table is shorter)
    static int GetPhysicsMaterialIndex(const engine::Collider* collider, const std::vector<int>& table);
    // the hit point of a ray cast on the layer mask, or position itself when nothing is hit
    static engine::Vector3 RayCastPosition(const engine::Vector3& position, const engine::Vector3& direction,
                                           float distance, int layer_mask);
    // every collider of from ignores collisions with every collider of to
    static void IgnoreColliders(const std::vector<engine::Collider*>& from, const std::vector<engine::Collider*>& to);
    // the body's rotation with each axis its constraints freeze set to 0 (interpolating bodies move to it)
    static void ResetFrozenRotation(engine::Rigidbody* body);

    // editor displays: drawn only while the debug panel's switch is on (off in play)
    static inline bool editor_displays = false;
    // a horizontal circle about the centre as straight segments (fewer than 4 drawn as 3), one frame long
    static void GizmosDrawCircle(const engine::Vector3& centre, float radius, int segments,
                                 const engine::Color& color = engine::Color(1, 1, 1, 1));
    // the rectangle of the local x and z extent `size` about the transform's origin, through the transform
    static void GizmosDrawSquare(const engine::Transform& transform, const engine::Vector3& size,
                                 const engine::Color& color = engine::Color(1, 1, 1, 1));

    class Navmesh
    {
    public:
        // the nearest mesh point within distance, else the nearest mesh edge point, else position
        static engine::Vector3 SamplePosition(const engine::Vector3& position, float distance, int area_mask);
        // the first of the growing search radii that finds a mesh point writes it and answers true; otherwise the
        // point is zero and the answer false
        static bool SamplePosition(const engine::Vector3& position, engine::Vector3& point, float distance_min,
                                   float distance_max, float step, int area_mask);
        // the search radii tried by the growing search: min + k * step for k = 0 .. trunc((max - min) / step);
        // empty when that count is 0 or less (or the step is not above 0)
        static std::vector<float> SearchRadii(float distance_min, float distance_max, float step);
    };

    // sound, sprites, tints, particles

    // nothing without a source; with enable the source is enabled first; an enabled source plays the clip at its
    // volume (a disabled source with enable false stays silent)
    static void PlaySound(engine::AudioSource* source, const ClassAudioClip& clip, bool enable);
    // the same with a uniformly chosen clip of the set and the set's volume
    static void PlaySound(engine::AudioSource* source, const ClassAudioClips& clips, bool enable);
    // a sprite over the whole texture with pivot (0, 0); none for no texture
    static std::shared_ptr<engine::Sprite> CreateSprite(const std::shared_ptr<engine::Texture2D>& texture);
    // "_Color" of the renderer's property block, so that one renderer is tinted without copying its material
    static void SetMaterialColorInstance(engine::Renderer* renderer, const engine::Color& color);
    // the emission rate over time of the particle system as a constant
    static void ParticleRateOverTime(engine::ParticleSystem* system, float value);

    // colours and texts

    // each of r, g, b, a moved toward the target by at most max_delta (not scaled by frame time)
    static engine::Color ColorMoveTowards(const engine::Color& current, const engine::Color& target, float max_delta);
    // "<color=#RRGGBB>" + first character + "</color>" + the rest; empty text stays empty
    static std::string ColorFirstLetter(std::string_view text, const engine::Color& color);

    // animation

    // eases each bone toward the pose (local positions, local Euler angles in degrees) by t and returns the sum of
    // the angles between the bones' rotations and the pose's, measured before blending
    static float BonePose(const std::vector<engine::Transform*>& bones, const std::vector<engine::Vector3>& positions,
                          const std::vector<engine::Vector3>& rotations, float t);
    // the same over a recorded pose that lists its bones with position and rotation (SC_Bones_Pose)
    template <class Pose>
    static float BonePose(const std::vector<engine::Transform*>& bones, const Pose& pose, float t);
    // a copy of the curve with key times divided by the last key's time; a missing or keyless curve gives an empty
    // one, a last time of 0 the same keys
    static engine::AnimationCurve NormalizeCurve(const engine::AnimationCurve* curve);

    // text lists (the "|"-separated integers of the online state texts)

    // every part of the split text that reads as a decimal 32-bit integer, in order; empty for blank text
    static std::vector<int> TextParseIntArray(std::string_view text, std::string_view separator = "|");
    // part index replaced by value; a trailing separator is kept; blank text or an index outside the parts is
    // returned unchanged
    static std::string TextChangeParseValue(std::string_view text, int index, int value,
                                            std::string_view separator = "|");
    // the first max_length characters (code points); empty for empty text or max_length 0 or less
    static std::string TextLimitCharacters(std::string_view text, int max_length);
};

template <class T>
std::vector<T*> Functions::GetComponentsInChildrens(const engine::Transform* root, bool include_self,
                                                    bool include_inactive)
{
    std::vector<T*> result;
    if (root == nullptr) {
        return result;
    }
    const engine::Object& object = root->GetObject();
    if (include_self && (include_inactive || object.ActiveInHierarchy())) {
        const std::vector<T*> own = object.GetComponents<T>();
        result.insert(result.end(), own.begin(), own.end());
    }
    for (const auto& child : object.Children()) {
        const std::vector<T*> below = child->GetComponentsInChildren<T>(include_inactive);
        result.insert(result.end(), below.begin(), below.end());
    }
    return result;
}

template <class Pose> float Functions::BonePose(const std::vector<engine::Transform*>& bones, const Pose& pose, float t)
{
    std::vector<engine::Vector3> positions;
    std::vector<engine::Vector3> rotations;
    positions.reserve(pose.bones.size());
    rotations.reserve(pose.bones.size());
    for (const auto& bone : pose.bones) {
        positions.push_back(bone.position);
        rotations.push_back(bone.rotation);
    }
    return BonePose(bones, positions, rotations, t);
}

} // namespace TQ
