/*
 * Feeds hand-made SDL events straight into an SdlInputSource and checks what comes out at the
 * other side. Key, mouse and finger events are gathered by HandleEvent and collected with Poll
 * into an InputFrame, while window and quit events go to the callbacks set on the source without
 * waiting for a Poll. The tests share a fixture whose source starts at 800 x 600, the size from
 * which pixel positions and the upward y are worked out until a resize event replaces it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/sdl_input_source.hpp"

namespace {

using engine::InputEventType;
using engine::KeyCode;
using engine::Vector2;

engine::InputFrame Drain(engine::SdlInputSource& source)
{
    engine::InputFrame frame;
    source.Poll(frame);
    return frame;
}

class SdlSourceTest : public ::testing::Test
{
protected:
    // Keeps real SDL events out of the frames, so that the event counts below depend on
    // HandleEvent alone.
    void SetUp() override { source.pump_events = false; }

    engine::SdlInputSource source{800, 600};
};

TEST_F(SdlSourceTest, Keys_map_to_key_codes_and_repeats_are_dropped)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_LEFT;
    source.HandleEvent(&e);
    e.key.repeat = 1;
    source.HandleEvent(&e);
    // The struct is reused, so the repeat flag must be cleared before the key-up goes in. Three
    // events are handed over and two are expected back.
    e.key.repeat = 0;
    e.type = SDL_KEYUP;
    e.key.keysym.sym = SDLK_a;
    source.HandleEvent(&e);
    const auto frame = Drain(source);
    ASSERT_EQ(frame.events.size(), 2u);
    EXPECT_EQ(frame.events[0].type, InputEventType::KeyDown);
    EXPECT_EQ(frame.events[0].key, KeyCode::LeftArrow);
    EXPECT_EQ(frame.events[1].type, InputEventType::KeyUp);
    EXPECT_EQ(frame.events[1].key, KeyCode::A);
    EXPECT_EQ(engine::KeyFromSdlKeycode(SDLK_F5), KeyCode::F5);
    EXPECT_EQ(engine::KeyFromSdlKeycode(SDLK_KP_7), KeyCode::Keypad7);
    EXPECT_EQ(engine::KeyFromSdlKeycode(SDLK_RCTRL), KeyCode::RightControl);
}

TEST_F(SdlSourceTest, Mouse_positions_are_measured_up_from_the_bottom_of_the_window)
{
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 100;
    e.button.y = 150;
    source.HandleEvent(&e);
    const auto frame = Drain(source);
    // One SDL button event gives two input events, the move first, so the position is known before
    // the press. The y is 600 - 150 = 450.
    ASSERT_EQ(frame.events.size(), 2u);
    EXPECT_EQ(frame.events[0].type, InputEventType::MouseMove);
    EXPECT_EQ(frame.events[0].value, Vector2(100, 450));
    EXPECT_EQ(frame.events[1].type, InputEventType::MouseButtonDown);
    EXPECT_EQ(frame.events[1].button, 1);
}

TEST_F(SdlSourceTest, Fingers_become_touches_in_pixels_and_mouse_events_made_from_them_are_ignored)
{
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 987654321;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.5f;
    source.HandleEvent(&e);
    SDL_Event echo{};
    echo.type = SDL_MOUSEBUTTONDOWN;
    echo.button.which = SDL_TOUCH_MOUSEID;
    source.HandleEvent(&echo);
    e.type = SDL_FINGERUP;
    source.HandleEvent(&e);
    const auto frame = Drain(source);
    // The echo carries SDL's touch mouse id and must add nothing; as an ordinary button press it
    // would add a move and a press, making four events. The large SDL finger id becomes finger 0,
    // and 0.25 of 800 by 0.5 of 600 gives (200, 300).
    ASSERT_EQ(frame.events.size(), 2u);
    EXPECT_TRUE(frame.touch_screen);
    EXPECT_EQ(frame.events[0].type, InputEventType::TouchBegin);
    EXPECT_EQ(frame.events[0].finger, 0);
    EXPECT_EQ(frame.events[0].value, Vector2(200, 300));
    EXPECT_EQ(frame.events[1].type, InputEventType::TouchEnd);
}

TEST_F(SdlSourceTest, Window_events_reach_the_callbacks)
{
    bool focused = true;
    int width = 0;
    bool quit = false;
    // The callbacks refer to locals of this test, so no window event may be handled after the body
    // returns.
    source.window.focus_changed = [&](bool f) { focused = f; };
    source.window.resized = [&](int w, int) { width = w; };
    source.window.quit_requested = [&] { quit = true; };
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    source.HandleEvent(&e);
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = 1024;
    e.window.data2 = 768;
    source.HandleEvent(&e);
    e.type = SDL_QUIT;
    source.HandleEvent(&e);
    EXPECT_FALSE(focused);
    EXPECT_EQ(width, 1024);
    EXPECT_TRUE(quit);
    // the new height flips the y of later events
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 10;
    move.motion.y = 68;
    source.HandleEvent(&move);
    // 768 - 68 = 700; measured against the old height of 600 it would be 532.
    EXPECT_EQ(Drain(source).events.at(0).value, Vector2(10, 700));
}

} // namespace
