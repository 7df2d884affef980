#pragma once
// Declared ahead: the crime and wanted model held by the hub, with what the core and the characters call of it (a
// man's case level, the per-frame advance, the crime report, a witnessed crime); the rules of crimes, witnesses and
// levels come with the wanted model. Editor data of the hub, the cases per scene.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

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

    // one criminal's case
    class ClassCase
    {
    public:
        int level = 0;
    };

    // one reported crime that counted, as the witnesses hold it
    class ClassCrime
    {
    public:
        EnumCrimeType type = EnumCrimeType::None;
        engine::Ref<SC_Man> criminal;
        engine::Ref<SC_Unit> victim;
        std::vector<engine::Ref<SC_Man>> witnesses;

        // a witness reported it
        void Solved() {}
        // a witness died
        void RemoveWitnesses(SC_Man* man) { (void)man; }
    };

    // what the HUD's wanted label shows of a man's case: the level's name, its title and the fill of its time
    class ClassLabelInfo
    {
    public:
        std::string name;
        std::string title;
        float time = 0.0f;
    };

    // the model's frame: case timers and acquittals
    void Update() {}

    // the wanted label of the man's case; empty until the model keeps cases
    ClassLabelInfo GetLabelInfo(const SC_Man* man) const
    {
        (void)man;
        return ClassLabelInfo();
    }

    // reports a crime by criminal against victim (either may be null) at position; can_crime false skips the test
    // whether the crime counts
    void Crime(EnumCrimeType type, SC_Unit* victim, SC_Man* criminal, const engine::Vector3& position, bool can_crime)
    {
        (void)type, (void)victim, (void)criminal, (void)position, (void)can_crime;
    }

    KV_FIELDS(ClassWanted)
};

} // namespace TQ
