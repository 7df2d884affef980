#pragma once
// SC_UI_Random_Image and SC_UI_Set_Image: an image that shows a picture drawn at random when it starts, and an
// image that shows another image's picture every frame. Live with window templates.

#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/image.hpp"

namespace TQ {

class SC_UI_Random_Image : public engine::Component
{
    KV_COMPONENT(SC_UI_Random_Image, engine::Component)

public:
    std::vector<std::shared_ptr<engine::Sprite>> images;

    void Start() override;

    KV_FIELDS(SC_UI_Random_Image, images)
};

class SC_UI_Set_Image : public engine::Component
{
    KV_COMPONENT(SC_UI_Set_Image, engine::Component)

public:
    // the source image
    engine::Ref<engine::Image> image;

    void OnEnable() override;
    void Update() override;

    KV_FIELDS(SC_UI_Set_Image, image)

private:
    engine::Ref<engine::Image> image_component_;
};

} // namespace TQ
