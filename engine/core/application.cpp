/*
 * Holds the application-wide state and passes pause, focus and quit on to the active components.
 * Pause and quit also raise a signal, after the components have been told; focus has none.
 */
#include "engine/core/application.hpp"

#include "engine/core/object.hpp"

namespace engine {

bool Application::development_build = true;
bool Application::is_playing = true;
bool Application::quit_requested = false;
int Application::target_frame_rate = -1;
std::string Application::persistent_data_path;
std::string Application::version = "1.0";
Signal<> Application::quitting;
Signal<bool> Application::paused;

namespace {

template <class F>
void ForEachLiveComponent(F&& f)
{
    // Gathers refs first and calls afterwards, so a handler that creates or destroys components
    // cannot disturb the walk; a ref that no longer resolves is skipped.
    std::vector<Ref<Component>> all;
    Object::ForEachObject(false, [&all](Object& o) {
        for (Component* c : o.AllComponents()) {
            if (c->IsActiveAndEnabled()) {
                all.emplace_back(c);
            }
        }
        return true;
    });
    for (const auto& ref : all) {
        if (Component* c = ref.Get()) {
            f(*c);
        }
    }
}

} // namespace

// Only sets the flag; the quit callbacks and the signal come from NotifyQuitting.
void Application::Quit() { quit_requested = true; }

void Application::SetPaused(bool is_paused)
{
    ForEachLiveComponent([is_paused](Component& c) { c.OnApplicationPause(is_paused); });
    paused(is_paused);
}

void Application::SetFocused(bool focused)
{
    ForEachLiveComponent([focused](Component& c) { c.OnApplicationFocus(focused); });
}

void Application::NotifyQuitting()
{
    ForEachLiveComponent([](Component& c) { c.OnApplicationQuit(); });
    quitting();
}

} // namespace engine
