// A program that ends with scenes still loaded (a tool, a test that does not reset): the scenes are torn down by
// the static destructors at exit, and their objects and references must still find the handle table there.
// Run under valgrind by the CTest test, which fails on any use of freed memory.

#include "engine/core/component.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene.hpp"

namespace {

// looks at its neighbour when it is torn down
class Watcher : public engine::Component
{
public:
    engine::Ref<engine::Object> neighbour;
    void OnDestroy() override { seen += neighbour.Get() != nullptr ? 1 : 0; }
    static inline int seen = 0;
};

} // namespace

int main()
{
    engine::SceneManager::RegisterBuilder("Yard", [](engine::Scene&) {
        engine::Object* previous = nullptr;
        for (int i = 0; i < 100; ++i) {
            engine::Object* object = engine::Object::Create("Post");
            object->AddComponent<Watcher>()->neighbour = previous;
            previous = object;
        }
    });
    engine::SceneManager::RegisterBuilder("Shed", [](engine::Scene&) { engine::Object::Create("Door"); });
    engine::SceneManager::LoadScene("Yard");
    engine::SceneManager::LoadScene("Shed", engine::LoadSceneMode::Additive);
    engine::SceneManager::DontDestroyOnLoad(engine::Object::Find("Door"));
    engine::Loop::Step(0.02);
    // no reset: the loaded scenes and the persistent scene go with the program
    return 0;
}
