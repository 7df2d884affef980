// ClassWanted: crimes, witnesses, cases, levels and acquittal.
#include "characters/class_wanted.hpp"

#include <algorithm>

#include "characters/sc_man.hpp"
#include "core/audio.hpp"
#include "core/game.hpp"
#include "core/modules/music.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "multiplayer/network.hpp"
#include "world/game_manager.hpp"
#include "world/sc_area.hpp"

namespace TQ {

namespace {

// Takes out the first entry that is the same object as item and does nothing when the list lacks
// it. Close and CloseCase rely on that, as a record may have left a list already.
template <class T> void Erase(std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item)
{
    const auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) {
        list.erase(it);
    }
}

template <class T> bool Holds(const std::vector<engine::Ref<T>>& list, const T* item)
{
    return std::any_of(list.begin(), list.end(), [item](const engine::Ref<T>& r) { return r.Get() == item; });
}

// HasWitness and FindWitness both pass this list to FindMans by address, so they choose from the
// same kinds of men.
const std::vector<EnumUnitSocialType>& WitnessTypes()
{
    static const std::vector<EnumUnitSocialType> types = {EnumUnitSocialType::Citizen, EnumUnitSocialType::Cop};
    return types;
}

} // namespace

// records

bool ClassWanted::ClassCrimeArea::InArea(const engine::Vector3& point) const
{
    return engine::Vector3::Distance(position, point) <= static_cast<float>(radius);
}

// Arms the case's solve timer, which Update counts down before it calls ClassCase::Solved. A
// closed crime has no model and one not yet filed has no case, so a report on either changes
// nothing. A second report sets the full time again.
void ClassWanted::ClassCrime::Solved()
{
    const std::shared_ptr<ClassCase> owner = Case.lock();
    if (owner != nullptr && model != nullptr) {
        owner->solved_time = static_cast<float>(model->witnesses_solved_time);
    }
}

// A man who is not on the list changes nothing. With two witnesses of whom one has left the scene,
// removing the other leaves nobody, so an out-of-town crime closes, and its case too if this was
// the last crime. A town crime stays open without witnesses, because AddCase has already armed the
// timer that solves it.
void ClassWanted::ClassCrime::RemoveWitnesses(SC_Man* man)
{
    const auto it = std::find_if(witnesses.begin(), witnesses.end(),
                                 [man](const engine::Ref<SC_Man>& w) { return w.Get() == man; });
    if (it == witnesses.end()) {
        return;
    }
    witnesses.erase(it);
    // a witness gone out of the scene counts as gone
    const bool left = std::any_of(witnesses.begin(), witnesses.end(),
                                  [](const engine::Ref<SC_Man>& w) { return w.Get() != nullptr; });
    if (!left && !in_town) {
        Close(true);
    }
}

void ClassWanted::ClassCrime::Close(bool close_case)
{
    // a crime closes once: its witnesses leaving during the close do not close it again
    ClassWanted* owner_model = model;
    if (owner_model == nullptr) {
        return;
    }
    // Cleared before the lists are touched, so a nested Close returns at the null check above.
    // From here on the work goes through owner_model.
    model = nullptr;
    // keeps this record alive while the lists let go of it
    std::shared_ptr<ClassCrime> self;
    for (const auto& crime : owner_model->crimes) {
        if (crime.get() == this) {
            self = crime;
        }
    }
    const std::shared_ptr<ClassCase> owner = Case.lock();
    if (self == nullptr && owner != nullptr) {
        for (const auto& crime : owner->crimes) {
            if (crime.get() == this) {
                self = crime;
            }
        }
    }
    // Erase and WitnessRemove both need a shared handle, so a crime found in neither list has
    // nothing more to undo here.
    if (self == nullptr) {
        return;
    }
    // Has to come before the area test below, or this crime would count as a user of its own area
    // and the circle would stay.
    Erase(owner_model->crimes, self);
    // the area (and its circle) goes only when no open crime still uses it
    if (area != nullptr && std::none_of(owner_model->crimes.begin(), owner_model->crimes.end(),
                                        [this](const std::shared_ptr<ClassCrime>& c) { return c->area == area; })) {
        owner_model->RemoveArea(area);
    }
    // Runs from the end and reads the size again on each pass, because WitnessRemove can lead back
    // to RemoveWitnesses, which shortens the list. If three witnesses shrink to one during the
    // first pass, i = 1 is past the end and is skipped, and i = 0 is still handled.
    for (int i = static_cast<int>(witnesses.size()) - 1; i >= 0; --i) {
        if (i >= static_cast<int>(witnesses.size())) {
            continue;
        }
        if (SC_Man* witness = witnesses[static_cast<std::size_t>(i)].Get()) {
            witness->WitnessRemove(self);
        }
    }
    witnesses.clear();
    if (owner != nullptr) {
        Erase(owner->crimes, self);
        // CloseCase passes false because it is already ending the case; other closings end the
        // case here once its last crime is gone.
        if (close_case && owner->crimes.empty()) {
            owner_model->CloseCase(owner);
        }
    }
}

