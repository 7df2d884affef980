#pragma once
// The play-time profile: counts the player's play time and keeps it in the preference store under "Profile_Data",
// apart from the save slots. One per scene that carries it; the record is saved, the counter of seconds lives with
// the component.

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class Profile : public engine::Component
{
    KV_COMPONENT(Profile, engine::Component)

public:
    // the stored record, in this order
    struct Data
    {
        int hours = 0;
        // 0 to 59
        int minutes = 0;
        KV_FIELDS(Data, hours, minutes)
    };

    // the profile of the current scene; reads null once its object is gone
    static inline engine::Ref<Profile> Instance;

    Data data;
    // seconds of play since the last counted minute
    float time = 0.0f;

    // reads "Profile_Data"; a value that does not decode or lacks a key is copied to "Profile_Data_Corrupted" (a
    // later one to "Profile_Data_Corrupted_1" ...) and the initial record stays
    void LoadData();
    // writes the record under "Profile_Data" (JSON, UTF-8, Base64)
    void SaveData() const;
    // adds the scaled frame time; every full minute counts one minute and saves
    void UpdateTime();
    void Load() { LoadData(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    KV_FIELDS(Profile, data)
};

} // namespace TQ
