// The props and the dressing of world objects: knocks by surface with their volume and quiet interval, a creaking
// swing, material variants by level of detail, the level-of-detail switcher, combined meshes, objects made near the
// camera, and start events.

#include <gtest/gtest.h>

#include "core/functions.hpp"
#include "core/modules/addressables_loader.hpp"
#include "core/sc_sound.hpp"
#include "core/sounds.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/object.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physic_material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "player_ui/sc_camera_main_settings.hpp"
#include "player_ui/sc_camera_settings.hpp"
#include "tests/game/characters/character_fixture.hpp"
#include "world/material_variations.hpp"
#include "world/register_traffic.hpp"
#include "world/sc_lods_optimizer.hpp"
#include "world/sc_object_dressing.hpp"
#include "world/sc_object_dynamic.hpp"

namespace {

using engine::Vector3;

// the clips of the test's surface table: the hit clips by surface
const char* const kClips[] = {"Sounds/hit_ground.wav", "Sounds/hit_concrete.wav", "Sounds/hit_brick.wav",
                              "Sounds/hit_metal.wav",  "Sounds/hit_wood.wav",     "Sounds/hit_glass.wav",
                              "Sounds/hit_grass.wav",  "Sounds/hit_flesh.wav",    "Sounds/hit_ground.wav",
                              "Sounds/hit_water.wav"};

// Fixture for the prop tests: it installs a surface table with known clips, so a test can tell
// from the clip which cell was used. Sound checks work by difference: a test takes
// audio->ActiveCount(), triggers the prop, then passes that count to NewSound.
class PropsTest : public kvtest::CharacterTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first and the table is installed last, so this table replaces any
        // instance set earlier.
        CharacterTest::SetUp();
        TQ::RegisterTrafficComponents();
        // every row the same ten cells, cell c the clip of surface c
        auto sounds = std::make_shared<TQ::Sounds>();
        // The row is the prop's own material and the cell is the surface it strikes. Since the
        // rows hold the same clips, a clip check proves the cell but not the row. Cells 0 and 8
        // share hit_ground.wav, so they cannot be told apart by clip either.
        for (int row = 0; row < 10; ++row) {
            TQ::ClassAudioClipsArray line;
            for (const char* clip : kClips) {
                TQ::ClassAudioClips cell;
                // At cell volume 1 the source's volume is the impact factor itself, which the
                // crate test compares with 0.55.
                cell.volume = 1.0f;
                cell.clips.push_back(engine::AssetReference{clip});
                line.clips.push_back(cell);
            }
            sounds->surface_hit.push_back(line);
        }
        // a short row: the Glass prop's row has no cell past Brick
        sounds->surface_hit[5].clips.resize(3);
        TQ::Sounds::SetInstance(sounds);
    }

    // the source started last when a sound started since `count` were playing; null otherwise
    const engine::AudioSource* NewSound(int count) const
    {
        // Only growth of the active list counts as a new sound. If one sound ended while another
        // started, the count would stay level and this would return null, so take the count right
        // before the action.
        if (audio->ActiveCount() <= count) {
            return nullptr;
        }
        const TQ::SC_Sound* sound = audio->active_sounds.back().Get();
        return sound != nullptr ? sound->audio_source.Get() : nullptr;
    }

    // The result is compared as a shared pointer, so a match means the loader handed out the same
    // clip object for the same path, not merely an equal one.
    static std::shared_ptr<engine::AudioClip> Clip(const char* path)
    {
        return M_Addressables::AddressablesLoader::LoadSync<engine::AudioClip>(engine::AssetReference{path});
    }
};