// Reached from Update when the solve timer runs out. Only a level of type Witness rises through a
// report; at other levels just the flag is set, and further levels have to come from score in
// AddWanted.
void ClassWanted::ClassCase::Solved()
{
    SC_Man* man = criminal.Get();
    if (man == nullptr || model == nullptr) {
        return;
    }
    solved = true;
    const ClassLevel* current = GetLevel();
    if (current != nullptr && current->type == EnumLevelType::Witness) {
        model->NextLevel(man);
    }
}

// Without a level record the timer keeps its value, as happens for a case that has no model.
void ClassWanted::ClassCase::SetWantedTimer()
{
    if (const ClassLevel* current = GetLevel()) {
        close_time = static_cast<float>(current->close_time);
    }
}

const ClassWanted::ClassLevel* ClassWanted::ClassCase::GetLevel() const
{
    return model != nullptr ? model->GetLevel(level) : nullptr;
}

// life of the model

ClassWanted::ClassWanted(const ClassWanted& other)
    : color_crime_area(other.color_crime_area), town_solved_time(other.town_solved_time),
      witnesses_solved_time(other.witnesses_solved_time), crime_area_radius(other.crime_area_radius),
      sound_wanted(other.sound_wanted), sound_acquitted(other.sound_acquitted), levels(other.levels),
      crime_info(other.crime_info)
{
}

// The run-time lists are left out because crimes and cases hold a plain pointer to their model:
// copied ones would still point at the other model. The lists this model already has are kept.
ClassWanted& ClassWanted::operator=(const ClassWanted& other)
{
    if (this != &other) {
        color_crime_area = other.color_crime_area;
        town_solved_time = other.town_solved_time;
        witnesses_solved_time = other.witnesses_solved_time;
        crime_area_radius = other.crime_area_radius;
        sound_wanted = other.sound_wanted;
        sound_acquitted = other.sound_acquitted;
        levels = other.levels;
        crime_info = other.crime_info;
    }
    return *this;
}

ClassWanted::~ClassWanted()
{
    Detach();
}

// Men share these records and may keep them after the model is destroyed, when a plain model
// pointer would dangle. Crimes are reached through the model's list and through the cases, since
// Close also allows for a crime held by its case alone. A null model makes Close, Solved and
// GetLevel stop early.
void ClassWanted::Detach()
{
    for (const auto& crime : crimes) {
        crime->model = nullptr;
    }
    for (const auto& wanted_case : cases) {
        wanted_case->model = nullptr;
        for (const auto& crime : wanted_case->crimes) {
            crime->model = nullptr;
        }
    }
}

// The enum value is the index, so the table has to be in value order, which CheckConfiguration
// tests. With only 5 entries, Horse_Theft (5) gives null, and AddWanted then adds no score.
const ClassWanted::ClassCrimeInfo* ClassWanted::GetCrimeInfo(EnumCrimeType type) const
{
    const int index = static_cast<int>(type);
    return index >= 0 && index < static_cast<int>(crime_info.size()) ? &crime_info[static_cast<std::size_t>(index)]
                                                                     : nullptr;
}

const ClassWanted::ClassLevel* ClassWanted::GetLevel(int level) const
{
    return level >= 0 && level < static_cast<int>(levels.size()) ? &levels[static_cast<std::size_t>(level)] : nullptr;
}

// A record made here has no model and no criminal and is not in cases, so Update does not run its
// timers. When a crime is filed and FindCase finds nothing, AddCase puts a listed record in its
// place.
ClassWanted::ClassCase& ClassWanted::CaseOf(SC_Man& man)
{
    if (man.wanted == nullptr) {
        man.wanted = std::make_shared<ClassCase>();
    }
    return *man.wanted;
}

void ClassWanted::PlayForPlayer(const ClassAudioClip& clip) const
{
    Audio::Play(clip, 0.0f);
}

