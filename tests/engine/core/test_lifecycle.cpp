/*
 * Pins down when components get their callbacks, how destruction is put off to the end of a frame,
 * and how lookups treat inactive objects. Recorder components append each callback to one shared
 * journal, and the table test compares the whole journal with an expected list, so an extra or
 * misplaced callback fails just as a lost one does. The other tests check references, delays and
 * searches directly. Since the journal and the wake hook are shared by the tests, they have to be
 * emptied before a case starts.
 */
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace engine;

namespace {

std::vector<std::string> journal;
// run by the next Recorder that wakes (a component wakes inside AddComponent, before the caller can set it up)
std::function<void(Component&)> next_awake;

// Writes every callback it gets into the journal as "name.Callback".
class Recorder : public Component
{
public:
    // Tests that never read the journal leave the label empty.
    explicit Recorder(std::string name = "") : label(std::move(name)) {}
    std::string label;
    std::function<void(Recorder&)> on_update;

    void Awake() override
    {
        Note("Awake");
        if (next_awake) {
            // The hook is emptied before it runs, so a recorder that wakes inside it does not run
            // it again. Nothing here touches the recorder after the call, because the hook may
            // have destroyed it.
            std::exchange(next_awake, nullptr)(*this);
        }
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override
    {
        Note("Update");
        if (on_update) {
            on_update(*this);
        }
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* what) { journal.push_back(label + "." + what); }
};

// The label goes through AddComponent to the constructor, so it is already set when Awake writes
// its note.
Recorder* AddRecorder(Object* o, std::string label) { return o->AddComponent<Recorder>(std::move(label)); }

using Journal = std::vector<std::string>;

class LifecycleTest : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        kvtest::EngineTest::SetUp();
        journal.clear();
    }
};

// One row of the table: setup runs, then the given number of frames, then the journal must equal
// expected. Callbacks caused by setup count too, unless setup clears the journal at its end.
struct LifecycleCase
{
    const char* name;
    std::function<void()> setup;
    int frames;
    Journal expected;
};

