/*
 * Keeps a chosen index into a list of options, mirrors it in a caption, and builds the open list
 * out of ordinary UI objects on demand. Show() puts a full-size blocker and a list with one button
 * per option under the root canvas; a click on an item goes through SetValue() and then Hide(), a
 * click on the blocker only through Hide(). The reference to the list object doubles as the open
 * state, so it is set once the list is complete and cleared on closing.
 */
#include "engine/ui/dropdown.hpp"

#include <algorithm>

#include "engine/core/object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui.hpp"

namespace engine {

void Dropdown::Awake()
{
    RefreshShownValue();
}

void Dropdown::SetValue(int index)
{
    Set(index, true);
}

void Dropdown::SetValueWithoutNotify(int index)
{
    Set(index, false);
}

// An index past the end falls back to the last option: with 3 options, 7 becomes 2. Choosing the
// current value again does nothing. The caption is refreshed before the callback, so listeners see
// the new state.
void Dropdown::Set(int index, bool send_callback)
{
    const int clamped = Mathf::Clamp(index, 0, static_cast<int>(options.size()) - 1);
    if (clamped == value) {
        return;
    }
    value = clamped;
    RefreshShownValue();
    if (send_callback) {
        on_value_changed.Invoke(value);
    }
}

// The value stays as it is, but the caption may change: value 0 on an empty list shows nothing
// until the first option arrives.
void Dropdown::AddOptions(const std::vector<std::string>& texts)
{
    for (const auto& t : texts) {
        options.push_back({t, nullptr});
    }
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& more)
{
    options.insert(options.end(), more.begin(), more.end());
    RefreshShownValue();
}

// Resets the value without invoking on_value_changed.
void Dropdown::ClearOptions()
{
    options.clear();
    value = 0;
    RefreshShownValue();
}

// Has to be called after editing options directly. A value outside the options blanks the caption,
// and without a sprite the caption image is switched off.
void Dropdown::RefreshShownValue()
{
    const bool has = value >= 0 && value < static_cast<int>(options.size());
    if (Text* caption = caption_text.Get()) {
        caption->text = has ? options[static_cast<std::size_t>(value)].text : std::string();
    }
    if (Image* image = caption_image.Get()) {
        image->sprite = has ? options[static_cast<std::size_t>(value)].image : nullptr;
        image->SetEnabled(image->sprite != nullptr);
    }
}

void Dropdown::OnPointerClick(PointerEventData& event_data)
{
    if (event_data.button != PointerEventData::InputButton::Left || !IsActive() || !IsInteractable()) {
        return;
    }
    if (IsExpanded()) {
        Hide();
    } else {
        Show();
    }
}

void Dropdown::Show()
{
    if (IsExpanded() || !IsActive() || !IsInteractable()) {
        return;
    }
    // The walk doesn't stop at the first canvas, so the outermost enabled one decides and the list
    // isn't tied to a nested canvas.
    Canvas* canvas = nullptr;
    for (Object* o = &GetObject(); o != nullptr; o = o->Parent()) {
        if (Canvas* c = o->GetComponent<Canvas>(); c != nullptr && c->Enabled()) {
            canvas = c->RootCanvas();
        }
    }
    if (canvas == nullptr) {
        return;
    }
    Transform& root = canvas->GetObject().transform;
    RectTransform& own = GetRectTransform();
    Vector3 corners[4];
    own.GetWorldCorners(corners);
    // The list becomes a child of the root, so the drop-down's corners are converted into the
    // root's local space; corner 0 is bottom left, corner 2 top right.
    const Vector3 bottom_left = root.InverseTransformPoint(corners[0]);
    const Vector3 top_right = root.InverseTransformPoint(corners[2]);
    const float width = top_right.x - bottom_left.x;
    const float row = item_height > 0 ? item_height : std::max(top_right.y - bottom_left.y, 1.0f);

    // the blocker covers the screen below the list and closes it
    Object* blocker = UI::CreateObject("Blocker", &root);
    RectTransform* br = blocker->GetComponent<RectTransform>();
    // Anchors from 0 to 1 with no extra size stretch the blocker over the whole root.
    br->SetAnchors(Vector2::zero, Vector2::one);
    br->SetSizeDelta(Vector2::zero);
    br->SetAnchoredPosition(Vector2::zero);
    // The clear image draws nothing visible but gives the pointer something to hit.
    blocker->AddComponent<Image>()->color = Color::clear;
    blocker->AddComponent<Button>()->on_click.AddListener([this] { Hide(); });

    // Made after the blocker, as it must lie above it for the items to get their clicks.
    Object* list = UI::CreateObject("Dropdown List", &root);
    RectTransform* lr = list->GetComponent<RectTransform>();
    // With the pivot at its top left, the list hangs down from the drop-down's lower edge.
    lr->SetPivot({0, 1});
    lr->SetSizeDelta({width, row * static_cast<float>(options.size())});
    lr->SetAnchoredPosition({bottom_left.x, bottom_left.y});
    list->AddComponent<Image>()->color = list_color;
    const Text* caption = caption_text.Get();
    for (std::size_t i = 0; i < options.size(); ++i) {
        Object* item = UI::CreateObject("Item " + std::to_string(i) + ": " + options[i].text, &list->transform);
        RectTransform* ir = item->GetComponent<RectTransform>();
        ir->SetAnchors({0, 1}, {1, 1});
        ir->SetPivot({0.5f, 1});
        ir->SetSizeDelta({0, row});
        // Rows are stacked downwards from the top: with a row of 30, item 2 sits at -60.
        ir->SetAnchoredPosition({0, -row * static_cast<float>(i)});
        Image* background = item->AddComponent<Image>();
        background->color = i == static_cast<std::size_t>(value) ? Color(0.85f, 0.85f, 0.85f, 1) : list_color;
        const int index = static_cast<int>(i);
        item->AddComponent<Button>()->on_click.AddListener([this, index] {
            // The value is set while the list is still open, so IsExpanded() is true inside
            // on_value_changed.
            SetValue(index);
            Hide();
        });
        Object* label = UI::CreateObject("Item Label", &item->transform);
        RectTransform* tr = label->GetComponent<RectTransform>();
        tr->SetAnchors(Vector2::zero, Vector2::one);
        tr->SetSizeDelta({-20, 0});
        tr->SetAnchoredPosition(Vector2::zero);
        Text* text = label->AddComponent<Text>();
        text->text = options[i].text;
        // Lets the pointer hit the item's own image and button behind the text.
        text->raycast_target = false;
        text->color = item_text_color;
        text->alignment = TextAnchor::MiddleLeft;
        if (caption != nullptr) {
            text->font = caption->font;
            text->font_size = caption->font_size;
        }
    }
    blocker_ = blocker;
    list_ = list;
}

void Dropdown::Hide()
{
    for (Ref<Object>* ref : {&list_, &blocker_}) {
        if (Object* o = ref->Get(); o != nullptr && !o->IsDestroying()) {
            // Deactivated first, so that it stops showing and taking clicks whenever the
            // destruction happens.
            o->SetActive(false);
            Destroy(o);
        }
        *ref = nullptr;
    }
}

// The list hangs under the root canvas, not under the drop-down, so it wouldn't disappear with it
// and has to be closed here.
void Dropdown::OnDisable()
{
    Selectable::OnDisable();
    Hide();
}

} // namespace engine
