#pragma once
// The HUD's texts: its log lines and the test readout's words.

#include <string>

namespace TQ::HudTexts {

// {0} the index, {1} the number of help windows
inline constexpr const char* kHelpWindowOutside = "SC_Input.OpenWindowHelp: help window {0} is not in the table of {1}";
// followed by the index
inline const std::string kTestFunctionOutside = "SC_Input.TestFunction: no test function ";

inline constexpr const char* kTestShadows = "SH-";
inline constexpr const char* kTestAntiAliasing = " AA-";
inline constexpr const char* kTestDepthTexture = " CDT-";
inline constexpr const char* kTestRenderTexture = " CRT-";
inline constexpr const char* kOn = "ON";
inline constexpr const char* kOff = "OFF";

// the scene objects the test panel switches
inline constexpr const char* kWorldMap = "World_Map";
inline constexpr const char* kWater = "Water";
inline constexpr const char* kParticles = "Particles";
inline constexpr const char* kTrees = "Trees";
inline constexpr const char* kBrushes = "Brushes";

} // namespace TQ::HudTexts
