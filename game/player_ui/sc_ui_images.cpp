/*
 * One component picks its sprite once, in Start(); the other compares sprites each frame and
 * assigns only on a difference.
 */
#include "player_ui/sc_ui_images.hpp"

#include "engine/core/object.hpp"
#include "engine/core/random.hpp"

namespace TQ {

void SC_UI_Random_Image::Start()
{
    engine::Image* own = GetObject().GetComponent<engine::Image>();
    // An empty list has no index to draw, so the image keeps its own sprite.
    if (images.empty() || own == nullptr) {
        return;
    }
    own->sprite = images[static_cast<std::size_t>(engine::Random::Index(static_cast<int>(images.size())))];
}

void SC_UI_Set_Image::OnEnable()
{
    image_component_ = GetObject().GetComponent<engine::Image>();
}

void SC_UI_Set_Image::Update()
{
    const engine::Image* source = image.Get();
    engine::Image* own = image_component_.Get();
    if (source != nullptr && own != nullptr && own->sprite != source->sprite) {
        own->sprite = source->sprite;
    }
}

} // namespace TQ
