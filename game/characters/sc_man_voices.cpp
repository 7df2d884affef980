// SC_Man: barks (interactions with their cooldowns and voice sequences), voice lines, effect sounds and footsteps.
#include "characters/sc_man.hpp"

#include "world/sc_object_pickup.hpp"
#include "world/sc_vehicle.hpp"

#include <algorithm>

#include "core/audio.hpp"
#include "core/functions.hpp"
#include "core/game.hpp"
#include "core/sounds.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/collider.hpp"

namespace TQ {

namespace {
// how far a voice line is heard; pain, death and swing lines and the other sounds carry less far
constexpr int kVoiceRange = 50;
constexpr int kShortRange = 30;
// the voice lines of pain, death and a swing
constexpr int kPainVoice = 1;
constexpr int kDeathVoice = 2;
constexpr int kSwingVoice = 0;
// the effect sounds and the footstep sounds are entries of their tables
constexpr std::size_t kEffectsEntry = 1;
constexpr std::size_t kFootStepEntry = 0;

// The settings of a bark kind, looked up by its number in the game's table; null without a game or
// for a kind the table does not reach, and then the bark is skipped.
const SC_Man::ClassInteractionData* InteractionData(SC_Man::EnumInteraction kind)
{
    const Game* game = Game::Instance.Get();
    const int index = static_cast<int>(kind);
    if (game == nullptr || index < 0 || index >= static_cast<int>(game->unit.interactions.size())) {
        return nullptr;
    }
    return &game->unit.interactions[static_cast<std::size_t>(index)];
}

// a clip set of one of the shared tables, or null when an index is outside it
const ClassAudioClips* ClipSet(const std::vector<ClassAudioClipsArray>& table, int entry, int index)
{
    if (entry < 0 || entry >= static_cast<int>(table.size())) {
        return nullptr;
    }
    const auto& sets = table[static_cast<std::size_t>(entry)].clips;
    if (index < 0 || index >= static_cast<int>(sets.size())) {
        return nullptr;
    }
    return &sets[static_cast<std::size_t>(index)];
}
} // namespace

// barks

void SC_Man::Interaction(EnumInteraction kind, SC_Man* other, float distance)
{
    if (interactions.empty()) {
        return;
    }
    // A man reacts only to the kinds he has an entry for, and not while that kind is cooling down.
    const auto slot = interactions.find(kind);
    if (slot == interactions.end() || slot->second.blocked) {
        return;
    }
    const ClassInteractionData* data = InteractionData(kind);
    if (data == nullptr) {
        return;
    }
    // Blocked before the chance is rolled, so a failed roll costs the cooldown too; otherwise
    // repeated calls would soon force the bark through.
    slot->second.blocked = true;
    // The probability is in percent: 30 passes for rolls 0 to 29.
    if (engine::Random::Range(0, 100) < data->probability) {
        if (other != nullptr) {
            LookToTarget(other->GetBone(engine::HumanBodyBones::Head), distance);
        }
        StartCoroutine(InteractionPlay(kind, engine::Random::Range(0.0f, std::max(data->play_time, 0.0f))));
    }
    // The cooldown counts from this request, not from the voice, which starts later after its own
    // random delay.
    StartCoroutine(InteractionUnblock(kind, data->time));
}

engine::Routine SC_Man::InteractionPlay(EnumInteraction kind, float delay)
{
    co_await engine::WaitForSeconds{delay};
    // Looked up again after the wait instead of being kept across it, since the entry or the game
    // may be gone by then.
    const auto slot = interactions.find(kind);
    const ClassInteractionData* data = InteractionData(kind);
    if (slot == interactions.end() || data == nullptr) {
        co_return;
    }
    const int voices = static_cast<int>(data->voices.size());
    int& state = slot->second.state;
    // state counts the barks of this kind so far. With 3 voices and a voices_count of 2, states 0,
    // 1 and 2 play voices 0, 1 and 2, states 3 and 4 repeat the last one, and from 5 on he stays
    // silent.
    if (voices > 0 && state < voices + data->voices_count) {
        Voice(data->voices[static_cast<std::size_t>(std::clamp(state, 0, voices - 1))]);
    }
    ++state;
}

engine::Routine SC_Man::InteractionUnblock(EnumInteraction kind, float delay)
{
    co_await engine::WaitForSeconds{delay};
    if (const auto slot = interactions.find(kind); slot != interactions.end()) {
        slot->second.blocked = false;
    }
}

// voices and sounds

void SC_Man::PlayVoice(int index, int range)
{
    // The gender picks the table entry and the index the line within it; a line missing there is
    // silent.
    if (const ClassAudioClips* clips = ClipSet(Sounds::Instance()->voice, static_cast<int>(gender), index)) {
        Audio::PlayRandom(*clips, GetTransform().Position(), range, 0.0f, 1.0f);
    }
}

void SC_Man::Voice(int index)
{
    PlayVoice(index, kVoiceRange);
}

void SC_Man::VoiceProbability50(int index)
{
    if (engine::Random::Range(0, 100) < 50) {
        Voice(index);
    }
}

void SC_Man::VoiceProbability70(int index)
{
    if (engine::Random::Range(0, 100) < 70) {
        Voice(index);
    }
}

void SC_Man::VoiceDamage()
{
    PlayVoice(kPainVoice, kShortRange);
}

void SC_Man::VoiceDeath()
{
    PlayVoice(kDeathVoice, kShortRange);
}

void SC_Man::VoiceSwing()
{
    PlayVoice(kSwingVoice, kShortRange);
}

void SC_Man::PlaySound(int index)
{
    if (const ClassAudioClips* clips = ClipSet(Sounds::Instance()->effects, kEffectsEntry, index)) {
        Audio::PlayRandom(*clips, GetTransform().Position(), kShortRange, 0.0f, 1.0f);
    }
}

void SC_Man::StepEvent(engine::Collider& other)
{
    // No footstep sounds in water, whatever the ground below is made of.
    if (InWater()) {
        return;
    }
    const Game* game = Game::Instance.Get();
    if (game == nullptr) {
        return;
    }
    // The material under the foot, matched against the game's list, picks the clip set; an index
    // outside the footstep table makes no sound.
    const int step = Functions::GetPhysicsMaterialIndex(&other, game->physics.material_mask_foot_step);
    if (const ClassAudioClips* clips = ClipSet(Sounds::Instance()->foot_step, kFootStepEntry, step)) {
        Audio::PlayRandom(*clips, GetTransform().Position(), kShortRange, 0.0f, 1.0f);
    }
}

} // namespace TQ
