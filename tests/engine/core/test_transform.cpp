/*
 * Builds small object hierarchies, moves and reparents them, and checks the world and local poses,
 * the directions and the parent and child links that result.
 */
#include "engine/core/object.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace engine;

namespace {

using TransformTest = kvtest::EngineTest;

TEST_F(TransformTest, Reparenting_keeps_the_world_pose_or_the_local_pose_as_asked)
{
    Object* parent = Object::Create("parent");
    parent->transform.SetPosition({10, 0, 0});
    parent->transform.SetEulerAngles({0, 90, 0});
    parent->transform.SetLocalScale({2, 2, 2});

    Object* kept = Object::Create("kept");
    kept->transform.SetPosition({10, 0, 5});
    // The world offset (0, 0, 5) lies along the parent's local -x after its 90 degree turn, and
    // the parent's scale of 2 halves it: hence (-2.5, 0, 0). The local scale is adapted too, which
    // keeps the world scale at 1.
    kept->transform.SetParent(&parent->transform, true);
    EXPECT_EQ(kept->transform.Position(), Vector3(10, 0, 5));
    EXPECT_EQ(kept->transform.LocalPosition(), Vector3(-2.5f, 0, 0));
    EXPECT_EQ(kept->transform.LossyScale(), Vector3(1, 1, 1));

    Object* local = Object::Create("local");
    local->transform.SetPosition({0, 0, 1});
    // The local (0, 0, 1) is kept and read anew under the parent: doubled to 2, turned to +x and
    // added to 10.
    local->transform.SetParent(&parent->transform, false);
    EXPECT_EQ(local->transform.LocalPosition(), Vector3(0, 0, 1));
    EXPECT_EQ(local->transform.Position(), Vector3(12, 0, 0)) << "forward of a parent turned 90 degrees is +x";
    EXPECT_EQ(local->transform.Forward(), Vector3(1, 0, 0));
}

TEST_F(TransformTest, Point_and_direction_conversions_invert_each_other)
{
    Object* a = Object::Create("a");
    a->transform.SetPosition({1, 2, 3});
    a->transform.SetEulerAngles({30, 45, 10});
    a->transform.SetLocalScale({1, 2, 3});
    Object* b = Object::Create("b", a->transform);
    b->transform.SetLocalPosition({0.5f, -1, 2});
    // A turn inside a parent with unequal scales makes the order of steps matter, so the inverse
    // has to undo them exactly backwards.
    b->transform.SetLocalEulerAngles({0, 20, 0});
    const Vector3 p(3, -4, 5);
    EXPECT_EQ(b->transform.InverseTransformPoint(b->transform.TransformPoint(p)), p);
    EXPECT_EQ(b->transform.InverseTransformDirection(b->transform.TransformDirection(p)), p);
    EXPECT_EQ(b->transform.TransformPoint(Vector3::zero), b->transform.Position());
}

TEST_F(TransformTest, Euler_angles_read_back_in_0_to_360)
{
    Object* a = Object::Create("a");
    // Angles below 0 come back one full turn higher: -30 as 330 and -90 as 270.
    a->transform.SetEulerAngles({-30, -90, 0});
    const Vector3 e = a->transform.EulerAngles();
    EXPECT_NEAR(e.x, 330, 1e-3);
    EXPECT_NEAR(e.y, 270, 1e-3);
}

TEST_F(TransformTest, Look_at_turns_forward_to_the_target)
{
    Object* a = Object::Create("a");
    a->transform.SetPosition({1, 0, 1});
    a->transform.LookAt(Vector3(1, 0, -5));
    EXPECT_EQ(a->transform.Forward(), Vector3(0, 0, -1));
    a->transform.LookAt(a->transform.Position()); // no direction: unchanged
    EXPECT_EQ(a->transform.Forward(), Vector3(0, 0, -1));
}

TEST_F(TransformTest, An_object_cannot_become_its_own_descendant)
{
    Object* a = Object::Create("a");
    Object* b = Object::Create("b", a->transform);
    // b is already below a, so this would close a loop; the request is refused and both links stay
    // as they were.
    a->transform.SetParent(&b->transform);
    EXPECT_EQ(a->transform.Parent(), nullptr);
    EXPECT_EQ(b->transform.Parent(), &a->transform);
}

TEST_F(TransformTest, Children_keep_their_order_and_move_between_parents)
{
    Object* a = Object::Create("a");
    Object* c1 = Object::Create("c1", a->transform);
    Object* c2 = Object::Create("c2", a->transform);
    // c2 moves ahead of c1, which shifts c1 from index 0 to 1.
    c2->transform.SetAsFirstSibling();
    EXPECT_EQ(a->transform.GetChild(0), &c2->transform);
    EXPECT_EQ(c1->transform.GetSiblingIndex(), 1);
    Object* d = Object::Create("d");
    // Reparenting takes c1 out of a's list as well as adding it to d's.
    c1->transform.SetParent(&d->transform);
    EXPECT_EQ(a->transform.ChildCount(), 1);
    EXPECT_EQ(d->transform.GetChild(0), &c1->transform);
    EXPECT_TRUE(c1->transform.IsChildOf(d->transform));
}

} // namespace
