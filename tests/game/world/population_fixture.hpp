#pragma once
// A small world for the population: the characters' physics scene (real men from the game's catalogue), the traffic
// and population component types, a catalogue whose vehicle, animal and world-object entries are small templates of
// this fixture, a main camera the manager measures from, and graphs built in code.

#include <memory>
#include <string>
#include <vector>

#include "core/library.hpp"
#include "core/so_object_info.hpp"
#include "engine/assets/component_types.hpp"
#include "engine/assets/template.hpp"
#include "engine/data/json.hpp"
#include "engine/render/camera.hpp"
#include "multiplayer/network.hpp"
#include "player_ui/player.hpp"
#include "player_ui/sc_camera.hpp"
#include "tests/game/catalogue_entry.hpp"
#include "tests/game/characters/character_fixture.hpp"
#include "world/register_traffic.hpp"
#include "world/sc_animal.hpp"
#include "world/sc_traffic_points.hpp"
#include "world/sc_use_object.hpp"
#include "world/sc_use_trigger.hpp"
#include "world/sc_vehicle.hpp"
#include "world/world.hpp"

namespace kvtest {

class PopulationTest : public CharacterTest
{
protected:
    // the layer of the fixture's vehicles and animals, which occupies a spawn spot
    static constexpr int kUnitLayer = 12;
    // catalogue Vehicle entries: a big and a small wagon
    static constexpr int kBigVehicle = 0;
    static constexpr int kSmallVehicle = 1;
    static constexpr int kAnimal = 0;

    void SetUp() override
    {
        CharacterTest::SetUp();
        TQ::RegisterTrafficComponents();
        engine::ComponentTypes::Register<TQ::SC_Vehicle>();
        engine::ComponentTypes::Register<TQ::SC_Animal>();
        library = LoadGameLibrary();
        library->collections.resize(TQ::Library::kCollectionCount);
        for (const auto collection :
             {TQ::LibraryCollection::Vehicle, TQ::LibraryCollection::Animals, TQ::LibraryCollection::World_Objects}) {
            library->collections[static_cast<std::size_t>(collection)].objects.clear();
            library->collections[static_cast<std::size_t>(collection)].prefab_resources.clear();
            library->collections[static_cast<std::size_t>(collection)].prefab_references.clear();
        }
        VehicleEntry("Test/Wagon_Big", 1);
        VehicleEntry("Test/Wagon_Small", 2);
        Entry(TQ::LibraryCollection::Animals, "Test/Deer",
              R"({"objects": [{"id": 1, "name": "Deer", "layer": 12, "components": [{"type": "SC_Animal", "id": 2},
                  {"type": "BoxCollider", "id": 3, "fields": {"size": {"x": 1, "y": 1, "z": 2},
                   "center": {"x": 0, "y": 1, "z": 0}}}]}]})");
        TQ::Library::SetInstance(library);
        camera = engine::Object::Create("Camera")->AddComponent<engine::Camera>();
        camera->GetObject().SetTag("MainCamera");
        // the men's character templates drive the fixture's wagons
        for (auto& character : hub->unit.characters) {
            character.vehicles = {kBigVehicle, kSmallVehicle};
            character.vehicles_small = {kSmallVehicle};
        }
    }

    void TearDown() override
    {
        TQ::Network::Activate = false;
        CharacterTest::TearDown();
    }

    void Entry(TQ::LibraryCollection collection, const std::string& path, const std::string& json)
    {
        auto info = kvtest::TemplateEntry(path, json);
        ASSERT_NE(info, nullptr);
        // on the entry (vehicles) and on the collection (animals and world objects, by index)
        auto& list = library->collections[static_cast<std::size_t>(collection)];
        list.objects.push_back(info);
        list.prefab_resources.push_back(info->prefab_resources.front());
    }

    // a wagon with a driver seat and a trigger box on the unit layer (its driver sits inside it)
    void VehicleEntry(const std::string& path, int traffic_unit)
    {
        Entry(TQ::LibraryCollection::Vehicle, path,
              R"({"objects": [{"id": 1, "name": "Wagon", "layer": 12, "components": [
                  {"type": "SC_Vehicle", "id": 2, "fields": {"traffic_unit": )" +
                  std::to_string(traffic_unit) + R"(, "places": [{"driveable": true, "point": 3}]}},
                  {"type": "BoxCollider", "id": 4, "fields": {"is_trigger": true, "size": {"x": 2, "y": 2, "z": 4},
                   "center": {"x": 0, "y": 1, "z": 0}}}]},
                  {"id": 3, "name": "Seat", "parent": 1, "components": []}]})");
    }

    // a holder named `name` with nodes at these positions, each admitting `units`
    static TQ::SC_Traffic_Points* Graph(const std::string& name, const std::vector<engine::Vector3>& positions,
                                        const std::vector<int>& units = {1, 2})
    {
        auto* holder = engine::Object::Create(name)->AddComponent<TQ::SC_Traffic_Points>();
        for (std::size_t i = 0; i < positions.size(); ++i) {
            auto node = std::make_shared<TQ::ClassTrafficPoint>();
            node->position = positions[i];
            node->units = units;
            node->points = {static_cast<int>((i + 1) % positions.size())};
            holder->points.push_back(node);
        }
        return holder;
    }

    // nodes on a line along +x at these distances from the origin
    static std::vector<engine::Vector3> Line(const std::vector<float>& distances)
    {
        std::vector<engine::Vector3> positions;
        for (const float d : distances) {
            positions.emplace_back(d, 0.0f, 0.0f);
        }
        return positions;
    }

    // a started manager measuring from the fixture's camera, every population switched off
    TQ::World* MakeWorld()
    {
        world = engine::Object::Create("Population")->AddComponent<TQ::World>();
        world->current_camera = camera;
        world->traffic.layer_mask_overlap = 1 << kUnitLayer;
        world->animals.layer_mask_overlap = 1 << kUnitLayer;
        TQ::ClassTraffic::ClassManGroup group;
        group.mans.push_back({"Townsman", 0, 1});
        world->traffic.man_groups = {group};
        Frames(1);
        world->current_camera = camera;
        return world;
    }

    // the number of live spawners of that type
    template <class Spawner> static int Spawners()
    {
        int count = 0;
        for (engine::Object* object : engine::SceneManager::GetActiveScene()->GetRootObjects()) {
            if (object->GetComponent<Spawner>() != nullptr && !object->IsDestroying()) {
                ++count;
            }
        }
        return count;
    }

    std::shared_ptr<TQ::Library> library;
    engine::Camera* camera = nullptr;
    TQ::World* world = nullptr;
};

} // namespace kvtest
