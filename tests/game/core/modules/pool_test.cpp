/*
 * Tests a pool service that hands out objects by pool index and also shows recorded placements
 * around the camera. Direct requests go through Create or CreatePool, which reuse, grow or recycle
 * objects and take them back when their life time ends. Placements are added to a set, and the
 * service's frame update then borrows a full or an LOD object for them according to distance and
 * quality level. Most tests build the service with MakeService, add points and a camera where
 * needed, step frames, and read the lists and timers.
 */
#include <gtest/gtest.h>

#include "core/modules/addressables_loader.hpp"
#include "core/modules/pool.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/quality_settings.hpp"
#include "player_ui/sc_camera.hpp"
#include "tests/game/core/core_flow_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using engine::Vector3;
using M_Pool::Pool;

// Pool 0 holes (a cap of 2, 5 s out), pool 1 grass, pool 2 its LOD; one placement set of one grass variant.
class PoolTest : public kvtest::CoreFlowTest
{
protected:
    void SetUp() override
    {
        CoreFlowTest::SetUp();
        // The quality level is process-wide and several tests change it, so it is reset before and
        // after each one.
        engine::QualitySettings::Reset();
        previous_root_ = engine::Resources::ContentRoot();
        // The file names double as pool names: MakePool builds its key from the same word, so a
        // pool without a file here has no prefab to load.
        for (const char* name : {"Hole", "Grass", "Grass_LOD"}) {
            folder_.Write(std::string("Resources/Fx/") + name + ".json",
                          std::string(R"({"objects": [{"id": 1, "name": ")") + name + R"("}]})");
        }
        engine::Resources::SetContentRoot(folder_.Path());
        M_Addressables::AddressablesLoader::ResetCache();
        engine::SceneManager::RegisterBuilder("Town", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("Town");
    }
    void TearDown() override
    {
        M_Addressables::AddressablesLoader::ReleaseAll();
        engine::Resources::SetContentRoot(previous_root_);
        engine::QualitySettings::Reset();
        CoreFlowTest::TearDown();
    }

    static Pool::ClassPool MakePool(const char* name, int max_count, int life_time)
    {
        Pool::ClassPool pool;
        pool.name = name;
        pool.max_count = max_count;
        pool.life_time = life_time;
        pool.prefab_references.push_back({std::string("Fx/") + name});
        return pool;
    }

    // Full objects show up to distance_LOD and LOD objects from there to distance. With
    // distance_LOD at 0 there is no LOD stage and the full object covers the whole distance.
    // find_distance is the reach of the search around the camera that picks the placements to
    // examine.
    Pool& MakeService(int distance_LOD = 20, int find_distance = 100)
    {
        // Held open until the return, so pools and placement sets are complete when the batch
        // closes.
        const engine::CreationBatch batch;
        Pool* pool = engine::Object::Create("Pool")->AddComponent<Pool>();
        pool->pools = {MakePool("Hole", 2, 5), MakePool("Grass", 100, 0), MakePool("Grass_LOD", 100, 0)};
        Pool::ClassObjects set;
        set.name = "grass";
        set.distance = 50;
        set.distance_LOD = distance_LOD;
        set.find_distance = find_distance;
        // The first two values are pool indices, 1 for the full grass and 2 for its LOD.
        set.objects.push_back({1, 2, true});
        pool->objects.push_back(set);
        return *pool;
    }

    // the rig with its main camera at a position
    engine::Transform& MakeCamera(const Vector3& at)
    {
        const engine::CreationBatch batch;
        auto* rig = engine::Object::Create("Camera Rig")->AddComponent<TQ::SC_Camera>();
        engine::Object* camera = engine::Object::Create("Main Camera", rig->GetTransform());
        rig->main = camera->AddComponent<engine::Camera>();
        camera->transform.SetPosition(at);
        return camera->transform;
    }

    // The order of the checks matters: a placement may hold no entry, and an entry may outlive its
    // object, so both are ruled out before the object is asked whether it is active.
    static bool Shows(const std::shared_ptr<Pool::ClassPoolObject>& entry)
    {
        return entry != nullptr && entry->obj.Get() != nullptr && entry->obj->ActiveInHierarchy();
    }

    kvtest::TempDir folder_;
    std::filesystem::path previous_root_;
};

TEST_F(PoolTest, Choosing_takes_an_inactive_object_else_grows_below_the_cap_else_reuses_the_oldest)
{
    Pool& pool = MakeService();
    Pool::ClassPool& holes = pool.pools[0];
    const auto a = pool.CreatePool(0, Vector3(1, 0, 0), Vector3::zero, nullptr);
    Frames(50); // 1 s: a is older than b
    // The first object is still out and only one of two is in use, so a second one is made.
    const auto b = pool.CreatePool(0, Vector3(2, 0, 0), Vector3::zero, nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a->obj.Get(), b->obj.Get());

    // at the cap the oldest comes again, to the end of the list with its full life time
    const auto c = pool.CreatePool(0, Vector3(3, 0, 0), Vector3::zero, nullptr);
    EXPECT_EQ(c, a);
    EXPECT_EQ(holes.active, (std::vector<std::shared_ptr<Pool::ClassPoolObject>>{b, a}));
    // One second of the first object's time had already passed, so without a restart the timer
    // would read about 4.
    EXPECT_FLOAT_EQ(a->timer, 5.0f);

    // one given back is taken before any other
    pool.PoolInactiveAdd(holes, b);
    EXPECT_FALSE(Shows(b));
    EXPECT_EQ(pool.CreatePool(0, Vector3(4, 0, 0), Vector3::zero, nullptr), b);
    EXPECT_TRUE(Shows(b));
    // Giving b back left one object out, below the cap, so a third could have been made. The count
    // of 2 shows that a waiting object comes before growth.
    EXPECT_EQ(pool.GetTransform().ChildCount(), 2);

    // after the life time both are back, under the pool, and nothing new is made for the next two
    Frames(300);
    // 300 frames are 6 s, past the 5 s life time of both.
    EXPECT_TRUE(holes.active.empty());
    EXPECT_EQ(holes.inactive.size(), 2u);
    EXPECT_FALSE(Shows(a));
    pool.CreatePool(0, Vector3(1, 0, 0), Vector3::zero, nullptr);
    pool.CreatePool(0, Vector3(1, 0, 0), Vector3::zero, nullptr);
    EXPECT_EQ(pool.GetTransform().ChildCount(), 2);
}

TEST_F(PoolTest, An_object_destroyed_while_out_is_never_handed_out_again)
{
    Pool& pool = MakeService();
    engine::Object* crate = engine::Object::Create("Crate");
    // Both objects hang on the crate instead of the pool, so destroying the crate takes them along
    // while the pool still lists them as out.
    engine::Transform* hole = Pool::Create(0, Vector3(0, 1, 0), Vector3::zero, &crate->transform);
    engine::Transform* second = Pool::Create(0, Vector3(0, 2, 0), Vector3::zero, &crate->transform);
    ASSERT_NE(hole, nullptr);
    ASSERT_NE(second, nullptr);
    engine::Destroy(crate);
    // Lets the destruction take effect before the pool is asked again.
    Frames(1);

    // both at the cap were lost with the crate: the pool makes new ones instead of reusing dead ones
    for (int i = 0; i < 3; ++i) {
        engine::Transform* next = Pool::Create(0, Vector3(0, 3, 0), Vector3::zero, nullptr);
        ASSERT_NE(next, nullptr);
        EXPECT_TRUE(next->GetObject().ActiveInHierarchy());
    }
    // Two new objects and one reuse: the third request met the cap again. A dead entry left in the
    // list would push the size above 2.
    EXPECT_EQ(pool.pools[0].active.size(), 2u);
    // their expiry drops the dead without an error
    Frames(300);
    EXPECT_EQ(pool.pools[0].inactive.size(), 2u);
}

TEST_F(PoolTest, A_zero_position_or_rotation_keeps_a_reused_object_where_it_was)
{
    struct Case
    {
        Vector3 position;
        Vector3 rotation;
        Vector3 expected_position;
        float expected_yaw;
    };
    // A zero vector means "leave as it is", separately for position and rotation. In the second
    // row the object moves to (7, 0, 7) but keeps its yaw of 90. A reused object therefore cannot
    // be sent to the exact origin this way.
    const Case cases[] = {
        {Vector3::zero, Vector3::zero, Vector3(5, 1, 5), 90},
        {Vector3(7, 0, 7), Vector3::zero, Vector3(7, 0, 7), 90},
        {Vector3::zero, Vector3(0, 30, 0), Vector3(5, 1, 5), 30},
    };
    for (const Case& c : cases) {
        Pool& pool = MakeService();
        // With a cap of 1 the second Create has to take the object placed by the first.
        pool.pools[0].max_count = 1;
        Pool::Create(0, Vector3(5, 1, 5), Vector3(0, 90, 0), nullptr);
        engine::Transform* again = Pool::Create(0, c.position, c.rotation, nullptr);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->Position(), c.expected_position);
        EXPECT_NEAR(again->EulerAngles().y, c.expected_yaw, 1e-3f);
        EXPECT_EQ(pool.GetTransform().ChildCount(), 1);
        // Removes the service at once, so the static Create of the next case reaches the new one.
        engine::DestroyImmediate(&pool.GetObject());
    }
}

TEST_F(PoolTest, Placements_show_full_LOD_or_nothing_by_distance_at_full_quality)
{
    struct Case
    {
        float distance;
        bool full;
        bool lod;
    };
    // The set has distance_LOD 20 and distance 50: 10 lies within the first, 30 between the two
    // and 60 beyond both.
    const Case cases[] = {{10, true, false}, {30, false, true}, {60, false, false}};
    // The top level gives a factor of 1, so the distances apply unscaled.
    engine::QualitySettings::SetQualityLevel(engine::QualitySettings::Count() - 1);
    Pool& pool = MakeService();
    for (const Case& c : cases) {
        // Points are stored in the order they are added, so all_points[i] belongs to cases[i]
        // below.
        pool.AddObjectPoint(0, 0, Vector3(c.distance, 0, 0), Vector3::zero);
    }
    MakeCamera(Vector3::zero);
    Frames(1);
    EXPECT_FLOAT_EQ(pool.quality_level_01, 1.0f);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& point = *pool.objects[0].all_points[i];
        EXPECT_EQ(Shows(point.pool), cases[i].full) << cases[i].distance;
        EXPECT_EQ(Shows(point.pool_LOD), cases[i].lod) << cases[i].distance;
    }
    // the LOD card turns about its up axis to face the camera
    const engine::Transform& card = pool.objects[0].all_points[1]->pool_LOD->obj->transform;
    // The card stands at (30, 0, 0) and the camera at the origin, so facing it means looking along
    // -x.
    EXPECT_LT(Vector3::Angle(card.Forward(), Vector3(-1, 0, 0)), 1.0f);
}

