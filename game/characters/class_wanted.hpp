#pragma once
// ClassWanted: the crime and wanted model held by the hub (Game::wanted). It decides which reported crimes count
// against a man, keeps one case per criminal with a wanted level, runs the cases' solve and close timers, and
// acquits a criminal who keeps away from the places of his crimes long enough. The editor data (levels, the crime
// table, sounds, the area colour) comes with the hub's record; the crimes, areas and cases live with the scene.
//
// Ownership: the model owns its crimes, crime areas and cases (shared handles). A crime is held by the model's
// list, by its case and by each witness's list and leaves all three when it closes; a man holds his own case as
// SC_Man::wanted. Men are scene objects that can go at any time, so criminals, victims and witnesses are weak
// references, checked before every use. A record that outlives the model (a witness list torn down after the hub)
// finds the model gone and closes nothing.

#include <memory>
#include <string>
#include <vector>

#include "characters/forward_services.hpp"
#include "core/class_audio_clip.hpp"
#include "core/loc_text.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Area;
class SC_Man;
class SC_Unit;

class ClassWanted
{
public:
    enum class EnumCrimeType : int
    {
        None = 0,
        Attack = 1,
        Murder = 2,
        Kill_Livestock = 3,
        Theft = 4,
        Horse_Theft = 5,
        Vehicle_Theft = 6,
        Robbery = 7,
        Escape = 8,
    };
    static constexpr int kCrimeTypeCount = 9;

    enum class EnumLevelType : int
    {
        Peaceful = 0,
        Witness = 1,
        Wanted = 2,
    };

    // crimes of a higher cost are always filed, and by a man who already has a level the cheaper ones add score only
    static constexpr int kFiledCost = 2;
    // the log lines of the model
    static constexpr const char* kLogNextLevel = "ClassWanted.NextLevel: player level ";
    static constexpr const char* kLogAcquitted = "ClassWanted.CloseCase: player acquitted";
    // the music collections: normal play and wanted
    static constexpr int kMusicNormal = 0;
    static constexpr int kMusicWanted = 1;
    // the crime area's minimap circle and a citizen witness's marker
    static constexpr int kAreaSprite = 6;
    static constexpr int kWitnessSprite = 7;
    static constexpr int kWitnessSize = 10;
    static constexpr int kWitnessHideDistance = 2;

    class ClassCase;
    class ClassCrime;

    // pursuers of a level: a character template of the hub and how many of them the population keeps at once
    class ClassUnit
    {
    public:
        int index = 0;
        int count = 0;

        KV_FIELDS(ClassUnit, index, count)
    };

    // one wanted level (editor data); entry 0 is the level of a man with no wanted status
    class ClassLevel
    {
    public:
        EnumLevelType type = EnumLevelType::Peaceful;
        // the HUD label's first line
        LocText name;
        // may be empty
        LocText title;
        // money shown in the label when above 0
        int reward = 0;
        // what a case at the level below must collect to reach this one
        int score = 0;
        // seconds the criminal must stay outside his crime areas to be acquitted at this level
        int close_time = 0;
        std::vector<ClassUnit> units;

        KV_FIELDS(ClassLevel, type, name, title, reward, score, close_time, units)
    };

    // one crime type (editor data), indexed by EnumCrimeType
    class ClassCrimeInfo
    {
    public:
        EnumCrimeType type = EnumCrimeType::None;
        LocText title;
        // added to the criminal's case per crime
        int score = 0;
        // seriousness: above kFiledCost always filed; the most costly crime names the case
        int cost = 0;

        KV_FIELDS(ClassCrimeInfo, type, title, score, cost)
    };

    // a circle around the places of crimes
    class ClassCrimeArea
    {
    public:
        engine::Vector3 position;
        int radius = 0;
        // the minimap circle, only for the player's crimes
        ForwardServices::ClassMapIconPair marker;

        // at most radius from the centre (the edge counts as inside)
        bool InArea(const engine::Vector3& point) const;
    };

    // one reported crime that counted
    class ClassCrime
    {
    public:
        EnumCrimeType type = EnumCrimeType::None;
        engine::Ref<SC_Man> criminal;
        // may be none
        engine::Ref<SC_Unit> victim;
        std::shared_ptr<ClassCrimeArea> area;
        // the case it was filed in
        std::weak_ptr<ClassCase> Case;
        // the town area that contains the crime, or none
        engine::Ref<SC_Area> town_area;
        bool in_town = false;
        std::vector<engine::Ref<SC_Man>> witnesses;
        // the model that keeps it; null once it closed or the model is gone
        ClassWanted* model = nullptr;

        // closes the crime; with close_case, its case too when it was the case's last crime
        void Close(bool close_case);
        // a witness died: he leaves the crime, and an out-of-town crime without witnesses closes
        void RemoveWitnesses(SC_Man* man);
        // a witness reported it: the case's solve timer restarts
        void Solved();
    };