// reporting

void ClassWanted::Crime(EnumCrimeType type, SC_Unit* victim, SC_Man* criminal, const engine::Vector3& position,
                        bool can_crime)
{
    // Harm a man does to himself is no crime, so a criminal who is also the victim is dropped
    // here.
    if (criminal == nullptr || type == EnumCrimeType::None || static_cast<SC_Unit*>(criminal) == victim) {
        return;
    }
    // The caller chooses with can_crime whether the crime must pass CanCrime; with false it counts
    // without that test.
    if (can_crime && !CanCrime(type, victim, criminal, position)) {
        return;
    }
    const ClassCrimeInfo* info = GetCrimeInfo(type);
    ClassCase& current = CaseOf(*criminal);
    // With kFiledCost at 2, a man at level 1 gets a new record for a crime of cost 3, while one of
    // cost 2 only adds score. At level 0 the cost does not matter and the crime is filed.
    if ((info != nullptr && info->cost > kFiledCost) || current.level == 0) {
        auto crime = std::make_shared<ClassCrime>();
        crime->type = type;
        crime->model = this;
        crime->area = CreateCrimeArea(criminal, position);
        SC_Area* town = FindTownArea(position);
        crime->town_area = town;
        crime->in_town = town != nullptr;
        crime->criminal = criminal;
        crime->victim = victim;
        // Witnesses are looked for only where their report can matter: in town the timer solves
        // the case without them, and a level of type Wanted no longer rises by a report.
        const ClassLevel* level = GetLevel(current.level);
        if (town == nullptr && (level == nullptr || level->type != EnumLevelType::Wanted)) {
            crime->witnesses = FindWitness(crime);
        }
        crimes.push_back(crime);
        // AddCase may put a new record into the man's wanted handle, so current must not be used
        // after this call. AddWanted looks the case up again for that reason.
        AddCase(crime);
    }
    AddWanted(criminal, type);
}

bool ClassWanted::CanCrime(EnumCrimeType type, const SC_Unit* victim, const SC_Man* criminal,
                           const engine::Vector3& position) const
{
    (void)type;
    if (criminal == nullptr) {
        return false;
    }
    // A man with no case is judged as level 0. At a level of type Wanted the crime counts unseen,
    // and so does one committed online or in a town area; elsewhere somebody has to be near enough
    // to see it.
    const ClassLevel* level = GetLevel(criminal->wanted != nullptr ? criminal->wanted->level : 0);
    if (level != nullptr && level->type == EnumLevelType::Wanted) {
        return true;
    }
    if (Network::Activate || FindTownArea(position) != nullptr) {
        return true;
    }
    return HasWitness(position, criminal, victim);
}

bool ClassWanted::HasWitness(const engine::Vector3& position, const SC_Man* criminal, const SC_Unit* victim) const
{
    const Game* game = Game::Instance.Get();
    if (game == nullptr) {
        return false;
    }
    const std::vector<SC_Man*> near = Game::FindDistanceMans(game->FindMans(true, &WitnessTypes()), position,
                                                             static_cast<float>(crime_area_radius), true);
    // One man is enough, but the criminal and the victim do not count as witnesses even when their
    // social type fits.
    return std::any_of(near.begin(), near.end(), [criminal, victim](const SC_Man* man) {
        return man != criminal && static_cast<const SC_Unit*>(man) != victim;
    });
}

// Adds the crime's score and lifts the case by one level at most. If the next level needs 10 and
// the case holds 7, a crime of 5 makes 12 and raises it; NextLevel then sets the score to 0, so
// the 2 left over are not carried on.
void ClassWanted::AddWanted(SC_Man* criminal, EnumCrimeType type)
{
    if (criminal == nullptr) {
        return;
    }
    const ClassCrimeInfo* info = GetCrimeInfo(type);
    if (info == nullptr) {
        return;
    }
    ClassCase& current = CaseOf(*criminal);
    // The last level collects no more score, and the test keeps level + 1 inside the table. An
    // empty table makes LastLevel -1, so a man at level 0 stops here as well.
    if (current.level < LastLevel()) {
        current.score += info->score;
        if (current.score >= levels[static_cast<std::size_t>(current.level + 1)].score) {
            NextLevel(criminal);
        }
    }
    const ClassCrimeInfo* named = GetCrimeInfo(current.type);
    // On equal cost the newer crime names the case, and an entry missing for the old type counts
    // as cost 0.
    if (info->cost >= (named != nullptr ? named->cost : 0)) {
        current.type = type;
    }
}

