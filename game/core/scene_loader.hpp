#pragma once
// Scene switching through the loading scene. The static entry SceneLoader::LoadScene remembers the target and opens
// "SC_Loading"; the loading scene's SceneLoader component then loads the target asynchronously with its activation
// held back, shows an eased progress bar with a percentage, a slideshow of loading pictures and a looping sound, and
// activates the target when the bar is full. The target name lives for the whole run; the component lives only in
// the loading scene.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/core_flow_texts.hpp"
#include "engine/assets/addressables.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/data/reflect.hpp"

#include "engine/ui/image.hpp"
#include "engine/ui/sprites.hpp"
#include "engine/ui/text.hpp"

namespace engine {
class AsyncOperation;
} // namespace engine

class SceneLoader : public engine::Component
{
    KV_COMPONENT(SceneLoader, engine::Component)

public:
    // a loading sound
    class Sound
    {
    public:
        float volume = 0.5f;
        engine::AssetReference clip;

        KV_FIELDS(Sound, volume, clip)
    };

    static constexpr std::string_view LoadingSceneName = TQ::CoreFlowTexts::kLoadingScene;
    // the scene being (or last) loaded through the loading scene
    static inline std::string targetSceneName;

    // Ignored when sceneName is the stored target; otherwise time scale 1 and the engine's default fixed step (a
    // slow motion ends with its scene), the target stored, and the loading scene loaded as the only scene.
    static void LoadScene(const std::string& sceneName);
    static const std::string& TargetSceneName() { return targetSceneName; }

    // the bar (its fill amount), the percentage and the loading picture; each optional
    engine::Ref<engine::Image> progressBarFill;
    engine::Ref<engine::Text> progressText;
    engine::Ref<engine::Image> displayImage;
    // the loading pictures
    std::vector<std::shared_ptr<engine::Sprite>> loadingSprites;
    // how long a picture stays, seconds
    float minImageShowTime = 1.5f;
    float maxImageShowTime = 3.5f;
    // alpha per second of a picture fading out (it fades in at half this speed)
    float fadeSpeed = 1.0f;
    // the easing rate of the shown progress
    float progressLerpSpeed = 3.0f;
    std::vector<Sound> random_sounds;
    // the picture indices not yet shown in the current turn
    std::vector<int> randomImageList;
    // 0 to 1: the progress to show and the progress shown
    float targetVisualProgress = 0.0f;
    float currentVisualProgress = 0.0f;
    std::shared_ptr<engine::AsyncOperation> loadingOperation;
    engine::RoutineHandle imageRoutine;

    // the next picture index of the bag: each picture once per turn in random order; -1 with fewer than two
    int GetRandomImageIndex();

    void Start() override;
    void Update() override;
    // a loading scene replaced by another (a later request) drops its held-back load: the later request wins
    void OnDestroy() override;

    KV_FIELDS(SceneLoader, progressBarFill, progressText, displayImage, loadingSprites, minImageShowTime,
              maxImageShowTime, fadeSpeed, progressLerpSpeed, random_sounds)

private:
    engine::Routine LoadRoutine();
    engine::Routine Slideshow();
    // one easing step of the shown progress toward the target
    void Ease();
    // the bar and the text from the shown progress
    void ShowProgress();
    void SetBar(float fill, const std::string& text);
    void ShowPicture(int index);
    void SetPictureAlpha(float alpha);
    float PictureAlpha() const;
    void PlayLoadingSound();

    // the last tenth of the percentage written to the log
    int logged_tenth_ = -1;
};