TEST(ClassImpactTest, The_volume_grows_from_a_tenth_at_the_lower_limit_to_full_at_the_upper)
{
    struct Case
    {
        float strength, min, max, volume;
    };
    // Strength 255 between 10 and 500 is (255 - 10) / 490 = 0.5 of the way, so the factor is 0.1 +
    // 0.9 * 0.5 = 0.55. Strength 2000 is held at 1. The last case has equal limits, where the
    // range is zero, and expects the lowest volume although 50 lies above both.
    const Case cases[] = {
        {255, 10, 500, 0.55f}, {10, 10, 500, 0.1f}, {500, 10, 500, 1.0f}, {2000, 10, 500, 1.0f}, {50, 20, 20, 0.1f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(TQ::ClassImpact::VolumeFactor(c.strength, c.min, c.max), c.volume, 1e-5f) << c.strength;
    }
}

// Collisions are handed straight to OnCollisionEnter, so no physics contact is needed and the test
// chooses the exact impulse. Frames are run only to let the quiet interval pass.
TEST_F(PropsTest, A_wooden_prop_knocking_on_metal_plays_the_metal_cell_of_its_row_once_per_quiet_interval)
{
    engine::Object* crate = engine::Object::Create("Crate");
    auto* prop = crate->AddComponent<TQ::SC_Object_Dynamic>();
    prop->physic_material = TQ::EnumPhysicMaterial::Wood;
    // The trigger child must exist as soon as the component is added, before any frame. The
    // assertion stops the test before GetChild(0) could ask for a missing child.
    ASSERT_EQ(crate->transform.ChildCount(), 1);
    EXPECT_EQ(crate->transform.GetChild(0)->GetObject().Layer(), TQ::SC_Object_Dynamic::kTriggerLayer);

    engine::BoxCollider* rail = Box("Rail", {5, 0, 0}, {1, 1, 1});
    // The material's name is the only thing in this test that marks the rail as metal, so its
    // spelling matters.
    rail->SetSharedMaterial(std::make_shared<engine::PhysicMaterial>("Metall"));
    engine::Collision knock;
    knock.collider = rail;
    knock.impulse = Vector3(0, 255, 0);

    int count = audio->ActiveCount();
    prop->OnCollisionEnter(knock);
    const engine::AudioSource* source = NewSound(count);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Clip(), Clip("Sounds/hit_metal.wav"));
    // An impulse of 255 is halfway between the limits 10 and 500, which gives 0.55 at cell volume
    // 1.
    EXPECT_NEAR(source->volume, 0.55f, 1e-4f);

    // 0.05 s later: quiet; a weak knock is silent at any time
    Frames(1, 0.05);
    // Counted afresh because sounds may have ended during the frame, which would leave the old
    // count too high.
    count = audio->ActiveCount();
    prop->OnCollisionEnter(knock);
    EXPECT_EQ(NewSound(count), nullptr);
    Frames(1, 0.1);
    // About 0.15 s have now passed since the knock that sounded, so the silence comes from the
    // weak impulse of 9 and not from the interval. The impulse of 100 in the same frame then
    // sounds, which also shows that a silent knock starts no new quiet interval.
    knock.impulse = Vector3(0, 9, 0);
    prop->OnCollisionEnter(knock);
    EXPECT_EQ(NewSound(count), nullptr);
    knock.impulse = Vector3(0, 100, 0);
    prop->OnCollisionEnter(knock);
    EXPECT_NE(NewSound(count), nullptr);
}

TEST_F(PropsTest, A_short_row_of_the_surface_table_plays_silence)
{
    auto* prop = engine::Object::Create("Bottle")->AddComponent<TQ::SC_Object_Dynamic>();
    prop->physic_material = TQ::EnumPhysicMaterial::Glass;
    const int count = audio->ActiveCount();
    // The row was cut to cells 0 to 2, so the wood cell, number 4, lies past its end. A strength
    // of 300 on a fresh prop rules out a weak knock or a running quiet interval as the cause of
    // the silence.
    EXPECT_FALSE(prop->Knock(300, static_cast<int>(TQ::EnumPhysicMaterial::Wood)));
    EXPECT_EQ(NewSound(count), nullptr);
}

