#pragma once
// Joins the UI to the render module's sprites: how the UI reads a sprite and loads one by name. The two modules
// do not know each other; the application introduces them at start-up.

namespace engine {

// Sprites load by name from the resource folder: "Icons/Revolver" is content/Resources/Icons/Revolver.png, the
// whole picture as one sprite.
void InstallSpriteBridge();

} // namespace engine