    // one criminal's file
    class ClassCase
    {
    public:
        // set when the crime was reported
        bool solved = false;
        // the wanted level, index into levels
        int level = 0;
        // collected since the last level change
        int score = 0;
        // the most costly crime so far
        EnumCrimeType type = EnumCrimeType::None;
        engine::Ref<SC_Man> criminal;
        std::vector<std::shared_ptr<ClassCrime>> crimes;
        // no duplicates
        std::vector<std::shared_ptr<ClassCrimeArea>> areas;
        // the solve timer, idle at 0 or below
        float solved_time = 0.0f;
        // the close timer
        float close_time = 0.0f;
        ClassWanted* model = nullptr;

        // the report: a Witness-type level rises
        void Solved();
        // refills the close timer with the current level's close time
        void SetWantedTimer();
        // the current level's record; null when the model is gone or the level is outside its table
        const ClassLevel* GetLevel() const;
    };

    // what the HUD's wanted label shows of a man's case
    class ClassLabel
    {
    public:
        std::string name;
        std::string title;
        // the close timer as a fraction of the level's close time
        float time = 0.0f;
    };
    using ClassLabelInfo = ClassLabel;

    // editor data

    // tint of the player's crime-area circles on the minimap
    engine::Color color_crime_area = engine::Color(1, 0, 0, 0.3f);
    // seconds of the solve timer of a crime in a town area or online, and of a witness's report
    int town_solved_time = 30;
    int witnesses_solved_time = 30;
    // radius of new crime areas and of the witness test
    int crime_area_radius = 50;
    ClassAudioClip sound_wanted;
    ClassAudioClip sound_acquitted;
    std::vector<ClassLevel> levels;
    // one entry per EnumCrimeType, in value order
    std::vector<ClassCrimeInfo> crime_info;

    // the scene's run-time lists
    std::vector<std::shared_ptr<ClassCrime>> crimes;
    std::vector<std::shared_ptr<ClassCrimeArea>> crime_areas;
    std::vector<std::shared_ptr<ClassCase>> cases;

    KV_FIELDS(ClassWanted, color_crime_area, town_solved_time, witnesses_solved_time, crime_area_radius, sound_wanted,
              sound_acquitted, levels, crime_info)

    ClassWanted() = default;
    // a copy takes the editor data only; the crimes and cases stay with the scene that has them
    ClassWanted(const ClassWanted& other);
    ClassWanted& operator=(const ClassWanted& other);
    ~ClassWanted();

    // reporting
    void Crime(EnumCrimeType type, SC_Unit* victim, SC_Man* criminal, const engine::Vector3& position, bool can_crime);
    bool CanCrime(EnumCrimeType type, const SC_Unit* victim, const SC_Man* criminal,
                  const engine::Vector3& position) const;
    void AddWanted(SC_Man* criminal, EnumCrimeType type);
    void NextLevel(SC_Man* criminal);
    ClassLabel GetLabelInfo(const SC_Man* man) const;

    // areas and witnesses
    std::shared_ptr<ClassCrimeArea> CreateCrimeArea(const SC_Man* criminal, const engine::Vector3& position);
    std::shared_ptr<ClassCrimeArea> FindCrimeArea(const engine::Vector3& position) const;
    static SC_Area* FindTownArea(const engine::Vector3& position);
    std::vector<engine::Ref<SC_Man>> FindWitness(const std::shared_ptr<ClassCrime>& crime) const;
    bool HasWitness(const engine::Vector3& position, const SC_Man* criminal, const SC_Unit* victim) const;

    // cases
    std::shared_ptr<ClassCase> AddCase(const std::shared_ptr<ClassCrime>& crime);
    std::shared_ptr<ClassCase> FindCase(const SC_Man* criminal) const;
    void CloseCase(const std::shared_ptr<ClassCase>& wanted_case);
    static bool CriminalInAreas(const ClassCase& wanted_case);

    // the model's frame: case timers, reports and acquittals (the hub calls it once per frame)
    void Update();

    // the gaps of the editor data the model indexes (a level 0, one crime entry per type in value order, pursuers
    // naming character templates of the hub): one text per gap naming the source and the field
    std::vector<std::string> CheckConfiguration(const std::string& source, std::size_t character_count) const;

    // the entries of the tables; null outside them
    const ClassCrimeInfo* GetCrimeInfo(EnumCrimeType type) const;
    const ClassLevel* GetLevel(int level) const;
    int LastLevel() const { return static_cast<int>(levels.size()) - 1; }

private:
    // the case a man holds, never empty
    static ClassCase& CaseOf(SC_Man& man);
    void PlayForPlayer(const ClassAudioClip& clip) const;
    void Detach();
    void RemoveArea(const std::shared_ptr<ClassCrimeArea>& area);
};

} // namespace TQ
