/*
 * Fills and clears a bandit camp, and swaps a distant object between a simple visual and a
 * detailed instance. The camp creates one man per usable stand and keeps references to them in
 * mans, which Destroy walks later. The level-of-detail object compares its distance to the main
 * camera on each Update; HP_object tells which of the two forms is in place, and CreateHP and
 * DestroyHP change it together with the visual.
 */
#include "world/sc_world_object.hpp"

#include "characters/sc_man.hpp"
#include "characters/sc_man_ai.hpp"
#include "core/game.hpp"
#include "core/library.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/render/camera.hpp"
#include "player_ui/sc_camera.hpp"
#include "world/population_calls.hpp"
#include "world/sc_world_points.hpp"

namespace TQ {

// bandit camp

void SC_Bandit_Camp::Create()
{
    Game* game = Game::Instance.Get();
    if (bandits.empty() || game == nullptr) {
        return;
    }
    for (const auto& ref : points) {
        engine::Object* stand = ref.Get();
        if (stand == nullptr) {
            continue;
        }
        const int index = bandits[static_cast<std::size_t>(engine::Random::Index(static_cast<int>(bandits.size())))];
        // The indices are editor data, so one outside the character list leaves this stand empty
        // and the loop goes on.
        if (index < 0 || index >= static_cast<int>(game->unit.characters.size())) {
            continue;
        }
        const engine::Transform& pose = stand->transform;
        SC_Man* man = game->CreateMan(game->unit.characters[static_cast<std::size_t>(index)], pose.Position(),
                                      pose.EulerAngles());
        if (man == nullptr) {
            continue;
        }
        PopulationCalls::SetTargetPoint(man->script_AI.Get(), &stand->transform);
        mans.push_back(man);
    }
}

void SC_Bandit_Camp::Destroy()
{
    for (const auto& ref : mans) {
        // A man may have died or left since; one already being destroyed can still be reached
        // through its reference and must not be destroyed twice.
        if (SC_Man* man = ref.Get(); man != nullptr && !man->GetObject().IsDestroying()) {
            man->Destroy();
        }
    }
    mans.clear();
    engine::Destroy(&GetObject());
}

// level-of-detail object

namespace {

// Returns false and leaves out untouched while there is no camera rig or main camera; Update then
// changes nothing.
bool MainCameraPosition(engine::Vector3& out)
{
    const SC_Camera* rig = SC_Camera::Instance.Get();
    const engine::Camera* camera = rig != nullptr ? rig->main.Get() : nullptr;
    if (camera == nullptr) {
        return false;
    }
    out = camera->GetTransform().Position();
    return true;
}

} // namespace

void SC_World_Object_LOD::Update()
{
    engine::Vector3 camera;
    if (!MainCameraPosition(camera)) {
        return;
    }
    const float distance = engine::Vector3::Distance(GetTransform().Position(), camera);
    // The gap between the distances prevents flicker. With 50, 100 and 200 the detailed object
    // appears between 50 and 100 and goes beyond 200; from 100 to 200 the present form stays.
    // Below 50 nothing is created, so the swap does not happen close to the camera.
    if (HP_object.Get() != nullptr) {
        if (distance > static_cast<float>(destroy_distance)) {
            DestroyDistance();
        }
    } else if (distance > static_cast<float>(near_distance) && distance < static_cast<float>(far_distance)) {
        CreateDistance();
    }
}

void SC_World_Object_LOD::CreateDistance()
{
    CreateHP();
}

void SC_World_Object_LOD::DestroyDistance()
{
    DestroyHP();
}

void SC_World_Object_LOD::CreateHP()
{
    const PrefabTemplate prefab = Library::GetPrefab(LibraryCollection::World_Objects, object_index);
    // Each early return leaves the visual shown and HP_object empty, so Update tries again while
    // the camera stays in range.
    if (prefab == nullptr) {
        return;
    }
    const engine::Transform& pose = GetTransform();
    engine::Object* created = engine::Instantiate(*prefab, pose.Position(), pose.Rotation());
    if (created == nullptr) {
        return;
    }
    // HP_object refers to an SC_World_Object, so a template without one gets the base component;
    // otherwise the instance could not be tracked or removed.
    SC_World_Object* detailed = created->GetComponent<SC_World_Object>();
    if (detailed == nullptr) {
        detailed = created->AddComponent<SC_World_Object>();
    }
    detailed->point = point;
    HP_object = detailed;
    if (engine::Object* shown = visual.Get()) {
        shown->SetActive(false);
    }
}

void SC_World_Object_LOD::DestroyHP()
{
    if (SC_World_Object* detailed = HP_object.Get()) {
        detailed->Destroy();
        // the base form leaves its object: the detailed object goes either way
        if (!detailed->GetObject().IsDestroying()) {
            engine::Destroy(&detailed->GetObject());
        }
    }
    HP_object = nullptr;
    if (engine::Object* shown = visual.Get()) {
        shown->SetActive(true);
    }
}

void SC_World_Object_LOD::Destroy()
{
    if (SC_Object_Point* home = point.Get()) {
        home->created = false;
    }
    // Done before the own object goes, as HP_object is the link through which the detailed object
    // is found.
    DestroyHP();
    engine::Destroy(&GetObject());
}

} // namespace TQ
