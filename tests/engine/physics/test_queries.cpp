// Queries: rays (nearest and all), line casts, sphere casts, overlaps, and the fields of their hits.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "tests/engine/physics/physics_fixture.hpp"

using namespace engine;
using kvtest::PhysicsTest;

namespace {

// walls across the x axis at x = 2, 4 and 6: a plain wall, a trigger and a wall on layer 5
struct Walls
{
    BoxCollider* near_wall;
    BoxCollider* trigger;
    BoxCollider* far_wall;
};

// Each wall is 0.5 thick, so a ray from the origin along x meets their faces at 1.75, 3.75 and
// 5.75. The tests choose between them by layer mask and trigger setting.
Walls MakeWalls()
{
    Walls w{};
    const Vector3 size(0.5f, 4.0f, 4.0f);
    w.near_wall = kvtest::PhysicsTest::StaticBox("Near", {2.0f, 0.0f, 0.0f}, size);
    w.trigger = kvtest::PhysicsTest::StaticBox("Trigger", {4.0f, 0.0f, 0.0f}, size);
    w.trigger->SetTrigger(true);
    w.far_wall = kvtest::PhysicsTest::StaticBox("Far", {6.0f, 0.0f, 0.0f}, size);
    w.far_wall->GetObject().SetLayer(5);
    return w;
}

} // namespace

TEST_F(PhysicsTest, A_ray_hit_gives_point_normal_distance_collider_object_body_and_material)
{
    auto wood = std::make_shared<PhysicMaterial>("Wood");
    BoxCollider* wall = StaticBox("Wall", {5.0f, 0.0f, 0.0f}, {1.0f, 4.0f, 4.0f});
    wall->SetSharedMaterial(wood);
    RaycastHit hit;
    // The wall is 1 thick around x = 5, so its near face is at 4.5. The normal points back along
    // the ray, and the height of 0.5 is carried through to the hit point.
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.0f}, hit, 100.0f));
    EXPECT_NEAR(hit.point.x, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_EQ(Vector3(-1.0f, 0.0f, 0.0f), hit.normal);
    EXPECT_EQ(wall, hit.collider.Get());
    EXPECT_EQ(&wall->GetObject(), hit.GetObject());
    EXPECT_EQ(&wall->GetTransform(), hit.GetTransform());
    EXPECT_EQ(nullptr, hit.rigidbody.Get());
    EXPECT_EQ(wood, hit.physic_material);

    // Adds a second target along z, this one with a body and no material, to check that both
    // fields of the reused hit are replaced. Its face is at 3 - 0.5 = 2.5.
    Rigidbody* body = BoxBody("Crate", {0.0f, 0.5f, 3.0f});
    body->SetKinematic(true);
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.5f, 0.0f}, {0.0f, 0.0f, 1.0f}, hit));
    EXPECT_EQ(body, hit.rigidbody.Get());
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    EXPECT_EQ(nullptr, hit.physic_material) << "a collider without a material";

    EXPECT_FALSE(Physics::Raycast({0.0f, 0.5f, 0.0f}, {-1.0f, 0.0f, 0.0f}, hit)) << "nothing behind";
    // The reach of 4 ends half a unit before the face at 4.5.
    EXPECT_FALSE(Physics::Raycast({0.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.0f}, hit, 4.0f)) << "the wall is beyond reach";
}

