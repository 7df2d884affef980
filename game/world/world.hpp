#pragma once
// World: the population manager of a world scene. It keeps the camera's surroundings populated: traffic vehicles and
// pedestrians on the two traffic graphs in a ring around the camera, pursuers of a wanted player, wild animals at
// the animal points, flocks of birds in the sky and world objects (props, bandit camps, far objects) at the object
// points; units that fall behind are removed. Creation is deferred to short-lived spawners (sc_world_create.hpp).
// The populations' settings are editor data; their lists of living units live with the scene. Per scene.

#include <memory>
#include <string>
#include <vector>

#include "core/game.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/method.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/render/camera.hpp"
#include "world/class_traffic_point.hpp"
#include "world/sc_animal.hpp"
#include "world/sc_traffic_points.hpp"
#include "world/sc_world_object.hpp"
#include "world/sc_world_points.hpp"

namespace TQ {

// A countdown of a delayed sub-task; 0 is idle.
class ClassUpdateTimer
{
public:
    float timer = 0.0f;

    KV_FIELDS(ClassUpdateTimer, timer)

    // counts a running timer down by `delta`; true once, in the frame it reaches 0 (landing exactly on 0 completes)
    bool Completed(float delta);
};

// The ring around the camera where the units of one kind of a population appear, the distance beyond which they are
// removed, and their limit.
class ClassPopulationRing
{
public:
    // scale the ring by the tier's distance_index and take the limit from the tier
    bool control_by_settings = false;
    int near_distance = 80;
    int far_distance = 100;
    // removal distance, never scaled
    int destroy_distance = 130;
    // the limit without control_by_settings
    int max_count = 5;

    KV_FIELDS(ClassPopulationRing, control_by_settings, near_distance, far_distance, destroy_distance, max_count)
};

// traffic vehicles, pedestrians and pursuers
class ClassTraffic
{
public:
    // the ring and the limit of one traffic kind
    using ClassType = ClassPopulationRing;

    // the pursuers of a wanted player
    class ClassWanted
    {
    public:
        class ClassUnit
        {
        public:
            engine::Ref<SC_Man> man;
            engine::Ref<SC_Vehicle> vehicle;

            KV_FIELDS(ClassUnit, man, vehicle)
        };
        // the pursuers living for one entry of a wanted level's pursuer list
        class ClassUnits
        {
        public:
            std::vector<ClassUnit> units;

            KV_FIELDS(ClassUnits, units)
        };

        int near_distance = 80;
        int far_distance = 200;
        // released pursuers are destroyed one per queue every destroy_time / queue length, in nominal pass periods
        float destroy_time = 120.0f;
        // one per entry of the longest pursuer list, in the same order
        std::vector<ClassUnits> units;
        float destroy_timer = 0.0f;
        std::vector<engine::Ref<SC_Man>> destroy_units;
        std::vector<engine::Ref<SC_Vehicle>> destroy_vehicles;

        KV_FIELDS(ClassWanted, near_distance, far_distance, destroy_time, units)

        // queues the unit's man and vehicle (those that still exist) for destruction
        void RemoveUnit(const ClassUnit& unit_);
    };

    // a weighted list of character templates
    class ClassManGroup
    {
    public:
        class ClassMan
        {
        public:
            std::string name;
            // index into the hub's character templates
            int index = 0;
            // weight of the draw; 0 or less never draws
            int percent = 0;

            KV_FIELDS(ClassMan, name, index, percent)
        };

        std::string name;
        std::vector<ClassMan> mans;
        // built on first use: per entry, the running sum of the weights, so a draw below sum i and at or above
        // sum i-1 chooses entry i (the chances of a list holding each entry `percent` times, without the list)
        std::vector<int> percents;

        KV_FIELDS(ClassManGroup, name, mans)

        // the drawn entry's position in mans; -1 when no weight is above 0
        int GetPercentIndex();
        // the hub's character template of the drawn entry; null without a draw, a hub or that template
        const Game::ClassCharacter* GetPercentCharacter();
        // some weight is above 0
        bool CanDraw() const;
    };

    bool activate = false;
    ClassType vehicle;
    ClassType man;
    ClassWanted wanted;
    // nominal period of a traffic pass
    float timer = 5.0f;
    // not read
    int layer_mask = 0;
    // the layers that make a spawn spot occupied
    int layer_mask_overlap = 0;
    // traffic draws from the first group only
    std::vector<ClassManGroup> man_groups;

    KV_FIELDS(ClassTraffic, activate, vehicle, man, wanted, timer, layer_mask, layer_mask_overlap, man_groups)

    // set once the first creation pass after a (re)start has run; until then the ring has no inner bound
    bool loaded = false;
    // the holders of the scene objects "Vehicle_Traffic_Points" and "Man_Traffic_Points"; unset without them
    engine::Ref<SC_Traffic_Points> vehicle_points;
    engine::Ref<SC_Traffic_Points> man_points;
    // traffic units created by the traffic and not yet removed
    std::vector<engine::Ref<SC_Vehicle>> vehicles;
    std::vector<engine::Ref<SC_Man>> mans;
    // countdown to the next traffic pass
    float time = 0.0f;
    // spawners started and not yet finished
    int create_vehicle_points_count = 0;
    int create_man_points_count = 0;
    ClassUpdateTimer timer_create_vehicles, timer_create_mans, timer_create_wanted, timer_destroy_vehicles,
        timer_destroy_mans;

