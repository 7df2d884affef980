// The spectator window's choice of whom to follow: players by network view id, stepping forward and back with
// wrap-round, the first when the followed man is not among them, nobody without candidates; and offline nobody is
// worth following.
#include <gtest/gtest.h>

#include <vector>

#include "characters/sc_man.hpp"
#include "engine/core/object.hpp"
#include "engine/net/network_view.hpp"
#include "player_ui/sc_window_spectator.hpp"
#include "tests/game/core/core_flow_fixture.hpp"

namespace kvtest {
namespace {

using TQ::SC_Window_Spectator;

class SpectatorTest : public CoreFlowTest
{
protected:
    TQ::SC_Man* Man(int view_id)
    {
        engine::Object* object = engine::Object::Create("Man " + std::to_string(view_id));
        auto* view = object->AddComponent<engine::NetworkView>();
        view->view_id = view_id;
        auto* man = object->AddComponent<TQ::SC_Man>();
        man->network_view = view;
        man->bot = false;
        return man;
    }
};

TEST_F(SpectatorTest, Players_are_taken_by_view_id_and_next_and_previous_wrap_round)
{
    TQ::SC_Man* c = Man(3005);
    TQ::SC_Man* a = Man(1001);
    TQ::SC_Man* b = Man(2002);
    const std::vector<TQ::SC_Man*> men = {c, a, b};
    struct Case
    {
        TQ::SC_Man* from;
        int step;
        TQ::SC_Man* found;
    };
    const std::vector<Case> cases = {{nullptr, 1, a}, {a, 1, b},  {b, 1, c}, {c, 1, a},
                                     {a, -1, c},      {b, -1, a}, {a, 5, c}, {a, -4, c}};
    for (const Case& test : cases) {
        EXPECT_EQ(SC_Window_Spectator::FindIn(men, test.from, test.step), test.found)
            << (test.from ? test.from->GetObject().Name() : "none") << " step " << test.step;
    }
    EXPECT_EQ(SC_Window_Spectator::FindIn({}, a, 1), nullptr);
}

TEST_F(SpectatorTest, Offline_nobody_is_worth_following)
{
    TQ::SC_Man* man = Man(1001);
    EXPECT_FALSE(SC_Window_Spectator::IsPlayer(man)) << "not networked";
    EXPECT_FALSE(SC_Window_Spectator::IsPlayer(nullptr));
}

} // namespace
} // namespace kvtest