TEST_F(PhysicsTest, Rays_take_the_nearest_hit_on_the_mask_with_or_without_triggers)
{
    const Walls w = MakeWalls();
    const Vector3 origin(0.0f, 0.0f, 0.0f);
    const Vector3 right(1.0f, 0.0f, 0.0f);
    struct Case
    {
        const char* name;
        int mask;
        QueryTriggerInteraction triggers;
        bool global_triggers;
        const BoxCollider* expected;
    };
    // Triggers are allowed in each row, so the mask decides. Layer 0 holds both the near wall and
    // the trigger, and the nearer one wins.
    const std::vector<Case> cases = {
        {"everything", Physics::kAllLayers, QueryTriggerInteraction::UseGlobal, true, w.near_wall},
        {"only layer 5", 1 << 5, QueryTriggerInteraction::UseGlobal, true, w.far_wall},
        {"layer 0 past the near wall", 1 << 0, QueryTriggerInteraction::Collide, true, w.near_wall},
        {"nothing", 1 << 7, QueryTriggerInteraction::Collide, true, nullptr},
    };
    for (const Case& c : cases) {
        Physics::queries_hit_triggers = c.global_triggers;
        // A fresh hit for each case, because the row that finds nothing expects a null collider.
        RaycastHit hit;
        const bool found = Physics::Raycast(origin, right, hit, 100.0f, c.mask, c.triggers);
        EXPECT_EQ(c.expected != nullptr, found) << c.name;
        EXPECT_EQ(c.expected, hit.collider.Get()) << c.name;
    }

    // behind the near wall: the trigger comes next unless triggers are ignored
    const Vector3 behind(3.0f, 0.0f, 0.0f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(behind, right, hit, 100.0f, Physics::kAllLayers, QueryTriggerInteraction::Collide));
    EXPECT_EQ(w.trigger, hit.collider.Get());
    ASSERT_TRUE(Physics::Raycast(behind, right, hit, 100.0f, Physics::kAllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(w.far_wall, hit.collider.Get());
    // The next call leaves out the trigger argument, so this setting alone makes the ray pass the
    // trigger at x = 4 and reach the far wall.
    Physics::queries_hit_triggers = false;
    ASSERT_TRUE(Physics::Raycast(behind, right, hit, 100.0f, Physics::kAllLayers));
    EXPECT_EQ(w.far_wall, hit.collider.Get()) << "the global setting decides when the query does not";
}

TEST_F(PhysicsTest, RaycastAll_gives_every_collider_once_nearest_first)
{
    const Walls w = MakeWalls();
    const auto hits = Physics::RaycastAll({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 100.0f, Physics::kAllLayers,
                                          QueryTriggerInteraction::Collide);
    ASSERT_EQ(3u, hits.size());
    EXPECT_EQ(w.near_wall, hits[0].collider.Get());
    EXPECT_EQ(w.trigger, hits[1].collider.Get());
    EXPECT_EQ(w.far_wall, hits[2].collider.Get());
    // The centre at 6 less half the thickness of 0.5.
    EXPECT_NEAR(hits[2].distance, 5.75f, 1e-3f);
    // The mask drops the far wall on layer 5 and Ignore drops the trigger, which leaves the near
    // wall.
    const auto masked =
        Physics::RaycastAll({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 100.0f, ~(1 << 5), QueryTriggerInteraction::Ignore);
    ASSERT_EQ(1u, masked.size());
    EXPECT_EQ(w.near_wall, masked[0].collider.Get());
}

TEST_F(PhysicsTest, A_linecast_stops_at_its_end_and_a_long_ray_keeps_its_precision)
{
    StaticBox("Wall", {5.0f, 0.0f, 0.0f}, {1.0f, 4.0f, 4.0f});
    // The wall's face is at x = 4.5, so a line ending at 4.4 misses it and one ending at 4.6 just
    // reaches in.
    EXPECT_FALSE(Physics::Linecast({0.0f, 0.0f, 0.0f}, {4.4f, 0.0f, 0.0f}));
    RaycastHit hit;
    EXPECT_TRUE(Physics::Linecast({0.0f, 0.0f, 0.0f}, {4.6f, 0.0f, 0.0f}, hit));
    EXPECT_NEAR(hit.point.x, 4.5f, 1e-3f);
    // From -995.5 to the face at 4.5 is exactly 1000 units, so any error in the distance comes
    // from the cast itself.
    ASSERT_TRUE(Physics::Raycast({-995.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, hit, 5000.0f));
    EXPECT_NEAR(hit.distance, 1000.0f, 2e-3f);
    EXPECT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f})) << "an endless ray";
}

TEST_F(PhysicsTest, Compound_bodies_report_the_child_collider_that_was_hit)
{
    Object* root = Object::Create("Cart");
    // The root has the body but no collider of its own. A hit must name the child's collider and
    // yet give the root's Rigidbody.
    root->AddComponent<Rigidbody>()->SetKinematic(true);
    Object* left = Object::Create("Left", root->transform);
    left->transform.SetLocalPosition({-2.0f, 0.0f, 0.0f});
    auto* left_box = left->AddComponent<BoxCollider>();
    Object* right = Object::Create("Right", root->transform);
    right->transform.SetLocalPosition({2.0f, 0.0f, 0.0f});
    auto* right_ball = right->AddComponent<SphereCollider>();
    right->SetLayer(6);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2.0f, 5.0f, 0.0f}, Vector3::down, hit));
    EXPECT_EQ(right_ball, hit.collider.Get());
    EXPECT_EQ(root->GetComponent<Rigidbody>(), hit.rigidbody.Get());
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({-2.0f, 5.0f, 0.0f}, Vector3::down, hit));
    EXPECT_EQ(left_box, hit.collider.Get());
    // The mask removes layer 6, which only the right child is on. The body's other collider is
    // four units away, so the ray finds nothing.
    EXPECT_FALSE(Physics::Raycast({2.0f, 5.0f, 0.0f}, Vector3::down, hit, 100.0f, ~(1 << 6)))
        << "the mask applies to each collider of a body";
}