// Shared by both ways up: enough score in AddWanted, and a report in ClassCase::Solved. Status
// becomes Wanted on each rise, also when the new level is of type Witness.
void ClassWanted::NextLevel(SC_Man* criminal)
{
    if (criminal == nullptr) {
        return;
    }
    ClassCase& current = CaseOf(*criminal);
    if (current.level >= LastLevel()) {
        return;
    }
    current.level += 1;
    current.score = 0;
    // Read straight from the table and not through SetWantedTimer, which needs the case's model; a
    // record made by CaseOf has none.
    current.close_time = static_cast<float>(levels[static_cast<std::size_t>(current.level)].close_time);
    criminal->status = SC_Man::EnumStatus::Wanted;
    if (criminal->player) {
        engine::Log::Info(std::string(kLogNextLevel) + std::to_string(current.level));
        PlayForPlayer(sound_wanted);
        // The wanted music starts on the step from 0 to 1; later rises leave it alone.
        if (current.level == 1) {
            M_Music::Music::Play(kMusicWanted, true);
        }
        // Comes after the level, score and status have changed, so they are in place when the game
        // saves.
        if (Game* game = Game::Instance.Get()) {
            game->SaveData();
        }
    }
}

// A man without a case, or with a level outside the table, gets an empty label. With a close time
// of 60 seconds and 45 left, time is 45 / 60 = 0.75.
ClassWanted::ClassLabel ClassWanted::GetLabelInfo(const SC_Man* man) const
{
    ClassLabel label;
    if (man == nullptr || man->wanted == nullptr) {
        return label;
    }
    const ClassCase& current = *man->wanted;
    const ClassLevel* level = GetLevel(current.level);
    if (level == nullptr) {
        return label;
    }
    label.name = level->name.Text();
    if (level->reward > 0) {
        label.title = level->title.Text() + " " + std::to_string(level->reward) + "$";
    } else {
        // Without a reward the level's own title comes first, and if that is empty the title of
        // the crime that names the case stands in.
        label.title = level->title.Text();
        if (label.title.empty()) {
            if (const ClassCrimeInfo* info = GetCrimeInfo(current.type)) {
                label.title = info->title.Text();
            }
        }
    }
    // a level without a close time has no time to show
    label.time = level->close_time > 0 ? current.close_time / static_cast<float>(level->close_time) : 0.0f;
    return label;
}

// areas and witnesses

std::shared_ptr<ClassWanted::ClassCrimeArea> ClassWanted::FindCrimeArea(const engine::Vector3& position) const
{
    for (const auto& area : crime_areas) {
        // The edge is outside here but inside in InArea. With a radius of 50, a crime exactly 50
        // away from the centre does not join this area.
        if (engine::Vector3::Distance(area->position, position) < static_cast<float>(area->radius)) {
            return area;
        }
    }
    return nullptr;
}

// Crimes close together share one circle, which keeps its first centre and radius when a later
// crime joins it.
std::shared_ptr<ClassWanted::ClassCrimeArea> ClassWanted::CreateCrimeArea(const SC_Man* criminal,
                                                                          const engine::Vector3& position)
{
    const bool player = criminal != nullptr && criminal->player;
    std::shared_ptr<ClassCrimeArea> area = FindCrimeArea(position);
    const bool reused = area != nullptr;
    if (!reused) {
        area = std::make_shared<ClassCrimeArea>();
        area->position = position;
        area->radius = crime_area_radius;
    }
    // a player's crime in an area made by another man's crime gives it its circle
    if (player && !area->marker.Has()) {
        ClassMapIcon icon;
        icon.icon = kAreaSprite;
        icon.direction_arrow = 0;
        icon.color = color_crime_area;
        // The size handed over is the diameter: a radius of 50 gives 100.
        area->marker =
            ForwardServices::AddMiniMapIcon(nullptr, area->position, icon, true, 2 * area->radius, 0, color_crime_area);
    }
    if (!reused) {
        crime_areas.push_back(area);
    }
    return area;
}

// Without a GameManager no town is found, so the place counts as out of town. Where towns overlap,
// the first in the registry's order wins.
SC_Area* ClassWanted::FindTownArea(const engine::Vector3& position)
{
    const GameManager* registry = GameManager::Instance.Get();
    if (registry == nullptr) {
        return nullptr;
    }
    for (const auto& entry : registry->town_areas) {
        SC_Area* area = entry.Get();
        if (area != nullptr && area->InArea(position)) {
            return area;
        }
    }
    return nullptr;
}