TEST_F(LifecycleTest, Callbacks_follow_the_frame_order)
{
    const std::vector<LifecycleCase> cases = {
        {"a new component wakes at once and starts in the first frame",
         [] { AddRecorder(Object::Create("a"), "a"); },
         1,
         {"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}},
        {"components of one kind run in creation order",
         [] {
             // Two objects with one recorder each show that a phase runs for both before the next
             // phase begins.
             Object* o = Object::Create("o");
             AddRecorder(o, "a");
             AddRecorder(Object::Create("p"), "b");
         },
         1,
         {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start", "a.FixedUpdate", "b.FixedUpdate",
          "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}},
        {"a component on an inactive object wakes only when the object is activated",
         [] {
             Object* o = Object::Create("o");
             // Switched off before the recorder is added, which holds back its Awake. The
             // "activate" mark shows that the wake comes from SetActive and not from AddComponent.
             o->SetActive(false);
             AddRecorder(o, "a");
             journal.push_back("activate");
             o->SetActive(true);
         },
         0,
         {"activate", "a.Awake", "a.OnEnable"}},
        {"a component added during Update wakes at once and starts in the next frame",
         [] {
             // In its first frame b gets only Awake and OnEnable, not even the LateUpdate still to
             // come. Its Start opens the second frame, ahead of FixedUpdate.
             Recorder* a = AddRecorder(Object::Create("a"), "a");
             a->on_update = [](Recorder& self) {
                 self.on_update = nullptr;
                 AddRecorder(Object::Create("b"), "b");
             };
             // Drops a.Awake and a.OnEnable, so the expected list begins with the first frame.
             journal.clear();
         },
         2,
         {"a.Start", "a.FixedUpdate", "a.Update", "b.Awake", "b.OnEnable", "a.LateUpdate", "b.Start", "a.FixedUpdate",
          "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}},
        {"an object destroyed while the list is walked finishes the frame and is torn down after the late frame",
         [] {
             Recorder* a = AddRecorder(Object::Create("a"), "a");
             Recorder* b = AddRecorder(Object::Create("b"), "b");
             // Destroy only marks b here, so b still gets its Update and LateUpdate. Its OnDisable
             // and OnDestroy follow the late phase, and the second frame has callbacks from a
             // alone.
             a->on_update = [b](Recorder& self) {
                 self.on_update = nullptr;
                 Destroy(&b->GetObject());
             };
             journal.clear();
         },
         2,
         {"a.Start", "b.Start", "a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate",
          "b.LateUpdate", "b.OnDisable", "b.OnDestroy", "a.FixedUpdate", "a.Update", "a.LateUpdate"}},
        {"disabling and enabling again does not start twice",
         [] {
             Recorder* a = AddRecorder(Object::Create("a"), "a");
             // Uses up the first frame, with its Start, before the journal is cleared. A second
             // Start would then show up in the expected frame.
             Loop::Step(0.02);
             journal.clear();
             a->SetEnabled(false);
             a->SetEnabled(true);
         },
         1,
         {"a.OnDisable", "a.OnEnable", "a.FixedUpdate", "a.Update", "a.LateUpdate"}},
        {"an object destroyed at once during Update leaves the others' callbacks in step",
         [] {
             // b sits between a and c in the update order. Taking it out while a is updating must
             // not make the walk skip c, and b's teardown notes land right after a.Update.
             Recorder* a = AddRecorder(Object::Create("a"), "a");
             Object* b = Object::Create("b");
             AddRecorder(b, "b");
             AddRecorder(Object::Create("c"), "c");
             a->on_update = [b](Recorder& self) {
                 self.on_update = nullptr;
                 DestroyImmediate(b);
             };
             journal.clear();
         },
         1,
         {"a.Start", "b.Start", "c.Start", "a.FixedUpdate", "b.FixedUpdate", "c.FixedUpdate", "a.Update",
          "b.OnDisable", "b.OnDestroy", "c.Update", "a.LateUpdate", "c.LateUpdate"}},
        {"children are destroyed before their parent",
         [] {
             // OnDisable goes from the parent down, while OnDestroy goes from the child up.
             Object* parent = Object::Create("p");
             Object* child = Object::Create("c", parent->transform);
             AddRecorder(parent, "p");
             AddRecorder(child, "c");
             journal.clear();
             Destroy(parent);
             // Carries out the pending destruction without running a frame, which keeps frame
             // callbacks out of the journal.
             Loop::FlushDestruction();
         },
         0,
         {"p.OnDisable", "c.OnDisable", "c.OnDestroy", "p.OnDestroy"}},
        {"an object destroyed at once from its own Awake gets no enabled or start callback",
         [] {
             // Set before the component is added, since Awake runs inside AddComponent. OnDisable
             // is missing from the list as well, because the recorder was never enabled.
             next_awake = [](Component& self) { DestroyImmediate(&self.GetObject()); };
             AddRecorder(Object::Create("a"), "a");
         },
         1,
         {"a.Awake", "a.OnDestroy"}},
    };
    for (const auto& c : cases) {
        // The reset comes before the clear, so anything the last case's recorders write while
        // being torn down is dropped too. A wake hook that was never used is dropped with it.
        Loop::Reset();
        journal.clear();
        next_awake = nullptr;
        c.setup();
        Frames(c.frames);
        EXPECT_EQ(journal, c.expected) << c.name;
    }
}

TEST_F(LifecycleTest, A_template_batch_wakes_components_only_once_it_is_complete)
{
    class Finder : public Component
    {
    public:
        bool saw_sibling = false;
        // Counts the children of its own object, which is 1 only if "child" already exists when
        // Awake runs.
        void Awake() override { saw_sibling = GetObject().transform.ChildCount() == 1; }
    };
    Finder* finder = nullptr;
    {
        // Holds back Awake until the batch ends with this scope. Without it, Awake would run
        // inside AddComponent, before the child is created, and see no children.
        CreationBatch batch;
        Object* root = Object::Create("root");
        finder = root->AddComponent<Finder>();
        Object::Create("child", root->transform);
    }
    EXPECT_TRUE(finder->saw_sibling);
}

TEST_F(LifecycleTest, References_read_null_only_after_the_deferred_destruction)
{
    Object* o = Object::Create("o");
    auto* r = o->AddComponent<Recorder>();
    Ref<Object> object_ref(o);
    Ref<Recorder> component_ref(r);
    Destroy(o);
    // Destroy marks the object at once, but references to it and to its component go on resolving
    // until the frame ends.
    EXPECT_TRUE(o->IsDestroying());
    EXPECT_EQ(object_ref.Get(), o) << "it exists for the rest of the frame";
    Frames(1);
    EXPECT_FALSE(object_ref);
    EXPECT_FALSE(component_ref);
    EXPECT_EQ(Object::Find("o"), nullptr);
}

TEST_F(LifecycleTest, Destroy_with_a_delay_waits_scaled_seconds)
{
    Ref<Object> o(Object::Create("o"));
    // 0.09 s lies between the fourth step (0.08 s) and the fifth (0.10 s), so rounding in the
    // summed time cannot change the outcome. While the delay runs, the object is not yet marked as
    // being destroyed.
    Destroy(o.Get(), 0.09f);
    Frames(4); // 0.08 s
    EXPECT_TRUE(o);
    EXPECT_FALSE(o->IsDestroying());
    Frames(1);
    EXPECT_FALSE(o);
}

TEST_F(LifecycleTest, Destroying_a_component_leaves_its_object)
{
    Object* o = Object::Create("o");
    auto* r = o->AddComponent<Recorder>();
    // Deferred like the destruction of an object, so a frame has to pass before the component is
    // gone.
    Destroy(r);
    Frames(1);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(Object::Find("o"), o);
}

TEST_F(LifecycleTest, Components_are_found_on_children_and_parents_with_the_inactive_flag)
{
    Object* root = Object::Create("root");
    Object* mid = Object::Create("mid", root->transform);
    Object* leaf = Object::Create("leaf", mid->transform);
    auto* on_leaf = leaf->AddComponent<Recorder>();
    auto* on_root = root->AddComponent<Recorder>();
    // Makes leaf inactive in the hierarchy while its own flag stays on. Of the two recorders, only
    // the one on root is left for searches that skip inactive objects.
    mid->SetActive(false);

    // The search includes the object it starts from, so root's own recorder is the one found.
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 2u);
    EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), on_root) << "inactive objects on the way are skipped";
    EXPECT_EQ(leaf->GetComponentInParent<Recorder>(true), on_leaf);
    // The list runs from the nearest object outwards, so the root's recorder is last.
    EXPECT_EQ(on_leaf->GetComponentsInParent<Recorder>(true).back(), on_root);
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    EXPECT_TRUE(leaf->ActiveSelf());
    EXPECT_EQ(Object::FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(Object::FindObjectsOfType<Recorder>(true).size(), 2u);
    EXPECT_EQ(Object::Find("leaf"), nullptr);
    EXPECT_EQ(Object::FindAll("leaf", true).size(), 1u);
    // A path lookup through transforms passes inactive objects, unlike Object::Find.
    EXPECT_EQ(root->transform.Find("mid/leaf"), &leaf->transform);
}

} // namespace
