/*
 * Keeps traffic around the camera populated and answers nearest-node queries on the two traffic
 * graphs. Update counts down to the next pass; TrafficPass then only draws random delays, and the
 * create and destroy tasks run as their own timers end. Creation picks graph nodes by distance
 * from the camera and starts spawner objects, which count against the limit while pending. Removal
 * walks the hub's registry, and for vehicles also the traffic's own list, and drops traffic units
 * beyond the destroy distance. Update does nothing until current_camera is set, which Start does
 * from the camera rig.
 */
#include "world/world.hpp"

#include <algorithm>

#include "core/game.hpp"
#include "core/settings.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "multiplayer/network.hpp"
#include "player_ui/sc_camera.hpp"
#include "world/population_texts.hpp"
#include "world/sc_vehicle.hpp"
#include "world/sc_world_create.hpp"
#include "world/traffic_texts.hpp"

namespace TQ {

namespace {

// the holder of the object of that name, checked once; `holder` stays as it was without the object
void LoadHolder(engine::Ref<SC_Traffic_Points>& holder, std::string_view name, bool vehicle_graph)
{
    engine::Object* object = engine::Object::Find(name);
    if (object == nullptr) {
        return;
    }
    SC_Traffic_Points* points = object->GetComponent<SC_Traffic_Points>();
    // An object without the component is a scene data fault and is logged, while a missing object
    // returns silently above. In both cases the holder keeps its earlier value.
    if (points == nullptr) {
        engine::Log::Warning(std::string(TrafficTexts::kLogHolderMissing) + std::string(name));
        return;
    }
    points->CheckGraph(vehicle_graph);
    holder = points;
}

// a spawner on a fresh, empty object
template <class Spawner> Spawner* StartSpawner(const char* name)
{
    return engine::Object::Create(name)->AddComponent<Spawner>();
}

} // namespace

bool ClassUpdateTimer::Completed(float delta)
{
    // An idle timer must not report completion, or its task would run in each frame. With timer
    // 0.05 and delta 0.03 the calls give false (0.02 left), then true (set to 0), then false until
    // a pass sets the timer again.
    if (timer <= 0.0f) {
        return false;
    }
    timer -= delta;
    if (timer <= 0.0f) {
        timer = 0.0f;
        return true;
    }
    return false;
}

void ClassTraffic::Load()
{
    LoadHolder(vehicle_points, TrafficTexts::kVehiclePointsObject, true);
    LoadHolder(man_points, TrafficTexts::kManPointsObject, false);
    // Offline the countdown starts at 0, so the first Update with active traffic already runs a
    // pass. `loaded` is left alone here; RestartTraffic is what clears it.
    time = Network::Activate ? World::kOnlineTrafficDelay : 0.0f;
}

void ClassTraffic::ClassWanted::RemoveUnit(const ClassUnit& unit_)
{
    // Only queues: the unit stays in its list in `units` until the caller takes it out, and
    // calling this twice for one living unit queues it twice.
    if (unit_.man.Get() != nullptr) {
        destroy_units.push_back(unit_.man);
    }
    if (unit_.vehicle.Get() != nullptr) {
        destroy_vehicles.push_back(unit_.vehicle);
    }
}

bool ClassTraffic::ClassManGroup::CanDraw() const
{
    return std::any_of(mans.begin(), mans.end(), [](const ClassMan& entry) { return entry.percent > 0; });
}

int ClassTraffic::ClassManGroup::GetPercentIndex()
{
    // The sums are rebuilt only when the number of entries differs. Code that changes a weight but
    // keeps the count must clear `percents`, or draws go on using the old weights.
    if (percents.size() != mans.size()) {
        percents.clear();
        long long sum = 0;
        for (const ClassMan& entry : mans) {
            // a huge weight saturates instead of overflowing the sum
            sum = std::min<long long>(sum + std::max(entry.percent, 0), 0x7fffffff);
            // Negative weights count as 0. Once the sum has saturated, later entries repeat the
            // same total and can no longer be drawn.
            percents.push_back(static_cast<int>(sum));
        }
    }
    const int total = percents.empty() ? 0 : percents.back();
    if (total <= 0) {
        return -1;
    }
    const int draw = engine::Random::Range(0, total);
    // The first sum above the draw wins. Weights 20, 0, 30 give sums 20, 20, 50: a draw of 19
    // chooses entry 0 and a draw of 20 chooses entry 2, so the entry of weight 0 is passed over.
    // lower_bound would give the draw of 20 to entry 0.
    const auto found = std::upper_bound(percents.begin(), percents.end(), draw);
    return static_cast<int>(found - percents.begin());
}

const Game::ClassCharacter* ClassTraffic::ClassManGroup::GetPercentCharacter()
{
    const int drawn = GetPercentIndex();
    const Game* game = Game::Instance.Get();
    if (drawn < 0 || game == nullptr) {
        return nullptr;
    }
    const int index = mans[static_cast<std::size_t>(drawn)].index;
    // The index is editor data, so it is checked against the hub's list; the negative test comes
    // first because the cast below would turn a negative value into a huge one.
    if (index < 0 || index >= static_cast<int>(game->unit.characters.size())) {
        return nullptr;
    }
    // Points into the hub's own vector, so the result must not be kept across a change to that
    // list.
    return &game->unit.characters[static_cast<std::size_t>(index)];
}

void World::Awake()
{
    Instance = this;
}

void World::Start()
{
    // The camera is taken only here. Without a rig at this moment current_camera keeps its value,
    // and while that is null Update returns at once.
    if (const SC_Camera* rig = SC_Camera::Instance.Get()) {
        current_camera = rig->main;
    }
    traffic.Load();
    CheckSettings();
}

std::string World::ScenePlace() const
{
    const engine::Scene* scene = GetObject().GetScene();
    return std::string(PopulationTexts::kLogScenePrefix) + (scene != nullptr ? scene->Name() : std::string("?")) +
           ".json: ";
}

int World::CheckSettings()
{
    int faults = 0;
    if (const Game* game = Game::Instance.Get()) {
        for (std::size_t level = 0; level < game->wanted.levels.size(); ++level) {
            // Each level is compared on its own: with 3 entries in traffic.wanted.units, a level
            // listing 4 pursuers is a fault and one listing 3 is not.
            if (game->wanted.levels[level].units.size() > traffic.wanted.units.size()) {
                engine::Log::Warning(ScenePlace() + std::string(PopulationTexts::kLogPursuerList) +
                                     std::to_string(level));
                warned_wanted_units_ = 1;
                ++faults;
            }
        }
    }
    if (traffic.activate && (traffic.man_groups.empty() || !traffic.man_groups.front().CanDraw())) {
        engine::Log::Warning(ScenePlace() + std::string(PopulationTexts::kLogGroupWeights));
        // Marks the fault as already reported, so the WarnOnce in CreateTrafficUnits stays silent
        // about the same group during the passes.
        warned_group_ = 1;
        ++faults;
    }
    for (std::size_t i = 0; i < birds.types.size(); ++i) {
        if (birds.activate && birds.types[i].prefabs.empty()) {
            engine::Log::Warning(ScenePlace() + "World.birds.types[" + std::to_string(i) + "].prefabs" +
                                 std::string(PopulationTexts::kLogNoPrefabs));
            warned_template_ = 1;
            ++faults;
        }
    }
    return faults;
}

void World::Load()
{
    traffic.Load();
}

void World::RestartTraffic()
{
    // Lets FindTrafficPoints accept nodes inside the near distance again. The first creation task
    // that gets as far as its search sets the flag back, for vehicles and pedestrians alike.
    traffic.loaded = false;
    traffic.time = 1.0f;
}

bool World::CameraPosition(engine::Vector3& out) const
{
    const engine::Camera* camera = current_camera.Get();
    // On failure `out` is left untouched, so callers must test the result before using the
    // position.
    if (camera == nullptr) {
        return false;
    }
    out = camera->GetTransform().Position();
    return true;
}

void World::WarnOnce(int& flag, const std::string& text) const
{
    if (flag == 0) {
        flag = 1;
        engine::Log::Warning(text);
    }
}

void World::Update()
{
    // Returning here also freezes the countdowns: they resume where they stopped instead of
    // catching up.
    if (!activate || current_camera.Get() == nullptr) {
        return;
    }
    const float dt = engine::Time::delta_time;
    if (traffic.activate) {
        traffic.time -= dt;
        if (traffic.time <= 0.0f) {
            TrafficPass();
        }
        // The task timers are counted down after the pass that sets them, so they lose this
        // frame's dt at once: a delay drawn as 0.01 ends in the same frame when dt is 0.016.
        if (traffic.timer_create_vehicles.Completed(dt)) {
            CreateVehicles();
        }
        if (traffic.timer_create_mans.Completed(dt)) {
            CreateMans();
        }
        if (traffic.timer_create_wanted.Completed(dt)) {
            CreateWanted();
        }
        if (traffic.timer_destroy_vehicles.Completed(dt)) {
            DestroyVehicles();
        }
        if (traffic.timer_destroy_mans.Completed(dt)) {
            DestroyMans();
        }
    }
    if (animals.activate) {
        animals.time -= dt;
        // Nothing here restarts this countdown, nor those of birds and objects below. The called
        // method has to set `time` again, or it would run in each frame.
        if (animals.time <= 0.0f) {
            UpdateAnimals();
        }
    }
    if (birds.activate) {
        birds.time -= dt;
        if (birds.time <= 0.0f) {
            UpdateBirds();
        }
    }
    if (objects.activate) {
        objects.time -= dt;
        if (objects.time <= 0.0f) {
            CreateObjects();
        }
    }
}

void World::TrafficPass()
{
    // The jitter keeps passes from falling into a fixed rhythm: a period of 5 gives 4 to 6
    // seconds.
    traffic.time = traffic.timer + engine::Random::Range(-1.0f, 1.0f);
    // the lower bound keeps each sub-task's timer running, so every one of them runs in a later frame
    const float upper = std::max(random_invoke_time, 0.01f);
    for (ClassUpdateTimer* timer :
         {&traffic.timer_create_vehicles, &traffic.timer_create_mans, &traffic.timer_create_wanted,
          &traffic.timer_destroy_vehicles, &traffic.timer_destroy_mans}) {
        // Overwrites a timer that is still running, which postpones its task. With a period of 5
        // and random_invoke_time 2 the tasks are done within about 2 seconds, before the next pass
        // can come at 4.
        timer->timer = engine::Random::Range(0.01f, upper);
    }
}

void World::FindTrafficPoints(const SC_Traffic_Points* points, const ClassTraffic::ClassType& type,
                              std::vector<std::shared_ptr<ClassTrafficPoint>>& out) const
{
    // Cleared before the early return because the caller reuses one list for vehicles and
    // pedestrians; otherwise nodes of the previous search could remain in it.
    out.clear();
    engine::Vector3 camera;
    if (points == nullptr || !CameraPosition(camera)) {
        return;
    }
    const float scale = type.control_by_settings ? Settings::GetCurrentGraphicsSettings().distance_index : 1.0f;
    // With a distance_index of 1.2, a ring of 80 to 100 becomes 96 to 120.
    const float near = static_cast<float>(type.near_distance) * scale;
    const float far = static_cast<float>(type.far_distance) * scale;
    for (const auto& node : points->points) {
        if (!node) {
            continue;
        }
        const float distance = engine::Vector3::Distance(node->position, camera);
        // Before the first creation the near bound is waived, but a node exactly at the camera is
        // still left out.
        if (distance < far && (distance > near || (!traffic.loaded && distance > 0.0f))) {
            out.push_back(node);
        }
    }
}

int World::VehicleLimit() const
{
    return traffic.vehicle.control_by_settings ? Settings::GetCurrentGraphicsSettings().max_vehicles_count
                                               : traffic.vehicle.max_count;
}

int World::ManLimit() const
{
    return traffic.man.control_by_settings ? Settings::GetCurrentGraphicsSettings().max_mans_count
                                           : traffic.man.max_count;
}

template <class Spawner>
void World::CreateTrafficUnits(const SC_Traffic_Points* graph, const ClassTraffic::ClassType& type,
                               std::size_t existing, int& pending, int limit, const char* spawner_name)
{
    // These exits leave `loaded` as it is, so the wide first search is still to come once the
    // player has his man.
    if (Network::Activate || graph == nullptr || AwaitingPlayer()) {
        return;
    }
    if (traffic.man_groups.empty() || !traffic.man_groups.front().CanDraw()) {
        WarnOnce(warned_group_, std::string(PopulationTexts::kLogNoManGroup));
        traffic.loaded = true;
        return;
    }
    FindTrafficPoints(graph, type, candidates_);
    for (const auto& node : candidates_) {
        // `existing` is fixed for the pass, while `pending` refers to the traffic's own counter
        // and grows with each spawner. With a limit of 5, 2 living and 1 pending, at most two more
        // start. Nodes are tried in graph order, so earlier ones get the first chance.
        if (static_cast<int>(existing) + pending >= limit) {
            break;
        }
        if (engine::Random::Range(0, 100) <= 30) {
            auto* spawner = StartSpawner<Spawner>(spawner_name);
            spawner->man_group = traffic.man_groups.front();
            spawner->point = node;
            ++pending;
        }
    }
    traffic.loaded = true;
}

void World::CreateVehicles()
{
    CreateTrafficUnits<SC_World_Create_Vehicle>(traffic.vehicle_points.Get(), traffic.vehicle, traffic.vehicles.size(),
                                                traffic.create_vehicle_points_count, VehicleLimit(),
                                                PopulationTexts::kVehicleSpawnerObject);
}

void World::CreateMans()
{
    CreateTrafficUnits<SC_World_Create_Man>(traffic.man_points.Get(), traffic.man, traffic.mans.size(),
                                            traffic.create_man_points_count, ManLimit(),
                                            PopulationTexts::kManSpawnerObject);
}

void World::DestroyVehicles()
{
    engine::Vector3 camera;
    if (!CameraPosition(camera)) {
        return;
    }
    const float distance = static_cast<float>(traffic.vehicle.destroy_distance);
    // The null test must come first, since the other tests use the pointer. Vehicles already being
    // destroyed are skipped so that they are not removed twice, and one exactly at the distance
    // stays.
    auto far_traffic = [&](SC_Vehicle* vehicle) {
        return vehicle != nullptr && !vehicle->IsDestroying() && !vehicle->GetObject().IsDestroying() &&
               vehicle->in_traffic && engine::Vector3::Distance(vehicle->GetTransform().Position(), camera) > distance;
    };
    // All three steps use the raw pointer, so the destruction comes last.
    auto remove = [&](SC_Vehicle* vehicle) {
        vehicle->OutsideTraffic();
        std::erase_if(traffic.vehicles, [vehicle](const engine::Ref<SC_Vehicle>& ref) { return ref.Get() == vehicle; });
        Game::DestroyObject(&vehicle->GetObject());
    };
    if (Game* game = Game::Instance.Get()) {
        for (std::size_t i = game->vehicles.size(); i-- > 0;) {
            // The size is read again because a removal may shorten the registry during the walk.
            // Going from the back means that erasing an entry shifts only those already visited.
            if (i < game->vehicles.size() && far_traffic(game->vehicles[i].Get())) {
                remove(game->vehicles[i].Get());
            }
        }
    }
    // the traffic's own list too: a vehicle need not be in the hub's registry
    for (std::size_t i = traffic.vehicles.size(); i-- > 0;) {
        if (i < traffic.vehicles.size() && far_traffic(traffic.vehicles[i].Get())) {
            remove(traffic.vehicles[i].Get());
        }
    }
    // Units that vanished in some other way leave null references, which would still count against
    // the limit in CreateVehicles.
    std::erase_if(traffic.vehicles, [](const engine::Ref<SC_Vehicle>& ref) { return ref.Get() == nullptr; });
}

void World::DestroyMans()
{
    engine::Vector3 camera;
    Game* game = Game::Instance.Get();
    if (!CameraPosition(camera) || game == nullptr) {
        return;
    }
    const float distance = static_cast<float>(traffic.man.destroy_distance);
    for (std::size_t i = game->mans.size(); i-- > 0;) {
        // Counts on down until the index fits a list that has shrunk: if it drops from 5 entries
        // to 3 at index 4, index 3 is skipped and 2 is next.
        if (i >= game->mans.size()) {
            continue;
        }
        SC_Man* man = game->mans[i].Get();
        // Someone sitting in a vehicle is left alone however far away, and becomes removable here
        // only once out of it.
        if (man == nullptr || man->IsDestroying() || man->GetObject().IsDestroying() || !man->in_traffic ||
            man->InVehicle() || engine::Vector3::Distance(man->GetTransform().Position(), camera) <= distance) {
            continue;
        }
        man->OutsideTraffic();
        std::erase_if(traffic.mans, [man](const engine::Ref<SC_Man>& ref) { return ref.Get() == man; });
        man->Destroy();
    }
    // As with the vehicles, null references would take up places under the pedestrian limit.
    std::erase_if(traffic.mans, [](const engine::Ref<SC_Man>& ref) { return ref.Get() == nullptr; });
}

// graph queries

std::shared_ptr<ClassTrafficPoint> World::GetVehiclePoint(int index) const
{
    const SC_Traffic_Points* points = traffic.vehicle_points.Get();
    return points != nullptr ? points->GetPoint(index) : nullptr;
}

std::shared_ptr<ClassTrafficPoint> World::GetManPoint(int index) const
{
    const SC_Traffic_Points* points = traffic.man_points.Get();
    return points != nullptr ? points->GetPoint(index) : nullptr;
}

std::shared_ptr<ClassTrafficPoint> World::GetNearVehiclePoint(const engine::Vector3& position) const
{
    const SC_Traffic_Points* points = traffic.vehicle_points.Get();
    return points != nullptr ? GetNearPoint(points->points, position) : nullptr;
}

std::shared_ptr<ClassTrafficPoint> World::GetNearManPoint(const engine::Vector3& position) const
{
    const SC_Traffic_Points* points = traffic.man_points.Get();
    return points != nullptr ? GetNearPoint(points->points, position) : nullptr;
}

std::shared_ptr<ClassTrafficPoint> World::GetNearPoint(const TrafficPointList& list, const engine::Vector3& position)
{
    // no inner bound: a node right at the position (distance 0) is the nearest
    return NearestInRing(list, position, -1.0f, kNearPointDistance);
}

std::shared_ptr<ClassTrafficPoint> World::FindNearTrafficPoint(const SC_Traffic_Points* points, float distance_min,
                                                               float distance_max) const
{
    const engine::Camera* camera = current_camera.Get();
    if (points == nullptr || camera == nullptr) {
        return nullptr;
    }
    return NearestInRing(points->points, camera->GetTransform().Position(), distance_min, distance_max);
}

std::shared_ptr<ClassTrafficPoint> World::NearestInRing(const TrafficPointList& list, const engine::Vector3& position,
                                                        float distance_min, float distance_max)
{
    // compared squared: the walk runs over the whole graph; a node strictly nearer than the best so far wins, so
    // the earlier of equal distances stays
    float best = distance_max * distance_max;
    // A negative minimum means no inner bound and must not be squared: -1 would become 1 and shut
    // out nodes within 1 m. A minimum of 0 still leaves out a node exactly at the position.
    const float inner = distance_min < 0.0f ? -1.0f : distance_min * distance_min;
    std::shared_ptr<ClassTrafficPoint> nearest;
    for (const auto& node : list) {
        if (!node) {
            continue;
        }
        const float distance = (node->position - position).SqrMagnitude();
        // `best` starts as the squared outer bound, so one test covers both the bound and the
        // comparison. With bounds 10 and 50, a node at 30 m (900, between 100 and 2500) is taken,
        // and from then on only nodes under 900 can replace it.
        if (distance < best && distance > inner) {
            best = distance;
            nearest = node;
        }
    }
    return nearest;
}

} // namespace TQ