    // Finds the two holders by their objects' names and checks each graph once (a broken one is one warning); a
    // missing object leaves that holder as it was. Online the first pass waits 10 s.
    void Load();
};

// One kind of the animals, birds or world objects: its ring and limit, its name and its chance; the points of the
// kind (of type Point) register themselves with it. Each kind keeps its living units in a list of its own name.
template <class Point> class ClassPopulationType : public ClassPopulationRing
{
public:
    std::string name;
    // percent chance per draw
    int probability = 50;

    KV_FIELDS_DERIVED(ClassPopulationType, ClassPopulationRing, name, probability)

    std::vector<engine::Ref<Point>> points;
};

// wild animals at the animal points
class ClassAnimals
{
public:
    class ClassType : public ClassPopulationType<SC_Animal_Point>
    {
    public:
        KV_FIELDS_DERIVED(ClassType, ClassPopulationType<SC_Animal_Point>)

        // living animals of this kind
        std::vector<engine::Ref<SC_Animal>> animals;
        int create_points_count = 0;
    };

    bool activate = false;
    float timer = 5.0f;
    // the ground the spawner's ray finds
    float raycast_distance = 200.0f;
    int layer_mask = 0;
    // the layers that make a spawn spot occupied
    int layer_mask_overlap = 0;
    std::vector<ClassType> types;
    int in_traffic_destroy_distance = 130;

    KV_FIELDS(ClassAnimals, activate, timer, raycast_distance, layer_mask, layer_mask_overlap, types,
              in_traffic_destroy_distance)

    float time = 0.0f;
    bool creation_blocked = false;
};

// flocks of birds around the camera
class ClassBirds
{
public:
    // a kind of flock (its points are not read)
    class ClassType : public ClassPopulationType<SC_Animal_Point>
    {
    public:
        ClassType() { max_count = 20; }

        // the flock's height above the world origin, not above the camera
        int height = 30;
        // a flock of several birds has 2 to flock_count - 1 of them (2 when flock_count is 1 or 2)
        int flock_count = 1;
        // animal catalogue indices
        std::vector<int> prefabs;

        KV_FIELDS_DERIVED(ClassType, ClassPopulationType<SC_Animal_Point>, height, flock_count, prefabs)

        std::vector<engine::Ref<SC_Animal>> birds;
    };

    bool activate = false;
    float timer = 5.0f;
    std::vector<ClassType> types;

    KV_FIELDS(ClassBirds, activate, timer, types)

    float time = 0.0f;
};

// world objects at the object points
class ClassObjects
{
public:
    // a kind of world object (control_by_settings is not applied to objects)
    class ClassType : public ClassPopulationType<SC_Object_Point>
    {
    public:
        KV_FIELDS_DERIVED(ClassType, ClassPopulationType<SC_Object_Point>)

        std::vector<engine::Ref<SC_World_Object>> objects;
    };

    bool activate = false;
    float timer = 5.0f;
    std::vector<ClassType> types;

    KV_FIELDS(ClassObjects, activate, timer, types)

    float time = 0.0f;
};

class World : public engine::Component
{
    KV_COMPONENT(World, engine::Component)
    KV_METHODS(KV_METHOD(CreateAnimals), KV_METHOD(DestroyAnimals), KV_METHOD(CreateBirds), KV_METHOD(DestroyBirds))

public:
    // the one of the current scene, published when it is created
    static inline engine::Ref<World> Instance;

    // master switch: when false, or without a camera, the manager does nothing
    bool activate = true;
    ClassTraffic traffic;
    ClassAnimals animals;
    ClassBirds birds;
    ClassObjects objects;
    // upper bound of the random delays that spread the work of a pass
    float random_invoke_time = 2.0f;

    KV_FIELDS(World, activate, traffic, animals, birds, objects, random_invoke_time)

    // the camera rig's main camera, taken at start; every distance is measured from it
    engine::Ref<engine::Camera> current_camera;

    void Awake() override;
    // takes the camera, loads the graphs and checks the settings
    void Start() override;
    // One warning for each fault of the settings that the passes would skip, naming the scene file and the field:
    // a pursuer list longer than traffic.wanted.units, a first man group without weights, a bird kind without
    // templates. Returns the number of faults.
    int CheckSettings();
    // "content/Scenes/<scene>.json: ", the file a warning about this scene's data names
    std::string ScenePlace() const;
    void Update() override;
    // loads the graph holders again
    void Load();
    // the next traffic pass comes a second later and may fill the area right around the camera (after a spawn)
    void RestartTraffic();

