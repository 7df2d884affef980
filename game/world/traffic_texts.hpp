#pragma once
// The exact texts of the traffic graphs: the names of the holders' scene objects and the log lines. Kept in one
// place so that a name or a line is spelt once.

#include <string_view>

namespace TQ::TrafficTexts {

// the scene objects that carry the two graphs
inline constexpr std::string_view kManPointsObject = "Man_Traffic_Points";
inline constexpr std::string_view kVehiclePointsObject = "Vehicle_Traffic_Points";

// log lines
// followed by the number of nodes without links, in decimal
inline constexpr std::string_view kLogFindEmptyPoints = "Find Empty Points - ";
// followed by "<scene>, holder <object>: " and the broken nodes
inline constexpr std::string_view kLogBrokenGraph = "SC_Traffic_Points: a broken traffic graph in scene ";
// followed by "<scene>, holder <object>: node <index>"
inline constexpr std::string_view kLogNoNextPoint = "SC_Traffic_Points: no next node in scene ";
// followed by the object's name
inline constexpr std::string_view kLogHolderMissing = "ClassTraffic.Load: no SC_Traffic_Points on the object ";

} // namespace TQ::TrafficTexts