// Besides collecting the men, this tells each one about the crime through Witness. The search runs
// around the centre of the crime's area, so the area has to be set first; HasWitness measures from
// the crime's own position instead.
std::vector<engine::Ref<SC_Man>> ClassWanted::FindWitness(const std::shared_ptr<ClassCrime>& crime) const
{
    std::vector<engine::Ref<SC_Man>> found;
    const Game* game = Game::Instance.Get();
    if (game == nullptr || crime == nullptr || crime->area == nullptr) {
        return found;
    }
    const SC_Man* criminal = crime->criminal.Get();
    const SC_Unit* victim = crime->victim.Get();
    for (SC_Man* man : Game::FindDistanceMans(game->FindMans(true, &WitnessTypes()), crime->area->position,
                                              static_cast<float>(crime->area->radius), true)) {
        if (man == criminal || static_cast<const SC_Unit*>(man) == victim) {
            continue;
        }
        man->Witness(crime);
        found.emplace_back(man);
    }
    return found;
}

// cases

std::shared_ptr<ClassWanted::ClassCase> ClassWanted::FindCase(const SC_Man* criminal) const
{
    for (const auto& wanted_case : cases) {
        if (wanted_case->criminal.Get() == criminal) {
            return wanted_case;
        }
    }
    return nullptr;
}

// Files the crime with the criminal's listed case, or starts a case and makes it the one the man
// holds. A crime whose criminal has left the scene is not filed.
std::shared_ptr<ClassWanted::ClassCase> ClassWanted::AddCase(const std::shared_ptr<ClassCrime>& crime)
{
    SC_Man* criminal = crime != nullptr ? crime->criminal.Get() : nullptr;
    if (criminal == nullptr) {
        return nullptr;
    }
    std::shared_ptr<ClassCase> wanted_case = FindCase(criminal);
    if (wanted_case == nullptr) {
        wanted_case = std::make_shared<ClassCase>();
        wanted_case->criminal = criminal;
        wanted_case->model = this;
        criminal->wanted = wanted_case;
        cases.push_back(wanted_case);
    }
    wanted_case->crimes.push_back(crime);
    // The link back is weak because the case already owns the crime; two shared handles would keep
    // both alive for good.
    crime->Case = wanted_case;
    if (std::find(wanted_case->areas.begin(), wanted_case->areas.end(), crime->area) == wanted_case->areas.end()) {
        wanted_case->areas.push_back(crime->area);
    }
    wanted_case->SetWantedTimer();
    // In town or online no witness has to report, so the solve timer starts at once, and a further
    // crime there sets it back to full. Elsewhere it waits for ClassCrime::Solved.
    if (crime->in_town || Network::Activate) {
        wanted_case->solved_time = static_cast<float>(town_solved_time);
    }
    return wanted_case;
}

// Drops the map circle and the model's handle only. A case keeps its own handle in areas, so
// CriminalInAreas still tests the place until that case ends.
void ClassWanted::RemoveArea(const std::shared_ptr<ClassCrimeArea>& area)
{
    area->marker.Destroy();
    Erase(crime_areas, area);
}

// Pass a handle held outside cases, as Close does with its locked owner and Update with its copy.
// The parameter is a reference, so after the Erase below an element of cases itself would no
// longer name this case.
void ClassWanted::CloseCase(const std::shared_ptr<ClassCase>& wanted_case)
{
    if (wanted_case == nullptr) {
        return;
    }
    // the end of a case happens once, however many of its crimes lose their last witness while it closes
    const bool listed = std::find(cases.begin(), cases.end(), wanted_case) != cases.end();
    if (!listed && wanted_case->level == 0 && wanted_case->crimes.empty()) {
        return;
    }
    // The case leaves the list and drops to level 0 before its crimes close. A nested CloseCase
    // that finds no crimes left then meets the early return above, and the acquittal is not played
    // twice.
    Erase(cases, wanted_case);
    wanted_case->level = 0;
    wanted_case->score = 0;
    wanted_case->type = EnumCrimeType::None;
    SC_Man* criminal = wanted_case->criminal.Get();
    if (criminal != nullptr) {
        criminal->status = SC_Man::EnumStatus::None;
    }
    for (int i = static_cast<int>(wanted_case->crimes.size()) - 1; i >= 0; --i) {
        if (i >= static_cast<int>(wanted_case->crimes.size())) {
            continue;
        }
        // Close takes the crime off this list, so a copied handle keeps it alive during the call,
        // and the loop runs from the end to keep the remaining indexes valid.
        const std::shared_ptr<ClassCrime> crime = wanted_case->crimes[static_cast<std::size_t>(i)];
        crime->Close(false);
    }
    wanted_case->crimes.clear();
    // the closed record may stay the man's case for a long while; it no longer reaches the model
    wanted_case->model = nullptr;
    if (criminal != nullptr && criminal->player) {
        engine::Log::Info(kLogAcquitted);
        PlayForPlayer(sound_acquitted);
        M_Music::Music::Play(kMusicNormal, true);
    }
}