    // traffic (world.cpp)
    void TrafficPass();
    // The nodes of the graph strictly inside the kind's ring (scaled under control_by_settings), in graph order;
    // before the first creation after a (re)start every node farther than 0 m. Fills `out`.
    void FindTrafficPoints(const SC_Traffic_Points* points, const ClassTraffic::ClassType& type,
                           std::vector<std::shared_ptr<ClassTrafficPoint>>& out) const;
    void CreateVehicles();
    void CreateMans();
    // one traffic pass: each free node of the graph starts a spawner with a 31 % chance, up to the limit
    template <class Spawner>
    void CreateTrafficUnits(const SC_Traffic_Points* graph, const ClassTraffic::ClassType& type, std::size_t existing,
                            int& pending, int limit, const char* spawner_name);
    void DestroyVehicles();
    void DestroyMans();
    // pursuers (world_wanted.cpp)
    void CreateWanted();
    // A vehicle of the character with its driver seated, at the node, when the node's spot is free; not traffic.
    // Null (and `_man` null) otherwise.
    SC_Vehicle* CreateVehicle(const Game::ClassCharacter& _character, const std::shared_ptr<ClassTrafficPoint>& point,
                              SC_Man*& _man);

    // animals, birds and objects (world_population.cpp)
    void SetAnimalsCreation(bool enable_);
    void ClearAnimals();
    void UpdateAnimals();
    void CreateAnimals();
    void DestroyAnimals();
    void FindAnimalPoints(const ClassAnimals::ClassType& type, std::vector<SC_Animal_Point*>& out) const;
    void UpdateBirds();
    void CreateBirds();
    void DestroyBirds();
    void CreateObjects();
    void FindObjectsPoints(const ClassObjects::ClassType& type, std::vector<SC_Object_Point*>& out) const;

    // the limits of the active tier or of the kind
    int VehicleLimit() const;
    int ManLimit() const;
    int AnimalLimit(const ClassAnimals::ClassType& type) const;
    int BirdLimit(const ClassBirds::ClassType& type) const;

    // graph queries
    // the node at `index` of the vehicle or pedestrian graph; null without that graph or out of range
    std::shared_ptr<ClassTrafficPoint> GetVehiclePoint(int index) const;
    std::shared_ptr<ClassTrafficPoint> GetManPoint(int index) const;
    // the node of that graph nearest to `position`; null without the graph or with no node nearer than 10000 m
    std::shared_ptr<ClassTrafficPoint> GetNearVehiclePoint(const engine::Vector3& position) const;
    std::shared_ptr<ClassTrafficPoint> GetNearManPoint(const engine::Vector3& position) const;
    // The node of `list` nearest to `position` (3D distance), nearer than 10000 m; of equal distances the earlier
    // node in the list. Null when there is none.
    static std::shared_ptr<ClassTrafficPoint> GetNearPoint(const TrafficPointList& list,
                                                           const engine::Vector3& position);
    // The node of `points` nearest to the camera among those farther than `distance_min` and nearer than
    // `distance_max` (both bounds left out); of equal distances the earlier node. Null without a camera, a graph or
    // such a node.
    std::shared_ptr<ClassTrafficPoint> FindNearTrafficPoint(const SC_Traffic_Points* points, float distance_min,
                                                            float distance_max) const;

    // nodes at this distance or farther are never the nearest
    static constexpr float kNearPointDistance = 10000.0f;
    // online the first traffic pass waits this long
    static constexpr float kOnlineTrafficDelay = 10.0f;
    // pursuers become removable traffic this long after they are sent
    static constexpr float kWantedInTrafficTime = 150.0f;
    // the free-spot boxes: centre height above the spot and half extents
    static constexpr float kVehicleBoxHeight = 2.0f;
    static inline const engine::Vector3 kVehicleBoxHalf{1.0f, 1.5f, 3.5f};

    // the camera's position; false without a camera
    bool CameraPosition(engine::Vector3& out) const;
    // A vehicle's spot is free when its box overlaps nothing on the overlap layers and it is not near the player.
    bool VehicleSpotFree(const engine::Vector3& position) const;
    // The player's man stands nearer than kPlayerClearance: a vehicle or townsman made there would put him inside
    // its use triggers and take his use and weapon controls (after a respawn in the street, where the first pass
    // has no inner bound). Nothing is made there.
    static bool NearPlayer(const engine::Vector3& position);
    // The player controller waits for its man (before the first spawn, while he respawns): the traffic makes
    // nothing then, so that no unit stands where he is about to appear; his spawn restarts the traffic.
    static bool AwaitingPlayer();
    static constexpr float kPlayerClearance = 8.0f;

    // one warning per kind of broken data for the life of the manager
    void WarnOnce(int& flag, const std::string& text) const;

private:
    static std::shared_ptr<ClassTrafficPoint> NearestInRing(const TrafficPointList& list,
                                                            const engine::Vector3& position, float distance_min,
                                                            float distance_max);
    // reused candidate lists (the passes allocate nothing once they have grown)
    std::vector<std::shared_ptr<ClassTrafficPoint>> candidates_;
    std::vector<SC_Animal_Point*> animal_candidates_;
    std::vector<SC_Object_Point*> object_candidates_;

public:
    // warnings already given
    mutable int warned_group_ = 0, warned_wanted_units_ = 0, warned_character_ = 0, warned_template_ = 0,
                warned_type_ = 0, warned_vehicle_template_ = 0;
};

} // namespace TQ
