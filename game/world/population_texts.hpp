#pragma once
// The exact texts of the world's population: the names of the spawners' objects and the log lines of broken
// population data, each spelt once.

#include <string_view>

namespace TQ::PopulationTexts {

// the names of the spawners' fresh objects
inline constexpr const char* kVehicleSpawnerObject = "World_Create_Vehicle";
inline constexpr const char* kManSpawnerObject = "World_Create_Man";
inline constexpr const char* kAnimalSpawnerObject = "World_Create_Animal";

// log lines (one each for the life of the manager)
inline constexpr std::string_view kLogNoManGroup =
    "World.CreateVehicles: the first man group has no entry with a weight above 0; no traffic is created";
// followed by the wanted level and the entry
inline constexpr std::string_view kLogWantedUnits =
    "World.CreateWanted: the pursuer list is longer than traffic.wanted.units; entry skipped, level ";
// followed by the catalogue index
inline constexpr std::string_view kLogNoVehicleTemplate =
    "SC_World_Create_Vehicle: the catalogue vehicle has no template; the traffic skips it: ";
// followed by the index
inline constexpr std::string_view kLogNoCharacter = "World: no character template at index ";
// followed by the kind's name
inline constexpr std::string_view kLogEmptyTemplates = "World: an empty template list in the kind ";
// followed by the point's object name and its type
inline constexpr std::string_view kLogPointType = "World: a point's type is outside its kinds: ";
// the load check of the settings: "content/Scenes/<scene>.json: " followed by the field and the fault
inline constexpr std::string_view kLogScenePrefix = "content/Scenes/";
inline constexpr std::string_view kLogPursuerList = "World.traffic.wanted.units holds fewer entries than the pursuer "
                                                    "list of wanted level ";
inline constexpr std::string_view kLogGroupWeights = "World.traffic.man_groups[0]: no entry has a weight above 0";
inline constexpr std::string_view kLogNoPrefabs = ": an empty template list";

} // namespace TQ::PopulationTexts
