/*
 * Keeps an eased progress bar, a background load and a picture slideshow running side by side
 * while the loading scene is open. The load coroutine sets targetVisualProgress, Update moves
 * currentVisualProgress toward it, and the load coroutine then waits for the shown value before it
 * lets the target scene activate. Activation therefore depends on the easing as well as on the
 * load. LoadScene must have stored a target before Start runs; with an empty target nothing is
 * loaded and the bar stays at 0.
 */
#include "core/scene_loader.hpp"

#include <algorithm>

#include "core/modules/addressables_loader.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"

namespace {

// the engine holds a prepared scene at this progress until its activation is allowed
constexpr float kPreparedProgress = 0.9f;
// the shown progress counts as full from here
constexpr float kFullThreshold = 0.995f;
// the bar snaps to full once past this while the load is complete
constexpr float kSnapShown = 0.99f;
// The target is set to exactly 1 once the scene is prepared; the small margin avoids an exact
// float comparison.
constexpr float kSnapTarget = 0.999f;
// the full bar and 100 % stay this long before the target scene is activated
constexpr float kFullBarHold = 0.15f;
// fade thresholds of the slideshow
constexpr float kFadedOut = 0.001f;
constexpr float kFadedIn = 0.999f;

} // namespace

void SceneLoader::LoadScene(const std::string& sceneName)
{
    if (sceneName == targetSceneName) {
        return;
    }
    // These engine values are static and outlive the scene. Settings::ClassTime::Load takes
    // whatever it finds as its defaults, so a leftover pause or slow motion would become the
    // normal speed of the next scene.
    engine::Time::time_scale = 1.0f;
    engine::Time::fixed_delta_time = engine::Time::kDefaultFixedDeltaTime;
    targetSceneName = sceneName;
    engine::Log::Info(std::string(TQ::CoreFlowTexts::kLogSceneRequested) + sceneName);
    engine::SceneManager::LoadScene(LoadingSceneName, engine::LoadSceneMode::Single);
}

void SceneLoader::Start()
{
    targetVisualProgress = 0.0f;
    currentVisualProgress = 0.0f;
    // logged_tenth_ starts at -1, so this first call also logs 0%.
    ShowProgress();
    if (displayImage && !loadingSprites.empty()) {
        ShowPicture(GetRandomImageIndex());
        SetPictureAlpha(1.0f);
        // The first picture is already visible at full alpha, because the slideshow begins with
        // its waiting time and not with a fade.
        imageRoutine = StartCoroutine(Slideshow());
    }
    StartCoroutine(LoadRoutine());
    PlayLoadingSound();
}

void SceneLoader::Update()
{
    Ease();
    ShowProgress();
}

void SceneLoader::OnDestroy()
{
    // once the target's scene is being made this comes too late and the load goes on
    engine::SceneManager::CancelLoad(loadingOperation);
}

void SceneLoader::Ease()
{
    // At 60 frames per second and the default rate of 3 the factor is 0.05, so a bar at 0 with
    // target 1 goes to 0.05 and then 0.0975. The clamp keeps a frame longer than a third of a
    // second from overshooting the target.
    currentVisualProgress += (targetVisualProgress - currentVisualProgress) *
                             std::clamp(engine::Time::delta_time * progressLerpSpeed, 0.0f, 1.0f);
    // Each step covers only a share of the remaining gap, so the value would creep toward 1; the
    // snap ends that.
    if (currentVisualProgress > kSnapShown && targetVisualProgress >= kSnapTarget) {
        currentVisualProgress = 1.0f;
    }
}

engine::Routine SceneLoader::LoadRoutine()
{
    if (targetSceneName.empty()) {
        co_return;
    }
    loadingOperation = engine::SceneManager::LoadSceneAsync(targetSceneName, engine::LoadSceneMode::Single);
    // Has to be set before the first wait, or the target could take over before the bar is full.
    loadingOperation->allow_scene_activation = false;
    // IsDone also ends the loop, so an operation that finishes without stopping at the prepared
    // mark does not hold it here.
    while (loadingOperation->Progress() < kPreparedProgress && !loadingOperation->IsDone()) {
        // Rescaled so that the prepared mark reads as full: a progress of 0.45 gives 0.5.
        targetVisualProgress = std::clamp(loadingOperation->Progress() / kPreparedProgress, 0.0f, 1.0f);
        co_await engine::NextFrame{};
    }
    targetVisualProgress = 1.0f;
    // Together with the step in Update, a frame at factor 0.05 leaves 0.95 × 0.95 = 0.9025 of the
    // gap. Past 0.99 Ease snaps to 1, which ends the loop.
    while (currentVisualProgress < kFullThreshold) {
        // a second easing step per frame, so that the last stretch does not crawl
        Ease();
        co_await engine::NextFrame{};
    }
    currentVisualProgress = 1.0f;
    // Drawn here, so the full bar is visible during the hold that follows.
    ShowProgress();
    co_await engine::WaitForSeconds{kFullBarHold};
    engine::Log::Info(std::string(TQ::CoreFlowTexts::kLogSceneActivated) + targetSceneName);
    loadingOperation->allow_scene_activation = true;
}

