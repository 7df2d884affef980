#pragma once
// SC_Harness: the straps and reins of a horse. Harnessed to a wagon, each strap is re-parented to the wagon's point
// of its type and the reins to the wagon's rein points or to the driver's hands; ridden, the reins go to the rider's
// hands. Every strap and rein remembers where it rests on the horse and goes back there when let go. Per scene.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Harness : public engine::Component
{
    KV_COMPONENT(SC_Harness, engine::Component)

public:
    enum class EnumPoint : int
    {
        Front = 0,
        Back = 1,
        Front_L = 2,
        Front_R = 3,
        Back_L = 4,
        Back_R = 5,
    };

    // a strap, or the wagon's point for a strap, of a type
    class ClassPoint
    {
    public:
        EnumPoint type = EnumPoint::Front;
        engine::Ref<engine::Object> point;

        KV_FIELDS(ClassPoint, type, point)
    };

    // where a strap or rein rests: its parent and its local pose there (Euler angles in degrees)
    class ClassPointParams
    {
    public:
        engine::Ref<engine::Object> parent;
        engine::Vector3 position;
        engine::Vector3 rotation;

        KV_FIELDS(ClassPointParams, parent, position, rotation)
    };

    engine::Ref<engine::Object> rein_l;
    engine::Ref<engine::Object> rein_r;
    // the straps
    std::vector<ClassPoint> points;
    // rest poses of the reins and of the straps (by strap index), recorded when the harness is created
    ClassPointParams rein_l_params;
    ClassPointParams rein_r_params;
    std::vector<ClassPointParams> points_params;

    KV_FIELDS(SC_Harness, rein_l, rein_r, points)

    void Awake() override;

    // records the rest poses of the reins and straps
    void LoadParams();
    static ClassPointParams LoadParam(const engine::Object* point);
    // the first strap of the point's type goes onto the point
    void JoinPoint(const ClassPoint& point);
    // the rein goes onto the point, or back to its rest pose without one
    void JoinReinLeft(engine::Object* point);
    void JoinReinRight(engine::Object* point);
    // every strap and both reins go back to their rest poses
    void Disconnect();

private:
    static void Join(engine::Object* strap, engine::Object* point, const ClassPointParams& rest);
    static void Rest(engine::Object* strap, const ClassPointParams& rest);
};

} // namespace TQ