TEST_F(PoolTest, A_placement_is_examined_again_after_its_distance_over_50_seconds_within_1_to_60)
{
    struct Case
    {
        float distance;
        float seconds;
    };
    // 600 / 50 is 12; 20 / 50 is 0.4 and is raised to 1; 5000 / 50 is 100 and is cut to 60.
    const Case cases[] = {{600, 12}, {20, 1}, {5000, 60}};
    // The large distances keep the point at 5000 within reach of the search, so all three get
    // examined.
    Pool& pool = MakeService(0, 10000);
    pool.objects[0].distance = 10000;
    for (const Case& c : cases) {
        pool.AddObjectPoint(0, 0, Vector3(0, 0, c.distance), Vector3::zero);
    }
    MakeCamera(Vector3::zero);
    Frames(1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // After a single frame the timer still holds the full interval.
        EXPECT_FLOAT_EQ(pool.objects[0].all_points[i]->timer, cases[i].seconds) << cases[i].distance;
    }
}

TEST_F(PoolTest, The_quality_factor_shrinks_every_distance_on_lower_levels)
{
    struct Case
    {
        int level;
        float q;
    };
    // six engine levels
    const Case cases[] = {{5, 1.0f}, {2, 0.5f}, {0, 0.2f}};
    // The table holds only for six levels, so a different count stops the test here instead of
    // failing case by case.
    ASSERT_EQ(engine::QualitySettings::Count(), 6);
    for (const Case& c : cases) {
        engine::QualitySettings::SetQualityLevel(c.level);
        EXPECT_FLOAT_EQ(Pool::GetQualityLevel01(), c.q) << c.level;
    }
    // at level 2 a full object shows within 25 units of distance 50
    engine::QualitySettings::SetQualityLevel(2);
    Pool& pool = MakeService(0);
    pool.AddObjectPoint(0, 0, Vector3(24, 0, 0), Vector3::zero);
    pool.AddObjectPoint(0, 0, Vector3(26, 0, 0), Vector3::zero);
    MakeCamera(Vector3::zero);
    Frames(1);
    // The factor of 0.5 turns the distance of 50 into 25, so 24 is inside and 26 outside.
    EXPECT_TRUE(Shows(pool.objects[0].all_points[0]->pool));
    EXPECT_FALSE(Shows(pool.objects[0].all_points[1]->pool));
}

