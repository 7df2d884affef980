// The preview stages: the character stage loads a frame later, shows the owned characters and vehicles with
// wrapping buttons, ignores a completion that is no longer current, logs a stage that does not load, and turns the
// man into a still model on the preview layer; the weapon stage cycles the catalogue's weapons as models on the
// preview layer.

#include <gtest/gtest.h>

#include "core/library.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/rigidbody.hpp"
#include "missions_economy/register_shop.hpp"
#include "player_ui/viewports.hpp"
#include "tests/game/player_ui/player_fixture.hpp"
#include "world/lighting.hpp"
#include "world/register_animals.hpp"
#include "world/register_use.hpp"
#include "world/sc_animal.hpp"
#include "world/sc_vehicle.hpp"

namespace {

// Builds a root with the manager, a hidden rig with the preview camera, and a world lighting
// object, since opening a stage must switch the rig on and the lighting off. The player record is
// filled in before any stage is requested, because the stage takes its characters, vehicles and
// clothes from it.
class ViewportsTest : public kvtest::PlayerTest
{
protected:
    void SetUp() override
    {
        // Must run first: the controller used further down comes from the base fixture.
        PlayerTest::SetUp();
        TQ::RegisterShopComponents();
        engine::Object* root = engine::Object::Create("Viewports");
        root->transform.SetPosition(engine::Vector3(0, -300, 0));
        rig = engine::Object::Create("Viewport Rig", root->transform);
        // Starts hidden, so a test can tell that Activate is what shows it.
        rig->SetActive(false);
        engine::Object* camera_object = engine::Object::Create("Preview Camera", rig->transform);
        manager = root->AddComponent<TQ::Viewports>();
        manager->controller = rig;
        manager->camera = camera_object->AddComponent<engine::Camera>();
        // Index 0 names a stage that loads. Index 1 names one that does not, for the failure case.
        manager->viewport_settings.viewports.resize(2);
        manager->viewport_settings.viewports[0].viewport_reference.key = "Prefabs/Viewports/Viewport_Character";
        manager->viewport_settings.viewports[1].viewport_reference.key = "Prefabs/Viewports/Missing";
        lighting = engine::Object::Create("Lighting")->AddComponent<TQ::Lighting>();
        // one owned character, two owned vehicles
        auto& record = controller->player_data.data;
        record.characters = {{0, 100}};
        record.vehicles = {{0, 100, {}}, {1, 100, {}}};
        // Opens the vehicle slot on its last entry, so the first press of next already has to
        // wrap.
        record.current_vehicle = 1;
        record.body.clothes = {2, 0, 0, 0, 0};
    }

