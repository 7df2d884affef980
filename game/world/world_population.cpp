// The population manager's animals, birds and world objects: their passes, the candidate points of a kind, and the
// removal of what fell behind the camera.

#include <algorithm>

#include "core/functions.hpp"
#include "core/game.hpp"
#include "core/library.hpp"
#include "core/settings.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "multiplayer/network.hpp"
#include "player_ui/sc_camera.hpp"
#include "world/population_texts.hpp"
#include "world/sc_animal.hpp"
#include "world/sc_world_create.hpp"
#include "world/sc_world_object.hpp"
#include "world/sc_world_points.hpp"
#include "world/world.hpp"

namespace TQ {

namespace {

// The distance is measured in three dimensions, so height counts: a unit 60 above the camera and
// 80 away on the ground is 100 away.
float Distance(const engine::Component& unit, const engine::Vector3& camera)
{
    return engine::Vector3::Distance(unit.GetTransform().Position(), camera);
}

// Tells whether a tracked reference no longer stands for a usable unit. The null test comes first
// because the other two dereference the pointer; the component and its object are asked
// separately, since either can be the one being destroyed.
bool Gone(const engine::Component* unit)
{
    return unit == nullptr || unit->IsDestroying() || unit->GetObject().IsDestroying();
}

} // namespace

// Sets a flag that CreateAnimals reads at its start. Animals already present stay, and the
// destruction pass and the birds take no notice of it.
void World::SetAnimalsCreation(bool enable_)
{
    animals.creation_blocked = !enable_;
}

// Destroys what the kinds' own lists track and empties those lists. Spawners still counted in
// create_points_count are left alone, as are animals known just to the game's list.
void World::ClearAnimals()
{
    for (ClassAnimals::ClassType& type : animals.types) {
        for (const auto& ref : type.animals) {
            // Units already on their way out are skipped, so Destroy is not called on them a
            // second time.
            if (SC_Animal* animal = ref.Get(); !Gone(animal)) {
                animal->Destroy();
            }
        }
        type.animals.clear();
    }
}

// Gives the ceiling that CreateAnimals compares with living plus pending animals. A network game
// halves it with integer division: 5 becomes 2, and 1 becomes 0, which stops creation for that
// kind.
int World::AnimalLimit(const ClassAnimals::ClassType& type) const
{
    const int limit =
        type.control_by_settings ? Settings::GetCurrentGraphicsSettings().max_animals_count : type.max_count;
    return Network::Activate ? limit / 2 : limit;
}

// Unlike AnimalLimit, this ceiling is not halved in a network game.
int World::BirdLimit(const ClassBirds::ClassType& type) const
{
    return type.control_by_settings ? Settings::GetCurrentGraphicsSettings().max_birds_count : type.max_count;
}

// animals

void World::UpdateAnimals()
{
    // The interval varies by up to one either way, so a timer of 5 gives a value between 4 and 6.
    animals.time = animals.timer + engine::Random::Range(-1.0f, 1.0f);
    // The two passes get separate random delays and may run in either order, so each of them drops
    // dead references from the lists itself. They are invoked by name, so renaming a method means
    // changing its string too.
    Invoke("CreateAnimals", engine::Random::Range(0.0f, random_invoke_time));
    Invoke("DestroyAnimals", engine::Random::Range(0.0f, random_invoke_time));
}

// Collects the points of a kind that lie in a ring around the camera. The result is cleared before
// the camera is looked up, so without a camera the caller gets an empty list and not the
// candidates of an earlier kind.
void World::FindAnimalPoints(const ClassAnimals::ClassType& type, std::vector<SC_Animal_Point*>& out) const
{
    out.clear();
    engine::Vector3 camera;
    if (!CameraPosition(camera)) {
        return;
    }
    // The graphics settings stretch or shrink the ring just for kinds they control: near 100 and
    // far 200 with an index of 0.5 give a ring from 50 to 100.
    const float scale = type.control_by_settings ? Settings::GetCurrentGraphicsSettings().distance_index : 1.0f;
    const float near = static_cast<float>(type.near_distance) * scale;
    const float far = static_cast<float>(type.far_distance) * scale;
    for (const auto& ref : type.points) {
        SC_Animal_Point* point = ref.Get();
        if (point == nullptr) {
            continue;
        }
        const float distance = Distance(*point, camera);
        // Both bounds are exclusive. The near one keeps animals from appearing close to the
        // camera, and equal distances select nothing.
        if (distance > near && distance < far) {
            out.push_back(point);
        }
    }
}

// Makes no animal directly: for each point that passes the checks it creates a spawner object,
// which is told the kind and the point. create_points_count holds the places of spawners still
// pending, and this pass only raises it.
void World::CreateAnimals()
{
    if (animals.creation_blocked) {
        return;
    }
    for (std::size_t kind = 0; kind < animals.types.size(); ++kind) {
        ClassAnimals::ClassType& type = animals.types[kind];
        FindAnimalPoints(type, animal_candidates_);
        const int limit = AnimalLimit(type);
        for (SC_Animal_Point* point : animal_candidates_) {
            // Dead references are pruned before each count, otherwise they would take up places
            // under the limit.
            std::erase_if(type.animals, [](const engine::Ref<SC_Animal>& ref) { return Gone(ref.Get()); });
            // Pending spawners count like living animals: with a limit of 10, seven alive and
            // three pending end the loop. It breaks because the limit belongs to the kind, so
            // further points could not pass either.
            if (static_cast<int>(type.animals.size()) + type.create_points_count >= limit) {
                break;
            }
            if (point->animals.empty()) {
                WarnOnce(warned_template_, std::string(PopulationTexts::kLogEmptyTemplates) + type.name);
                continue;
            }
            // A roll below the probability succeeds, so 0 never creates anything and 30 succeeds
            // about three times in ten.
            if (engine::Random::Range(0, 100) < type.probability) {
                auto* spawner = engine::Object::Create(PopulationTexts::kAnimalSpawnerObject)
                                    ->AddComponent<SC_World_Create_Animal>();
                // The kind travels as an index into animals.types, so reordering that list while a
                // spawner is pending would make it refer to another kind.
                spawner->type = static_cast<int>(kind);
                spawner->point = point;
                ++type.create_points_count;
            }
        }
    }
}

// Works in two sweeps: first the animals tracked by kind, then those in the game's own list that
// are marked as being in traffic, which have a separate distance.
void World::DestroyAnimals()
{
    engine::Vector3 camera;
    if (!CameraPosition(camera)) {
        return;
    }
    for (ClassAnimals::ClassType& type : animals.types) {
        const float distance = static_cast<float>(type.destroy_distance);
        // The predicate also destroys. This works because erase_if applies it once to each
        // element, and it lets the entry leave the list in the same step as the animal.
        std::erase_if(type.animals, [&](const engine::Ref<SC_Animal>& ref) {
            SC_Animal* animal = ref.Get();
            if (Gone(animal)) {
                return true;
            }
            // This distance is not scaled by the graphics settings, while the creation ring may
            // be. With far 200 and an index of 1.5, animals can start 300 away, and a
            // destroy_distance of 250 would remove them again.
            if (Distance(*animal, camera) > distance) {
                animal->Destroy();
                return true;
            }
            return false;
        });
    }
    if (Game* game = Game::Instance.Get()) {
        const float distance = static_cast<float>(animals.in_traffic_destroy_distance);
        // The walk goes backwards and tests the index again because Destroy may shorten the game's
        // list during the loop. Nothing is erased here; the list is left to its owner.
        for (std::size_t i = game->animals.size(); i-- > 0;) {
            if (i >= game->animals.size()) {
                continue;
            }
            SC_Animal* animal = game->animals[i].Get();
            if (!Gone(animal) && animal->in_traffic && Distance(*animal, camera) > distance) {
                animal->Destroy();
            }
        }
    }
}

// birds

void World::UpdateBirds()
{
    birds.time = birds.timer + engine::Random::Range(-1.0f, 1.0f);
    Invoke("CreateBirds", engine::Random::Range(0.0f, random_invoke_time));
    Invoke("DestroyBirds", engine::Random::Range(0.0f, random_invoke_time));
}

// Places at most one flock per kind on a circle around the camera rig. No points or spawners are
// involved: the birds are created at once and tracked in the kind's list.
void World::CreateBirds()
{
    Game* game = Game::Instance.Get();
    engine::Vector3 rig;
    // The rig's position is preferred, with the camera as fallback; DestroyBirds measures from the
    // camera.
    if (const SC_Camera* camera_rig = SC_Camera::Instance.Get()) {
        rig = camera_rig->GetTransform().Position();
    } else if (!CameraPosition(rig)) {
        return;
    }
    if (game == nullptr) {
        return;
    }
    const float distance_index = Settings::GetCurrentGraphicsSettings().distance_index;
    for (ClassBirds::ClassType& type : birds.types) {
        if (engine::Random::Range(0, 100) >= type.probability) {
            continue;
        }
        if (type.prefabs.empty()) {
            WarnOnce(warned_template_, std::string(PopulationTexts::kLogEmptyTemplates) + type.name);
            continue;
        }
        // The height is a world height, not an offset from the rig: 40 gives 30 to 50 wherever the
        // camera stands.
        const engine::Vector3 centre(rig.x, static_cast<float>(type.height) + engine::Random::Range(-10.0f, 10.0f),
                                     rig.z);
        const float radius = type.control_by_settings
                                 ? engine::Random::Range(static_cast<float>(type.near_distance) * distance_index,
                                                         static_cast<float>(type.far_distance) * distance_index)
                                 : static_cast<float>(engine::Random::Range(type.near_distance, type.far_distance));
        const engine::Vector3 flock = Functions::RandomPointOnCircle(centre, radius);
        // The flock faces the rig, and dropping the vertical part keeps the birds level instead of
        // pitched down towards the camera.
        engine::Vector3 heading = rig - flock;
        heading.y = 0.0f;
        // A heading of almost no length has no direction to look along, as with a radius of zero,
        // so zero angles are used instead.
        const engine::Vector3 euler = heading.SqrMagnitude() > 1e-6f
                                          ? engine::Quaternion::LookRotation(heading).EulerAngles()
                                          : engine::Vector3::zero;
        // About half the rolls give a flock and the rest a single bird. The outer max keeps a
        // flock at two or more even when flock_count is below that.
        const int count =
            engine::Random::Range(0, 100) <= 49 ? std::max(engine::Random::Range(2, type.flock_count), 2) : 1;
        std::erase_if(type.birds, [](const engine::Ref<SC_Animal>& ref) { return Gone(ref.Get()); });
        const int limit = BirdLimit(type);
        // The limit is tested before each bird, so a flock can be cut short: with a limit of 10,
        // eight alive and a count of 4, two are added.
        for (int i = 0; i < count && static_cast<int>(type.birds.size()) < limit; ++i) {
            // The prefab is drawn for each bird, so one flock can mix several.
            const int index =
                type.prefabs[static_cast<std::size_t>(engine::Random::Index(static_cast<int>(type.prefabs.size())))];
            const engine::Vector3 position =
                flock + engine::Vector3(engine::Random::Range(-3.0f, 3.0f), 0.0f, engine::Random::Range(-3.0f, 3.0f));
            // A failed creation ends this kind's flock for the pass; birds already made are kept.
            SC_Animal* bird = game->CreateAnimal(index, position, euler);
            if (bird == nullptr) {
                break;
            }
            type.birds.push_back(bird);
        }
    }
}

// Height counts in the distance here, so destroy_distance has to leave room for the flying height
// as well as the flock's radius.
void World::DestroyBirds()
{
    engine::Vector3 camera;
    if (!CameraPosition(camera)) {
        return;
    }
    for (ClassBirds::ClassType& type : birds.types) {
        const float distance = static_cast<float>(type.destroy_distance);
        std::erase_if(type.birds, [&](const engine::Ref<SC_Animal>& ref) {
            SC_Animal* bird = ref.Get();
            if (Gone(bird)) {
                return true;
            }
            if (Distance(*bird, camera) > distance) {
                bird->Destroy();
                return true;
            }
            return false;
        });
    }
}

// world objects

void World::FindObjectsPoints(const ClassObjects::ClassType& type, std::vector<SC_Object_Point*>& out) const
{
    // Works like FindAnimalPoints, but the graphics settings do not scale the ring.
    out.clear();
    engine::Vector3 camera;
    if (!CameraPosition(camera)) {
        return;
    }
    for (const auto& ref : type.points) {
        SC_Object_Point* point = ref.Get();
        if (point == nullptr) {
            continue;
        }
        const float distance = Distance(*point, camera);
        if (distance > static_cast<float>(type.near_distance) && distance < static_cast<float>(type.far_distance)) {
            out.push_back(point);
        }
    }
}

// Creates and removes objects in one pass, kind by kind, creation first.
void World::CreateObjects()
{
    // The interval is renewed before the early return, so it is set even when the pass does
    // nothing. In a network game nothing is created or removed here.
    objects.time = objects.timer + engine::Random::Range(-1.0f, 1.0f);
    engine::Vector3 camera;
    if (Network::Activate || !CameraPosition(camera)) {
        return;
    }
    for (ClassObjects::ClassType& type : objects.types) {
        FindObjectsPoints(type, object_candidates_);
        for (SC_Object_Point* point : object_candidates_) {
            if (point->created) {
                continue;
            }
            std::erase_if(type.objects, [](const engine::Ref<SC_World_Object>& ref) { return Gone(ref.Get()); });
            // The limit is tested before the point is marked, so points not reached stay available
            // for a later pass.
            if (static_cast<int>(type.objects.size()) >= type.max_count) {
                break;
            }
            // The mark is set before the roll, so a point that loses the roll or has no usable
            // template is not tried again while it stands. This pass never clears it.
            point->created = true;
            if (engine::Random::Range(0, 100) >= type.probability) {
                continue;
            }
            if (point->objects.empty()) {
                WarnOnce(warned_template_, std::string(PopulationTexts::kLogEmptyTemplates) + type.name);
                continue;
            }
            const int index =
                point
                    ->objects[static_cast<std::size_t>(engine::Random::Index(static_cast<int>(point->objects.size())))];
            const PrefabTemplate prefab = Library::GetPrefab(LibraryCollection::World_Objects, index);
            if (prefab == nullptr) {
                WarnOnce(warned_template_, std::string(PopulationTexts::kLogEmptyTemplates) + type.name);
                continue;
            }
            const engine::Transform& pose = point->GetTransform();
            engine::Object* created = engine::Instantiate(*prefab, pose.Position(), pose.Rotation());
            if (created == nullptr) {
                continue;
            }
            // a template without its own component gets the base one, so that the kind still counts it
            SC_World_Object* object = created->GetComponent<SC_World_Object>();
            if (object == nullptr) {
                object = created->AddComponent<SC_World_Object>();
            }
            {
                object->point = point;
                type.objects.push_back(object);
            }
        }
        // Going backwards keeps the remaining indices valid after an erase.
        for (std::size_t i = type.objects.size(); i-- > 0;) {
            SC_World_Object* object = type.objects[i].Get();
            if (Gone(object)) {
                type.objects.erase(type.objects.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (Distance(*object, camera) > static_cast<float>(type.destroy_distance)) {
                // The entry goes first and the object second; the pointer was read beforehand, so
                // it does not depend on the list.
                type.objects.erase(type.objects.begin() + static_cast<std::ptrdiff_t>(i));
                object->Destroy();
            }
        }
    }
}

} // namespace TQ