int SceneLoader::GetRandomImageIndex()
{
    const int count = static_cast<int>(loadingSprites.size());
    if (count < 2) {
        return -1;
    }
    // An empty bag is refilled with all indices. The last picture of one turn can be drawn first
    // in the next, so a direct repeat is possible there.
    if (randomImageList.empty()) {
        for (int i = 0; i < count; ++i) {
            randomImageList.push_back(i);
        }
    }
    // The pick is a position in the bag, not a picture index: from {0, 2, 3}, position 1 gives
    // picture 2 and leaves {0, 3}.
    const int pick = engine::Random::Range(0, static_cast<int>(randomImageList.size()));
    const int index = randomImageList[static_cast<std::size_t>(pick)];
    randomImageList.erase(randomImageList.begin() + pick);
    return index;
}

engine::Routine SceneLoader::Slideshow()
{
    if (!displayImage || loadingSprites.size() < 2) {
        co_return;
    }
    while (true) {
        co_await engine::WaitForSeconds{engine::Random::Range(minImageShowTime, maxImageShowTime)};
        while (PictureAlpha() > kFadedOut) {
            SetPictureAlpha(engine::Mathf::MoveTowards(PictureAlpha(), 0.0f, engine::Time::delta_time * fadeSpeed));
            // Once the picture has vanished there is no further wait, so the swap happens in the
            // same frame.
            if (PictureAlpha() > kFadedOut) {
                co_await engine::NextFrame{};
            }
        }
        ShowPicture(GetRandomImageIndex());
        SetPictureAlpha(0.0f);
        // Each pass waits a frame before it changes the alpha, so the loop yields even when the
        // image is gone and PictureAlpha stays at 0.
        while (PictureAlpha() < kFadedIn) {
            co_await engine::NextFrame{};
            SetPictureAlpha(
                engine::Mathf::MoveTowards(PictureAlpha(), 1.0f, engine::Time::delta_time * fadeSpeed * 0.5f));
        }
        SetPictureAlpha(1.0f);
    }
}

void SceneLoader::ShowProgress()
{
    const int percent = engine::Mathf::RoundToInt(currentVisualProgress * 100.0f);
    // Integer division groups the percentages by tens: 37 and 39 share tenth 3 and log once, and
    // 40 logs again. This keeps a per-frame call from flooding the log.
    if (percent / 10 != logged_tenth_) {
        logged_tenth_ = percent / 10;
        engine::Log::Info(std::string(TQ::CoreFlowTexts::kLogSceneProgress) + std::to_string(percent) + "%");
    }
    SetBar(currentVisualProgress, std::to_string(percent) + "%");
}

void SceneLoader::SetBar(float fill, const std::string& text)
{
    if (engine::Image* bar = progressBarFill.Get()) {
        bar->fill_amount = fill;
    }
    if (engine::Text* label = progressText.Get()) {
        label->text = text;
    }
}

void SceneLoader::ShowPicture(int index)
{
    engine::Image* image = displayImage.Get();
    if (image == nullptr) {
        return;
    }
    // with fewer than two pictures there is no picture at all
    image->sprite = index >= 0 && index < static_cast<int>(loadingSprites.size())
                        ? loadingSprites[static_cast<std::size_t>(index)]
                        : nullptr;
}

void SceneLoader::SetPictureAlpha(float alpha)
{
    if (engine::Image* image = displayImage.Get()) {
        image->color.a = alpha;
    }
}

float SceneLoader::PictureAlpha() const
{
    const engine::Image* image = displayImage.Get();
    // With no image the alpha reads as 0, which ends the fade-out loop at once.
    return image != nullptr ? image->color.a : 0.0f;
}

void SceneLoader::PlayLoadingSound()
{
    if (random_sounds.empty()) {
        return;
    }
    const Sound& sound =
        random_sounds[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(random_sounds.size())))];
    auto clip = M_Addressables::AddressablesLoader::LoadSync<engine::AudioClip>(sound.clip);
    // A clip that cannot be loaded leaves the loading scene silent; the scene load itself does not
    // depend on it.
    if (!clip) {
        return;
    }
    // The source sits on this component's own object, so the looping sound belongs to the loading
    // scene and not to the target.
    auto* source = GetObject().AddComponent<engine::AudioSource>();
    source->SetClip(std::move(clip));
    source->volume = sound.volume;
    source->loop = true;
    source->Play();
}
