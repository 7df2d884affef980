#pragma once
// The HUD's notification queue: one message with an icon at a time enters, stays three seconds (less while others
// wait: each waiting message cuts the shown one to 30% of its time) and leaves while the next enters. Per scene.
//
// The entering and leaving widgets are objects of the HUD with a canvas group: their first text shows the
// message and their first image the icon.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "missions_economy/class_inventory.hpp"

namespace engine {
class Sprite;
}

namespace TQ {

class SO_Object_Info;

class SC_Input_Info_Events : public engine::Component
{
    KV_COMPONENT(SC_Input_Info_Events, engine::Component)

public:
    class ClassElement
    {
    public:
        std::string name;
        std::shared_ptr<engine::Sprite> icon;
        // clip index within interface sound group 1
        int sound = 0;
    };

    // the interface sound group of notifications
    static constexpr int kSoundGroup = 1;
    // the sound of an item or a catalogue entry
    static constexpr int kItemSound = 1;
    // while others wait, the shown one leaves once its time left falls below this share of time
    static constexpr float kCutShare = 0.7f;
    // the leaving widget moves this many units per second
    static constexpr float kLeaveSpeed = 200.0f;

    // the widget that shows the entering notification
    engine::Ref<engine::Object> add_element;
    // the widget that shows the leaving notification
    engine::Ref<engine::Object> remove_element;
    // seconds a notification stays
    float time = 3.0f;
    // easing rate of position, scale and alpha
    float transformation_speed = 10.0f;
    // scale when entering or leaving, and when shown
    float scale_min = 0.3f;
    float scale_max = 1.0f;
    // local position of a shown notification
    engine::Vector3 normal_position = engine::Vector3(20, 0, 0);
    // a notification enters from minus this offset and leaves toward it
    engine::Vector3 offset_position = engine::Vector3(0, 50, 0);
    // fired when a notification enters
    engine::Event<> add_event;
    // the waiting notifications, oldest first
    std::vector<ClassElement> elements;
    // the one shown
    std::optional<ClassElement> current_element;
    // time left for the shown and for the leaving notification
    float add_timer = 0.0f;
    float remove_timer = 0.0f;

    KV_FIELDS(SC_Input_Info_Events, add_element, remove_element, time, transformation_speed, scale_min, scale_max,
              normal_position, offset_position, add_event)

    void Update() override;

    // queues a notification
    void Add(const std::string& name, std::shared_ptr<engine::Sprite> icon, int sound);
    // queues the item's catalogue title and icon with sound 1; an item the catalogue does not know is ignored
    void Add(const ClassInventory::ClassItem* item);
    // queues the entry's title and icon with sound 1
    void Add(SO_Object_Info* info);

private:
    void Enter(ClassElement element);
    void Leave();
};

} // namespace TQ