TEST_F(PoolTest, A_set_above_the_engine_level_shows_nothing_and_searches_again_when_the_level_rises)
{
    engine::QualitySettings::SetQualityLevel(5);
    Pool& pool = MakeService(0);
    // The set needs level 4 or higher: it shows at 5, is hidden at 3 and may show again at 4.
    pool.objects[0].quality_level = 4;
    pool.AddObjectPoint(0, 0, Vector3(0, 0, 105), Vector3::zero);
    engine::Transform& camera = MakeCamera(Vector3(0, 0, 100));
    Frames(1);
    const auto& point = *pool.objects[0].all_points[0];
    EXPECT_TRUE(Shows(point.pool));

    engine::QualitySettings::SetQualityLevel(3);
    Frames(1);
    // The placement gives its object back and drops its reference, and the set's last search
    // position returns to the origin, which makes a new search due.
    EXPECT_EQ(point.pool, nullptr);
    EXPECT_EQ(pool.objects[0].camera_position, Vector3::zero);

    // back up: the camera is more than q * (100 - 50) from the origin, so the search runs at once and the
    // placement shows once its own re-check (1 s) is due
    engine::QualitySettings::SetQualityLevel(4);
    // This is where the camera already stood. The search is due because the stored position was
    // cleared, not because the camera moved.
    camera.SetPosition(Vector3(0, 0, 100));
    Frames(1);
    EXPECT_EQ(pool.objects[0].camera_position, Vector3(0, 0, 100));
    // The camera is 5 units away, and 5 / 50 is raised to the shortest interval of 1 s, which is
    // 50 frames.
    Frames(50);
    EXPECT_TRUE(Shows(point.pool));
}