TEST_F(PhysicsTest, A_sphere_cast_finds_what_a_thin_ray_would_miss_and_ignores_what_it_starts_in)
{
    BoxCollider* post = StaticBox("Post", {5.0f, 0.0f, 0.8f}, {0.2f, 4.0f, 0.2f});
    StaticBox("Around", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    RaycastHit hit;
    // The ray starts inside the box around the origin, so either result is accepted as long as it
    // is not the post, whose nearest side is 0.7 away in z.
    const bool ray = Physics::Raycast({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, hit, 10.0f);
    EXPECT_TRUE(!ray || hit.collider.Get() != post) << "a thin ray passes beside the post";
    ASSERT_TRUE(Physics::SphereCast({0.0f, 0.0f, 0.0f}, 1.0f, {1.0f, 0.0f, 0.0f}, hit, 10.0f));
    EXPECT_EQ(post, hit.collider.Get()) << "the box the sphere starts in is not reported";
    // The post's near edge is at x = 4.9, z = 0.7. A sphere of radius 1 moving along z = 0 touches
    // it sqrt(1 - 0.49) = 0.714 before that x, so at 4.186.
    EXPECT_NEAR(hit.distance, 4.186f, 0.02f) << "where the sphere first touches the post's edge";
    const auto all = Physics::SphereCastAll({0.0f, 0.0f, 0.0f}, 1.0f, {1.0f, 0.0f, 0.0f}, 10.0f);
    ASSERT_EQ(1u, all.size());
    EXPECT_EQ(post, all[0].collider.Get());
}

TEST_F(PhysicsTest, Overlaps_find_each_touching_collider_once_on_the_mask)
{
    StaticBox("A", {0.0f, 0.0f, 0.0f}, Vector3::one);
    BoxCollider* b = StaticBox("B", {3.0f, 0.0f, 0.0f}, Vector3::one);
    b->GetObject().SetLayer(4);
    BoxCollider* t = StaticBox("T", {0.0f, 3.0f, 0.0f}, Vector3::one);
    t->SetTrigger(true);
    Rigidbody* body = Ball("Body", {-3.0f, 0.0f, 0.0f});
    body->SetKinematic(true);

    // Sorting makes the order of results irrelevant, but a collider reported twice would still
    // show as a repeated name.
    const auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (Collider* c : found) {
            out.push_back(c->GetObject().Name());
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    // B, T and the ball each begin 2.5 units from the origin, within the radius of 3.
    EXPECT_EQ((std::vector<std::string>{"A", "B", "Body", "T"}), names(Physics::OverlapSphere(Vector3::zero, 3.0f)));
    // Leaving out layer 4 drops B, and ignoring triggers drops T.
    EXPECT_EQ((std::vector<std::string>{"A", "Body"}),
              names(Physics::OverlapSphere(Vector3::zero, 3.0f, ~(1 << 4), QueryTriggerInteraction::Ignore)));
    EXPECT_EQ((std::vector<std::string>{"A"}), names(Physics::OverlapSphere(Vector3::zero, 1.0f)));
    // The second argument holds half extents: the box spans x from 0.3 to 2.7, overlapping A up to
    // 0.5 and B from 2.5.
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), names(Physics::OverlapBox({1.5f, 0.0f, 0.0f}, {1.2f, 0.2f, 0.2f})));
    // Unturned, the box covers only z from 1.4 to 1.6, well beyond A's face at 0.5. The quarter
    // turn below stretches it from z = -0.5 to 3.5.
    EXPECT_EQ((std::vector<std::string>{}), names(Physics::OverlapBox({0.0f, 0.0f, 1.5f}, {2.0f, 0.1f, 0.1f})));
    EXPECT_EQ((std::vector<std::string>{"A"}),
              names(Physics::OverlapBox({0.0f, 0.0f, 1.5f}, {2.0f, 0.1f, 0.1f}, Quaternion::Euler(0.0f, 90.0f, 0.0f))))
        << "turned a quarter about y the long box lies along z, into A";
    // The sphere reaches down to y = 0.4, just under A's top at 0.5.
    EXPECT_TRUE(Physics::CheckSphere({0.0f, 1.2f, 0.0f}, 0.8f));
    // Spans y from 1.1 to 2.1, in the gap between A's top at 0.5 and T's underside at 2.5.
    EXPECT_FALSE(Physics::CheckSphere({0.0f, 1.6f, 0.0f}, 0.5f, Physics::kDefaultRaycastLayers,
                                      QueryTriggerInteraction::Ignore));
    EXPECT_TRUE(Physics::CheckBox({0.0f, 3.0f, 0.0f}, {0.1f, 0.1f, 0.1f}));
}

TEST_F(PhysicsTest, A_ray_against_one_collider_ignores_the_rest_of_the_world)
{
    StaticBox("Blocker", {2.0f, 0.0f, 0.0f}, {0.5f, 4.0f, 4.0f});
    BoxCollider* target = StaticBox("Target", {6.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    // Puts the target on a layer that ordinary rays skip by default. Asking the collider itself
    // must still find it, through the blocker standing in between.
    target->GetObject().SetLayer(Physics::kIgnoreRaycastLayer);
    RaycastHit hit;
    ASSERT_TRUE(target->Raycast(Ray({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}), hit, 100.0f));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
    EXPECT_EQ(target, hit.collider.Get());
    // One length on each side of the face at 6 - 0.5 = 5.5: 100 reaches it and 5 does not.
    EXPECT_FALSE(target->Raycast(Ray({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}), hit, 5.0f));
    // Starts beyond the blocker, so only the layer can be the reason for finding nothing.
    EXPECT_FALSE(Physics::Raycast({5.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f})) << "layer 2 is left out by default";
    const Bounds bounds = target->GetBounds();
    EXPECT_EQ(Vector3(6.0f, 0.0f, 0.0f), bounds.center);
    EXPECT_NEAR(bounds.extents.x, 0.5f, 1e-4f);
}

TEST_F(PhysicsTest, Rays_hit_meshes_height_fields_and_scaled_shapes_where_they_are)
{
    auto ramp = std::make_shared<PhysicsMesh>();
    // The ramp rises 2 units over 4 along x, so its height is x / 2. The triangles are wound so
    // that their normals face up; the slope gives a normal of about 0.89 in y.
    ramp->vertices = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 4.0f}, {4.0f, 2.0f, 0.0f}, {4.0f, 2.0f, 4.0f}};
    ramp->indices = {0, 1, 2, 2, 1, 3};
    Object* mesh_object = Object::Create("Ramp");
    mesh_object->AddComponent<MeshCollider>()->SetMesh(ramp);

    auto field = std::make_shared<HeightField>();
    // Three samples along x over a size of 8 are 4 units apart, so the ground rises 1 unit for
    // every 4. The field starts at its object's position and is not centred on it.
    field->width = 3;
    field->depth = 2;
    field->heights = {0.0f, 1.0f, 2.0f, 0.0f, 1.0f, 2.0f}; // rising along x
    field->size = {8.0f, 1.0f, 4.0f};
    Object* terrain = Object::Create("Terrain");
    terrain->transform.SetPosition({10.0f, 0.0f, 0.0f});
    terrain->AddComponent<HeightFieldCollider>()->SetField(field);

    Object* big = Object::Create("Big");
    big->transform.SetPosition({30.0f, 0.0f, 0.0f});
    // The unit box scaled by 3 in y has its top at 1.5.
    big->transform.SetLocalScale({2.0f, 3.0f, 2.0f});
    big->AddComponent<BoxCollider>();

    struct Case
    {
        Vector3 from;
        float height;
        const char* name;
    };
    // For the terrain at x = 10, a ray at x = 12 is 2 units in and meets height 2 / 4 = 0.5, and
    // one at 16 is 6 units in and meets 1.5. The two rays fall in different cells.
    const std::vector<Case> cases = {{{2.0f, 10.0f, 2.0f}, 1.0f, "Ramp"},
                                     {{12.0f, 10.0f, 2.0f}, 0.5f, "Terrain"},
                                     {{16.0f, 10.0f, 1.0f}, 1.5f, "Terrain"},
                                     {{30.0f, 10.0f, 0.0f}, 1.5f, "Big"}};
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.from, Vector3::down, hit)) << c.name;
        EXPECT_EQ(c.name, hit.GetObject()->Name());
        EXPECT_NEAR(hit.point.y, c.height, 1e-3f) << c.name << " at " << ToString(c.from);
        EXPECT_GT(hit.normal.y, 0.8f) << "the normal faces the ray";
    }
}

TEST_F(PhysicsTest, A_collider_moved_by_its_transform_is_found_where_it_went_after_the_step)
{
    BoxCollider* box = StaticBox("Box", Vector3::zero, Vector3::one);
    EXPECT_TRUE(Physics::Raycast({0.0f, 5.0f, 0.0f}, Vector3::down));
    box->GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    EXPECT_TRUE(Physics::Raycast({0.0f, 5.0f, 0.0f}, Vector3::down)) << "until the next step, the old place";
    // Brings the moved transform into the physics world without a step. The second move below
    // leaves that to Steps, so both ways are covered.
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::Raycast({0.0f, 5.0f, 0.0f}, Vector3::down));
    EXPECT_TRUE(Physics::Raycast({10.0f, 5.0f, 0.0f}, Vector3::down));
    box->GetTransform().SetPosition({20.0f, 0.0f, 0.0f});
    Steps(1);
    EXPECT_TRUE(Physics::Raycast({20.0f, 5.0f, 0.0f}, Vector3::down));
}