// False for a criminal who has left the scene and for a case without areas, so in both the close
// timer runs and the case ends in time.
bool ClassWanted::CriminalInAreas(const ClassCase& wanted_case)
{
    const SC_Man* criminal = wanted_case.criminal.Get();
    if (criminal == nullptr) {
        return false;
    }
    const engine::Vector3 position = criminal->GetTransform().Position();
    return std::any_of(wanted_case.areas.begin(), wanted_case.areas.end(),
                       [&position](const std::shared_ptr<ClassCrimeArea>& area) { return area->InArea(position); });
}

void ClassWanted::Update()
{
    const float dt = engine::Time::delta_time;
    // a copy: solving or closing changes the list, and the pass ends at the first of them
    const std::vector<std::shared_ptr<ClassCase>> open = cases;
    for (const auto& wanted_case : open) {
        if (CriminalInAreas(*wanted_case)) {
            // Refilled on each frame inside, so the countdown starts from the full time after he
            // leaves. With 60 seconds, leaving for 20 and coming back puts the timer at 60 again.
            wanted_case->SetWantedTimer();
            // The solve timer runs only while the criminal is inside one of his areas and pauses
            // outside. Once it has reached 0 or below it stays idle until a report or a filed
            // crime arms it again, so Solved is called once per arming.
            if (wanted_case->solved_time > 0.0f) {
                wanted_case->solved_time -= dt;
                if (wanted_case->solved_time <= 0.0f) {
                    wanted_case->Solved();
                    return;
                }
            }
        } else {
            wanted_case->close_time -= dt;
            if (wanted_case->close_time <= 0.0f) {
                CloseCase(wanted_case);
                return;
            }
        }
    }
}

// Changes nothing and collects the gaps as texts, so an empty result means that none of these
// tests failed. A text reads source, field, problem, with colons between them.
std::vector<std::string> ClassWanted::CheckConfiguration(const std::string& source, std::size_t character_count) const
{
    std::vector<std::string> problems;
    const auto gap = [&problems, &source](const std::string& field, const std::string& problem) {
        problems.push_back(source + ": " + field + ": " + problem);
    };
    if (levels.empty()) {
        gap("wanted.levels", "no level 0 (the level of a man with no wanted status)");
    }
    if (crime_info.size() != static_cast<std::size_t>(kCrimeTypeCount)) {
        gap("wanted.crime_info", std::to_string(crime_info.size()) + " entries, " + std::to_string(kCrimeTypeCount) +
                                     " needed (one per crime type)");
    }
    for (std::size_t i = 0; i < crime_info.size(); ++i) {
        // A wrong count does not skip this loop, so a missing entry in the middle also shows as
        // the later types standing one place too early.
        if (static_cast<std::size_t>(crime_info[i].type) != i) {
            gap("wanted.crime_info[" + std::to_string(i) + "].type",
                "crime type " + std::to_string(static_cast<int>(crime_info[i].type)) + " out of value order");
        }
    }
    for (std::size_t l = 0; l < levels.size(); ++l) {
        for (std::size_t u = 0; u < levels[l].units.size(); ++u) {
            const int index = levels[l].units[u].index;
            // Valid indexes run from 0 to character_count - 1: with 5 characters, index 5 is
            // reported. The sign is tested first because a negative number turns into a huge one
            // in the cast.
            if (index < 0 || static_cast<std::size_t>(index) >= character_count) {
                gap("wanted.levels[" + std::to_string(l) + "].units[" + std::to_string(u) + "].index",
                    "character template " + std::to_string(index) + " is not in unit.characters");
            }
        }
    }
    return problems;
}

} // namespace TQ