TEST_F(PoolTest, An_index_outside_the_pools_sets_or_variants_does_nothing_with_one_warning)
{
    Pool& pool = MakeService();
    engine::LogCapture log;
    // -1 stands for no pool at all and is accepted without a warning, unlike the other indices
    // below.
    EXPECT_EQ(Pool::Create(-1, Vector3::one, Vector3::zero, nullptr), nullptr);
    EXPECT_TRUE(log.Lines().empty()) << "none takes nothing, silently";
    // The second round repeats the same bad indices, and each message must still appear only once.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Pool::Create(14, Vector3::one, Vector3::zero, nullptr), nullptr);
        pool.AddObjectPoint(3, 0, Vector3::one, Vector3::zero);
        pool.AddObjectPoint(0, 9, Vector3::one, Vector3::zero);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "M_Pool::Pool: no pool at index 14"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "M_Pool::Pool: no placement set at index 3"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "M_Pool::Pool: no variant at index 9"), 1);
    // A point with an unknown variant is turned away when it is added, so later updates cannot
    // meet it.
    EXPECT_TRUE(pool.objects[0].all_points.empty());
    EXPECT_EQ(pool.GetTransform().ChildCount(), 0);
}

TEST_F(PoolTest, Recorded_points_reach_the_set_when_they_start_and_their_object_goes)
{
    Pool& pool = MakeService();
    engine::Object* points = nullptr;
    {
        const engine::CreationBatch batch;
        points = engine::Object::Create("Grass Points");
        auto* list = points->AddComponent<M_Pool::SC_Pool_Object_Points>();
        // Each point is a variant, a position and a rotation. No set is named here, and the points
        // arrive in set 0.
        list->points = {{0, Vector3(1, 0, 2), Vector3(0, 45, 0)}, {0, Vector3(3, 0, 4), Vector3::zero}};
    }
    // A Ref reads as null once its object is destroyed, which a raw pointer could not show.
    const engine::Ref<engine::Object> watch = points;
    Frames(1);
    ASSERT_EQ(pool.objects[0].all_points.size(), 2u);
    EXPECT_EQ(pool.objects[0].all_points[0]->position, Vector3(1, 0, 2));
    EXPECT_EQ(pool.objects[0].all_points[0]->rotation, Vector3(0, 45, 0));
    EXPECT_EQ(watch.Get(), nullptr);
}

} // namespace
