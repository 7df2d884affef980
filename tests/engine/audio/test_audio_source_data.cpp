// A sound source read from scene data: its clip named by resource path, shared by the sources that name it, and a
// path that names no sound left out with one warning.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "tests/engine/audio/audio_test_support.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

class AudioSourceDataTest : public kvtest::AudioTest
{
};

// Parses and builds three objects from JSON: two name the same file and the third names one that
// does not exist. No frame is run, so what is checked has happened by the end of Build.
TEST_F(AudioSourceDataTest, A_source_loads_its_clip_by_path_and_a_missing_one_is_a_warning)
{
    kvtest::TempDir content;
    kvtest::WavSpec spec;
    // 4410 samples at the default 44100 Hz are a clip of 0.1 s.
    spec.samples.assign(4410, 1000);
    const auto bytes = kvtest::MakeWav(spec);
    // Scene data names the clip without the Resources folder, which the loader adds under the
    // content root.
    content.Write("Resources/Sounds/loop.wav", std::string(bytes.begin(), bytes.end()));
    // The content root is global, so the old one is kept here and put back straight after Build,
    // ahead of the checks on the built objects.
    const auto root = engine::Resources::ContentRoot();
    engine::Resources::SetContentRoot(content.Path());

    // Opened before parsing, so a message from either parsing or building is counted.
    engine::LogCapture log;
    const auto parsed = engine::Template::Parse(engine::Json::parse(R"({"objects": [
        {"id": 1, "name": "A", "components": [{"type": "AudioSource", "id": 2,
            "fields": {"clip": "Sounds/loop.wav", "loop": true, "play_on_awake": true}}]},
        {"id": 3, "name": "B", "components": [{"type": "AudioSource", "id": 4, "fields": {"clip": "Sounds/loop.wav"}}]},
        {"id": 5, "name": "C", "components": [{"type": "AudioSource", "id": 6, "fields": {"clip": "Sounds/none.wav"}}]}
    ]})"),
                                                "sounds.json", nullptr);
    ASSERT_NE(parsed, nullptr);
    const auto objects = parsed->Build();
    engine::Resources::SetContentRoot(root);
    ASSERT_EQ(objects.size(), 3u);
    const auto* a = objects[0]->GetComponent<engine::AudioSource>();
    const auto* b = objects[1]->GetComponent<engine::AudioSource>();
    const auto* c = objects[2]->GetComponent<engine::AudioSource>();
    ASSERT_NE(a->Clip(), nullptr);
    EXPECT_EQ(a->Clip()->Samples(), 4410);
    EXPECT_EQ(a->Clip()->resource_path, "Sounds/loop.wav");
    EXPECT_EQ(a->Clip(), b->Clip()) << "one clip for every source that names the file";
    // Holds only if the clip field was filled in before the component woke.
    EXPECT_TRUE(a->IsPlaying()) << "played on awake";
    EXPECT_EQ(c->Clip(), nullptr);
    // The one warning is for C. A missing resource is milder than a failed AudioClip::LoadWav,
    // which logs an error.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

    engine::Json written;
    // A clip is written back as its resource path, not as sound data.
    engine::JsonCodec<std::shared_ptr<engine::AudioClip>>::Write(written, a->Clip());
    EXPECT_EQ(written, engine::Json("Sounds/loop.wav"));
}

} // namespace
