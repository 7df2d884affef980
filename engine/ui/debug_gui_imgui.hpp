#pragma once
// For the window's renderer only: the recorded DebugGui calls as a Dear ImGui frame. The renderer draws the
// returned ImDrawData with ImGui's OpenGL 3 backend after the UI's canvases. Textures in the draw lists are
// ImGui's font atlas (io.Fonts->TexID, which the backend owns) or engine texture ids (TextureRef::id, the ids
// engine/render gives its textures), which the renderer maps to its own textures before drawing.

struct ImDrawData;
struct ImGuiContext;

namespace engine {

class DebugGuiImGui
{
public:
    // The context the panels draw with, made on first use with DejaVu Sans (Latin and Cyrillic) as its font.
    static ImGuiContext* Context();
    // Turns the last recorded frame of DebugGui into ImGui draw lists (screen size from Screen); the result
    // stays valid until the next call.
    static ImDrawData* BuildFrame(float delta_seconds);
    // Number of draw commands in the last built frame (tests, diagnostics).
    static int LastCommandCount();
    static void Shutdown();
};

} // namespace engine
