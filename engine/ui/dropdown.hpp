#pragma once
// Drop-down: a caption showing the chosen option; a click opens the list of options below it (over everything,
// with a full-screen blocker that closes it on a click outside); choosing one sets the value.

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/image.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"

namespace engine {

class Dropdown : public Selectable, public IPointerClickHandler
{
    KV_COMPONENT(Dropdown, Selectable)

public:
    struct OptionData
    {
        std::string text;
        std::shared_ptr<Sprite> image;

        KV_FIELDS(OptionData, text, image)
    };

    // shows the chosen option's text / image
    Ref<Text> caption_text;
    Ref<Image> caption_image;
    std::vector<OptionData> options;
    // height of one row of the open list; 0: the drop-down's own height
    float item_height = 0;
    // colours of the open list
    Color list_color{1, 1, 1, 1};
    Color item_text_color{0.2f, 0.2f, 0.2f, 1};
    Event<int> on_value_changed;

    KV_FIELDS_DERIVED(Dropdown, Selectable, caption_text, caption_image, options, item_height, list_color,
                      item_text_color, value, on_value_changed)

    int Value() const { return value; }
    // clamped into the options; on_value_changed when it changed
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<OptionData>& more);
    void ClearOptions();
    void RefreshShownValue();

    void Show();
    void Hide();
    bool IsExpanded() const { return list_.Get() != nullptr; }
    // the open list's object (null while closed)
    Object* ListObject() const { return list_.Get(); }

    void OnPointerClick(PointerEventData& event_data) override;
    void Awake() override;
    void OnDisable() override;

private:
    void Set(int index, bool send_callback);

    int value = 0;
    Ref<Object> list_;
    Ref<Object> blocker_;
};

} // namespace engine
