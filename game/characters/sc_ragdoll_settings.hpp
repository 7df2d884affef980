#pragma once
// SC_Ragdoll_Settings: authoring data for building a ragdoll's bone table: one record per limb with its collider
// axis, centre, radius and height and its joint axis and limits. The game never reads it at run time; the hub
// keeps a table of them by kind. Editor data.

#include <string>

#include "characters/sc_ragdoll.hpp"
#include "engine/core/math.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Ragdoll_Settings
{
public:
    class ClassBone
    {
    public:
        SC_Ragdoll::ClassBone::EnumAxis axis = SC_Ragdoll::ClassBone::EnumAxis::Y;
        engine::Vector3 center = engine::Vector3(0, 0.25f, 0);
        float radius = 0.12f;
        float height = 0.5f;
        engine::Vector3 joint_axis = engine::Vector3(1, 0, 0);
        engine::Vector2 joint_axis_limit = engine::Vector2(20, 40);
        engine::Vector2 joint_twist_limit = engine::Vector2(0, 0);

        KV_FIELDS(ClassBone, axis, center, radius, height, joint_axis, joint_axis_limit, joint_twist_limit)
    };

    // label for the editor
    std::string name;
    ClassBone pelvis;
    ClassBone spine;
    ClassBone spine2;
    ClassBone head;
    ClassBone left_arm;
    ClassBone left_forearm;
    ClassBone right_arm;
    ClassBone right_forearm;
    ClassBone left_upperleg;
    ClassBone left_leg;
    ClassBone right_upperleg;
    ClassBone right_leg;

    KV_FIELDS(SC_Ragdoll_Settings, name, pelvis, spine, spine2, head, left_arm, left_forearm, right_arm, right_forearm,
              left_upperleg, left_leg, right_upperleg, right_leg)
};

} // namespace TQ
