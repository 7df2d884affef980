// kolvane: the game. Without arguments it opens the window at the main menu; --headless runs the same game
// without a window or sound device at a fixed frame time (see --help).

#include <cstdio>
#include <string>
#include <vector>

#include "characters/register_characters.hpp"
#include "core/register_core.hpp"
#include "core/register_core_flow.hpp"
#include "engine/app/app.hpp"
#include "missions_economy/register_shop.hpp"
#include "player_ui/register_hud.hpp"
#include "player_ui/register_hud_extras.hpp"
#include "player_ui/register_player.hpp"
#include "world/register_traffic.hpp"
#include "world/register_animals.hpp"
#include "world/register_use.hpp"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    engine::AppOptions options;
    std::string error;
    if (!engine::AppOptions::Parse(args, options, error)) {
        std::fprintf(stderr, "kolvane: %s\n%s", error.c_str(), engine::AppOptions::Usage().c_str());
        return 2;
    }
    engine::App::AddInstaller([] {
        TQ::RegisterCoreComponents();
        TQ::RegisterCoreFlowComponents();
        TQ::RegisterCharacterComponents();
        TQ::RegisterPlayerComponents();
        TQ::RegisterHudExtrasComponents();
        TQ::RegisterHudComponents();
        TQ::RegisterTrafficComponents();
        TQ::RegisterShopComponents();
        TQ::RegisterUseComponents();
        TQ::RegisterAnimalComponents();
    });
    return engine::App::Run(options);
}