    TQ::Viewports* manager = nullptr;
    engine::Object* rig = nullptr;
    TQ::Lighting* lighting = nullptr;
};

TEST_F(ViewportsTest, The_stage_loads_a_frame_later_and_shows_the_owned_characters_and_vehicles)
{
    int loaded = 0;
    // The request only takes effect in part at once: the rig and lighting switch here, while the
    // stage and the callback wait for the next frame. Until then every slot query has to answer as
    // if there were no objects.
    manager->Activate(true, 0, [&loaded] { ++loaded; });
    EXPECT_TRUE(rig->ActiveSelf());
    EXPECT_FALSE(lighting->GetObject().ActiveSelf()) << "the world's lighting is hidden while a stage is requested";
    EXPECT_FALSE(manager->IsLoaded());
    EXPECT_EQ(manager->GetCurrentIndex(0), -1) << "still loading";
    EXPECT_FALSE(manager->ExistsObjects(0));
    EXPECT_EQ(loaded, 0);

    Frames(1);
    ASSERT_TRUE(manager->IsLoaded());
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(manager->ExistsObjects(0));
    EXPECT_FALSE(manager->ExistsAndSeveralObjects(0)) << "one character: no buttons";
    EXPECT_TRUE(manager->ExistsAndSeveralObjects(1)) << "two vehicles: buttons";
    EXPECT_EQ(manager->GetCurrentIndex(1), 1);

    // next on the last vehicle shows the first; previous on the first shows the last
    manager->NextObject(1);
    EXPECT_EQ(manager->GetCurrentIndex(1), 0);
    manager->PreviousObject(1);
    EXPECT_EQ(manager->GetCurrentIndex(1), 1);
    // With a single character the wrap lands on the same entry, so the index stays 0.
    manager->NextObject(0);
    EXPECT_EQ(manager->GetCurrentIndex(0), 0);
    // The call itself must be harmless, and the index of a slot that does not exist reads -1, the
    // same answer as when no stage is loaded.
    manager->NextObject(7);
    EXPECT_EQ(manager->GetCurrentIndex(7), -1) << "a slot beyond the stage";

    // Closing takes no callback. It has to undo both switches made on opening, and the slot
    // queries go back to -1.
    manager->Activate(false, 0, nullptr);
    Frames(1);
    EXPECT_FALSE(manager->IsLoaded());
    EXPECT_FALSE(rig->ActiveSelf());
    EXPECT_TRUE(lighting->GetObject().ActiveSelf());
    EXPECT_EQ(manager->GetCurrentIndex(1), -1);
}

TEST_F(ViewportsTest, The_previewed_man_is_a_still_model_on_layer_23_in_the_saved_clothes)
{
    manager->Activate(true, 0, nullptr);
    Frames(3);
    ASSERT_TRUE(manager->IsLoaded());
    const TQ::SC_Viewport* stage = manager->current_viewport.Get();
    ASSERT_NE(stage, nullptr);
    engine::Object* model = stage->objects[0].transform.Get();
    ASSERT_NE(model, nullptr) << "the catalogue's man 0 stands at the character point";
    EXPECT_EQ(model->transform.Parent(), &stage->objects[0].point.Get()->transform);
    EXPECT_EQ(model->GetComponent<TQ::SC_Man>(), nullptr) << "the man's behaviour is gone";
    EXPECT_EQ(model->GetComponentInChildren<engine::Rigidbody>(true), nullptr);
    // Walks the whole tree with an explicit stack. Hidden children are pushed too, so here every
    // part must be on the layer, unlike in AllOnLayer below.
    std::vector<const engine::Object*> pending = {model};
    int objects = 0;
    bool shirt = false;
    while (!pending.empty()) {
        const engine::Object* object = pending.back();
        pending.pop_back();
        ++objects;
        shirt = shirt || object->Name() == "Clothes_Shirt_Blue";
        EXPECT_EQ(object->Layer(), TQ::Viewports::kPreviewLayer) << object->Name();
        for (const auto& child : object->Children()) {
            pending.push_back(child.get());
        }
    }
    // Guards the loop above: a model with hardly any parts would pass the layer checks without
    // proving much.
    EXPECT_GT(objects, 5);
    EXPECT_TRUE(shirt) << "the saved shirt (clothes 2) is worn";
    const engine::Vector3 before = model->transform.Position();
    Frames(30);
    // Compared exactly, since any fall or step in these 30 frames would change the position.
    EXPECT_EQ(model->transform.Position(), before) << "the model does not move";
}

TEST_F(ViewportsTest, A_previewed_horse_or_wagon_team_is_a_still_model_on_layer_23_with_no_animal_left)
{
    // The types are registered before the stage is requested, so they are known when the vehicle
    // models are built.
    TQ::RegisterUseComponents();
    TQ::RegisterAnimalComponents();
    // the catalogue's vehicles 0 (a ridden horse) and 3 (a wagon with its two horses)
    controller->player_data.data.vehicles = {{0, 100, {}}, {3, 100, {}}};
    controller->player_data.data.current_vehicle = 0;
    manager->Activate(true, 0, nullptr);
    Frames(3);
    ASSERT_TRUE(manager->IsLoaded());
    // The first pass looks at the ridden horse, the second at the wagon, after NextObject has
    // moved the slot on. Stage and model are fetched again in each pass because the model is
    // replaced. The last NextObject wraps back to the horse, which is not checked again.
    for (int shown = 0; shown < 2; ++shown) {
        const TQ::SC_Viewport* stage = manager->current_viewport.Get();
        ASSERT_NE(stage, nullptr);
        engine::Object* model = stage->objects[1].transform.Get();
        ASSERT_NE(model, nullptr) << shown;
        // The model gets two more frames before the checks, so an animal that turned up only after
        // the model was shown would be found as well.
        Frames(2);
        EXPECT_EQ(model->GetComponentInChildren<TQ::SC_Animal>(true), nullptr) << shown << ": no animal walks there";
        EXPECT_EQ(model->GetComponentInChildren<TQ::SC_Vehicle>(true), nullptr) << shown;
        // Searches all objects and not just the model, so a horse left elsewhere in the scene also
        // fails the test.
        EXPECT_TRUE(engine::Object::FindObjectsOfType<TQ::SC_Animal>(true).empty()) << shown;
        std::vector<const engine::Object*> pending = {model};
        while (!pending.empty()) {
            const engine::Object* object = pending.back();
            pending.pop_back();
            EXPECT_EQ(object->Layer(), TQ::Viewports::kPreviewLayer) << shown << " " << object->Name();
            for (const auto& child : object->Children()) {
                pending.push_back(child.get());
            }
        }
        manager->NextObject(1);
        Frames(1);
    }
}

TEST_F(ViewportsTest, A_late_completion_after_closing_is_ignored_and_a_missing_stage_is_logged)
{
    // Closed before any frame runs, so the load completes for a request that is no longer current.
    // The callback fails the test if it is ever called.
    manager->Activate(true, 0, [] { FAIL() << "the stage was closed before it loaded"; });
    manager->Activate(false, 0, nullptr);
    Frames(2);
    EXPECT_FALSE(manager->IsLoaded());
    EXPECT_EQ(manager->GetComponentInChildren<TQ::SC_Viewport>(true), nullptr) << "nothing is instantiated";

    // a newer request replaces a pending one: only the newer stage's callback runs
    int first = 0;
    int second = 0;
    // Both requests ask for the same stage index, so the index alone cannot tell the stale
    // completion from the current one.
    manager->Activate(true, 0, [&first] { ++first; });
    manager->Activate(true, 0, [&second] { ++second; });
    Frames(2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // Exactly one stage under the manager: the replaced request must not leave a second copy
    // behind.
    EXPECT_EQ(manager->GetComponentsInChildren<TQ::SC_Viewport>(true).size(), 1u);

    engine::LogCapture log;
    bool called = false;
    // Stage 0 is still shown from the step before, so IsLoaded turning false also proves that a
    // failed request does not keep the earlier stage.
    manager->Activate(true, 1, [&called] { called = true; });
    Frames(2);
    EXPECT_FALSE(manager->IsLoaded());
    EXPECT_FALSE(called);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Viewports: viewport is not loaded"), 1);
    EXPECT_FALSE(manager->viewport_handle.IsValid()) << "the failed load is released";
}

// every shown object of the tree is on the layer (a hidden part keeps its own)
bool AllOnLayer(const engine::Object& object, int layer)
{
    // The object passed in is checked even if it is hidden; only children are filtered.
    if (object.Layer() != layer) {
        return false;
    }
    for (const auto& child : object.Children()) {
        // A hidden child is skipped together with everything below it. The first shown part on
        // another layer ends the search.
        if (child->ActiveSelf() && !AllOnLayer(*child, layer)) {
            return false;
        }
    }
    return true;
}

TEST_F(ViewportsTest, The_weapon_stage_cycles_every_catalogue_weapon_as_a_model_on_the_preview_layer)
{
    // The weapon stage is used directly, without the manager, so Load fills the slot at once and
    // no frame is needed before the checks.
    engine::Object* stage_object = engine::Object::Create("Weapon Stage");
    engine::Object* point = engine::Object::Create("Point", stage_object->transform);
    auto* stage = stage_object->AddComponent<TQ::SC_Viewport_Weapon>();
    // Only the point is given; Load has to work out the count, the index and the model itself.
    stage->objects.resize(1);
    stage->objects[0].point = point;

    stage->Load();
    const int weapons = TQ::Library::CollectionLength(TQ::LibraryCollection::Weapon);
    // With a single weapon, wrapping would look the same as not moving, and the steps below would
    // prove nothing.
    ASSERT_GT(weapons, 1);
    EXPECT_EQ(stage->objects[0].index_max, weapons);
    EXPECT_EQ(stage->GetCurrentIndex(0), 0);
    engine::Object* first = stage->objects[0].transform.Get();
    ASSERT_NE(first, nullptr) << "weapon 0 has a model";
    EXPECT_EQ(first->transform.Parent(), &point->transform);
    EXPECT_TRUE(AllOnLayer(*first, TQ::Viewports::kPreviewLayer));

    // previous on the first weapon shows the last, next comes back to the first with a new model
    stage->PreviousObject(0);
    EXPECT_EQ(stage->GetCurrentIndex(0), weapons - 1);
    stage->NextObject(0);
    EXPECT_EQ(stage->GetCurrentIndex(0), 0);
    // Three models have been made by now: the first weapon, the last and the first again. After
    // this frame only the newest may still hang under the point.
    Frames(1);
    EXPECT_EQ(point->transform.ChildCount(), 1) << "each model replaces the one before";

    // an entry outside the catalogue leaves the slot empty
    stage->CreateObject(0, weapons);
    EXPECT_EQ(stage->objects[0].transform.Get(), nullptr);
}

} // namespace
