// The pair of markers of one marked object: safe when empty, and each marker handled alone once the other is gone.

#include <gtest/gtest.h>

#include "engine/core/object.hpp"
#include "missions_economy/class_map_icon_pair.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

// Both markers live on real scene objects, so the engine fixture supplies the scene and the frames
// that destruction needs.
class MapIconPair : public kvtest::EngineTest
{
protected:
    // Each marker gets an object of its own, so destroying one leaves the other alive.
    TQ::ClassMapIconPair MakePair()
    {
        auto* map = engine::Object::Create("Map Marker")->AddComponent<TQ::SC_Map_Marker>();
        auto* mini = engine::Object::Create("Minimap Marker")->AddComponent<TQ::SC_Mini_Map_Marker>();
        return TQ::ClassMapIconPair(map, mini);
    }
};

TEST_F(MapIconPair, An_empty_pair_does_nothing)
{
    TQ::ClassMapIconPair pair;
    EXPECT_FALSE(pair.Exists());
    pair.Activate(false);
    pair.SetColor(engine::Color(1, 0, 0, 1));
    pair.Destroy();
    EXPECT_FALSE(pair.Exists());
}

TEST_F(MapIconPair, A_pair_whose_map_marker_went_still_shows_tints_and_removes_its_minimap_marker)
{
    TQ::ClassMapIconPair pair = MakePair();
    ASSERT_TRUE(pair.Exists());
    // Destroys the map marker behind the pair's back; the reference is read as null only after a
    // frame has run.
    pair.map_marker.Get()->Destroy();
    Frames(1);
    EXPECT_EQ(pair.map_marker.Get(), nullptr);
    ASSERT_TRUE(pair.Exists());

    TQ::SC_Mini_Map_Marker* mini = pair.mm_marker.Get();
    pair.Activate(false);
    // The repeated call checks that hiding an already hidden marker changes nothing.
    pair.Activate(false);
    EXPECT_FALSE(mini->GetObject().ActiveSelf());
    pair.Activate(true);
    EXPECT_TRUE(mini->GetObject().ActiveSelf());
    pair.SetColor(engine::Color(1, 0, 0, 1));
    EXPECT_EQ(mini->color, engine::Color(1, 0, 0, 1));

    // From here on the raw pointer mini must not be used, since its marker goes with the pair.
    pair.Destroy();
    Frames(1);
    EXPECT_FALSE(pair.Exists());
}

} // namespace