TEST_F(PropsTest, A_swinging_sign_creaks_once_per_excursion_beyond_its_limits)
{
    engine::Object* sign = engine::Object::Create("Sign");
    engine::Object* board = engine::Object::Create("Board", sign->transform);
    auto* creak = sign->AddComponent<TQ::SC_Object_Effects>();
    creak->rotate_target = board;
    creak->rotate_limit = engine::Vector2(-80, 80);
    // The axis selects the x angle, the one the steps below change.
    creak->rotate_axis = Vector3(1, 0, 0);
    TQ::ClassAudioClip clip;
    clip.clip = engine::AssetReference{kClips[4]};
    creak->sounds = {clip};
    struct Step
    {
        float angle;
        bool sounds;
    };
    // The angle 85 passes the limit of 80 and creaks, and 88 is still the same excursion.
    // Returning to 70 arms the sign again, so -85 creaks at the other limit and -89 stays silent.
    const Step steps[] = {{0, false}, {85, true}, {88, false}, {70, false}, {-85, true}, {-89, false}};
    for (const Step& step : steps) {
        board->transform.SetLocalEulerAngles({step.angle, 0, 0});
        const int count = audio->ActiveCount();
        Frames(1);
        EXPECT_EQ(NewSound(count) != nullptr, step.sounds) << step.angle;
    }
}

// A variant holds one material per level, and group g takes material g or the last one there is.
// With two materials, groups 0, 1 and 2 get near, far and far.
TEST_F(PropsTest, Variants_by_level_of_detail_give_groups_past_the_last_material_the_last_one)
{
    auto* variants = engine::Object::Create("House")->AddComponent<TQ::SC_Material_Variations_LODS>();
    const auto near = std::make_shared<engine::Material>("Standard");
    const auto far = std::make_shared<engine::Material>("Standard");
    TQ::SC_Material_Variations_LODS::Material_LODS variant;
    variant.materials = {near, far};
    variants->materials = {variant};
    std::vector<engine::MeshRenderer*> groups;
    for (int g = 0; g < 3; ++g) {
        groups.push_back(engine::Object::Create("LOD")->AddComponent<engine::MeshRenderer>());
        TQ::SC_Material_Variations_LODS::Renderers group;
        group.renderers = {groups.back()};
        variants->renderers.push_back(group);
    }
    variants->Set(1);
    EXPECT_EQ(groups[0]->SharedMaterial(), nullptr) << "no variant 1: nothing changes";
    // With a single variant the random choice can only be variant 0, so no seed is needed.
    variants->SetRandom();
    EXPECT_EQ(groups[0]->SharedMaterial(), near);
    EXPECT_EQ(groups[1]->SharedMaterial(), far);
    EXPECT_EQ(groups[2]->SharedMaterial(), far);
}

// The tower stands at the origin, so the camera's x is its distance. At 80 m the levels at 0 and
// 50 are passed and level 1 wins; at 200 m level 2 does.
TEST_F(PropsTest, The_level_switcher_picks_the_farthest_level_passed_and_fires_both_levels_on_a_switch)
{
    engine::Object* object = engine::Object::Create("Tower");
    engine::Object* detail = engine::Object::Create("Detail", object->transform);
    auto* lods = object->AddComponent<TQ::SC_Lods_Optimizer>();
    int fired[3] = {0, 0, 0};
    for (const float distance : {0.0f, 50.0f, 150.0f}) {
        lods->lods.emplace_back();
        lods->lods.back().distance = distance;
    }
    // The detail is hidden only while level 1 is current; leaving that level must show it again.
    lods->lods[1].deactivate_objects = {detail};
    for (int i = 0; i < 3; ++i) {
        // The index is captured by value because the loop variable changes, while the counters are
        // captured by reference and must outlive the calls.
        lods->lods[static_cast<std::size_t>(i)].events.AddListener([&fired, i] { ++fired[i]; });
    }
    TQ::SC_Camera_Settings::position = Vector3(80, 0, 0);
    lods->UpdateLods();
    EXPECT_EQ(lods->current_lod, 1);
    EXPECT_FALSE(detail->ActiveSelf());
    TQ::SC_Camera_Settings::position = Vector3(200, 0, 0);
    lods->UpdateLods();
    EXPECT_EQ(lods->current_lod, 2);
    EXPECT_TRUE(detail->ActiveSelf());
    // The first update goes straight to level 1, so level 0 is neither entered nor left.
    EXPECT_EQ(fired[0], 0);
    EXPECT_EQ(fired[1], 2) << "on, then off";
    EXPECT_EQ(fired[2], 1);
    TQ::SC_Camera_Settings::position = Vector3::zero;
    lods->UpdateLods();
    EXPECT_EQ(lods->current_lod, 2) << "no level is passed at 0 m: nothing changes";
}

