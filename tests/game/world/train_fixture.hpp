#pragma once
// A small physics scene for the train: a track made of straight curves (each curve's tangents a third of its chord,
// so that the parameter runs at an even speed and lengths are exact), a locomotive and wagons as boxes with bodies
// that float (no gravity), and sound sources whose rings a test counts.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/splines/spline_container.hpp"
#include "tests/support/engine_fixture.hpp"
#include "world/sc_train_controller.hpp"
#include "world/sc_train_station.hpp"

namespace kvtest {

class TrainTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine::Physics::Install();
        engine::Physics::Reset();
        engine::AudioSystem::Install(engine::AudioOutput::Null);
        engine::Random::InitState(11);
    }

    void TearDown() override
    {
        EngineTest::TearDown();
        engine::Physics::Reset();
    }

    // a track through the corners in order, every curve straight
    static engine::SplineContainer* Track(const std::vector<engine::Vector3>& corners, bool closed)
    {
        engine::Spline spline;
        spline.closed = closed;
        const std::size_t n = corners.size();
        for (std::size_t i = 0; i < n; ++i) {
            const engine::Vector3& here = corners[i];
            const engine::Vector3& previous = corners[(i + n - 1) % n];
            const engine::Vector3& next = corners[(i + 1) % n];
            const bool first = i == 0 && !closed;
            const bool last = i + 1 == n && !closed;
            spline.knots.emplace_back(here, first ? engine::Vector3::zero : (previous - here) / 3.0f,
                                      last ? engine::Vector3::zero : (next - here) / 3.0f);
        }
        auto* container = engine::Object::Create("Track")->AddComponent<engine::SplineContainer>();
        container->splines.push_back(spline);
        return container;
    }

    // a square loop of the given side on the ground, starting at the origin and running along +x first
    static engine::SplineContainer* SquareLoop(float side)
    {
        return Track({{0, 0, 0}, {side, 0, 0}, {side, 0, side}, {0, 0, side}}, true);
    }

    static engine::Object* Car(const std::string& name)
    {
        engine::Object* object = engine::Object::Create(name);
        object->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 6});
        auto* body = object->AddComponent<engine::Rigidbody>();
        body->SetMass(1000);
        body->SetUseGravity(false);
        body->SetMaxAngularVelocity(50);
        return object;
    }

    // a train of `cars` on the track: the controller on the locomotive, which comes first
    static TQ::SC_Train_Controller* Train(engine::SplineContainer* track, int cars)
    {
        engine::Object* locomotive = Car("Locomotive");
        auto* train = locomotive->AddComponent<TQ::SC_Train_Controller>();
        train->splineContainer = track;
        for (int i = 0; i < cars; ++i) {
            TQ::SC_Train_Controller::Wagon wagon;
            wagon.transform = i == 0 ? locomotive : Car("Wagon " + std::to_string(i));
            train->wagons.push_back(wagon);
        }
        return train;
    }

    static TQ::SC_Train_Station* Station(const engine::Vector3& position, int probability, float stop_time)
    {
        engine::Object* object = engine::Object::Create("Station");
        object->transform.SetPosition(position);
        auto* station = object->AddComponent<TQ::SC_Train_Station>();
        station->stop_probability = probability;
        station->stop_time = stop_time;
        return station;
    }

    // a sound source with a long clip; Rang tells whether it started since the last look
    static engine::AudioSource* Source(engine::Object& on, const std::string& name)
    {
        auto* source = engine::Object::Create(name)->AddComponent<engine::AudioSource>();
        source->GetObject().transform.SetParent(&on.transform, false);
        source->play_on_awake = false;
        source->SetClip(engine::AudioClip::Create(name, 44100 * 10, 1, 44100));
        return source;
    }

    static bool Rang(engine::AudioSource* source)
    {
        if (!source->IsPlaying()) {
            return false;
        }
        source->Stop();
        return true;
    }
};

} // namespace kvtest