TEST_F(PropsTest, Combining_keeps_the_combined_mesh_shown_when_the_object_itself_has_a_mesh)
{
    // Despite its name the mesh is a single triangle of three vertices; fence and post together
    // therefore make the 6 expected below.
    auto cube = std::make_shared<engine::Mesh>("Cube");
    cube->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    const int triangle[] = {0, 1, 2};
    cube->SetTriangles(triangle, 0);
    engine::Object* fence = engine::Object::Create("Fence");
    fence->transform.SetPosition({10, 0, 0});
    fence->AddComponent<engine::MeshFilter>()->SetSharedMesh(cube);
    fence->AddComponent<engine::MeshRenderer>();
    engine::Object* post = engine::Object::Create("Post", fence->transform);
    post->transform.SetLocalPosition({2, 0, 0});
    post->AddComponent<engine::MeshFilter>()->SetSharedMesh(cube);
    post->AddComponent<engine::MeshRenderer>();
    // Added last, when the child and both meshes are already in place to be combined.
    fence->AddComponent<TQ::SC_Combine_Child_Meshes>();
    Frames(1);
    engine::Transform* combined = fence->transform.Find("CombineMesh");
    ASSERT_NE(combined, nullptr);
    EXPECT_TRUE(combined->GetObject().ActiveInHierarchy());
    // The combined child stays at the world origin although its parent stands at x = 10, which
    // fits vertices combined in world space.
    EXPECT_EQ(combined->Position(), Vector3::zero);
    const auto& mesh = combined->GetObject().GetComponent<engine::MeshFilter>()->SharedMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->VertexCount(), 6);
    // The post can be deactivated as a whole, but the fence is the parent of the combined mesh.
    // Deactivating it would hide the result too, so only its renderer is switched off.
    EXPECT_FALSE(post->ActiveSelf());
    EXPECT_FALSE(fence->GetComponent<engine::MeshRenderer>()->Enabled());
}

TEST_F(PropsTest, An_object_is_made_within_50_m_kept_up_to_80_m_and_removed_beyond)
{
    engine::Object* place = engine::Object::Create("Place");
    auto* creator = engine::Object::Create("Creator")->AddComponent<TQ::SC_Create_Objects>();
    TQ::SC_Create_Objects::ClassObject entry;
    entry.prefab.path = "Prefabs/Effects/Step_Man";
    entry.point = place;
    entry.create_distance = 50;
    entry.destroy_distance = 80;
    // The list holds a copy of the entry, so the made object has to be read from
    // creator->objects[0], not from the local entry.
    creator->objects = {entry};
    struct Step
    {
        float distance;
        bool present;
    };
    // The two distances keep an object from flickering at one border: 70 m keeps what was made at
    // 45 m, yet after the removal at 85 m the same 70 m makes nothing. Only 40 m, below the create
    // distance, brings it back.
    const Step steps[] = {{60, false}, {45, true}, {70, true}, {85, false}, {70, false}, {40, true}};
    for (const Step& step : steps) {
        TQ::SC_Camera_Main_Settings::position = Vector3(step.distance, 0, 0);
        creator->UpdateObjects();
        // The frame lets a creation or a deferred removal take effect before the handle is read.
        Frames(1);
        EXPECT_EQ(creator->objects[0].transform.Get() != nullptr, step.present) << step.distance;
    }
    // The position is static and outlives the test, so it is put back for the tests that follow.
    TQ::SC_Camera_Main_Settings::position = Vector3::zero;
}

TEST_F(PropsTest, Start_events_fire_once_and_the_component_leaves_its_object)
{
    engine::Object* object = engine::Object::Create("Starter");
    auto* starter = object->AddComponent<TQ::SC_Object_Start_Events>();
    int fired = 0;
    starter->start_events.AddListener([&fired] { ++fired; });
    // More than one frame is needed to show that the event does not fire again.
    Frames(3);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(object->GetComponent<TQ::SC_Object_Start_Events>(), nullptr);
}

} // namespace
