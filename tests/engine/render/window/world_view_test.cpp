// The sample world as a player sees it from the main camera of SC_World_Map_01: the game itself draws the frame in a
// window, and the test finds where known objects of the scene (the saloon, a man) project with the camera's own
// pose and lens, read from the scene file.

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "engine/assets/resources.hpp"
#include "engine/data/json.hpp"
#include "engine/render/camera.hpp"
#include "tests/engine/render/window/window_fixture.hpp"

namespace kvtest {
namespace {

using engine::Color;
using engine::Json;
using engine::Vector3;

Vector3 ReadVector(const Json& json)
{
    return {json.value("x", 0.0f), json.value("y", 0.0f), json.value("z", 0.0f)};
}

const Json* FindObject(const Json& scene, const std::string& name)
{
    for (const Json& o : scene["objects"]) {
        if (o.value("name", "") == name) {
            return &o;
        }
    }
    return nullptr;
}

const Json* FindComponent(const Json& object, const std::string& type)
{
    for (const Json& c : object["components"]) {
        if (c.value("type", "") == type) {
            return &c;
        }
    }
    return nullptr;
}

// An object standing where a scene object stands (a root of the World tree's groups, which sit at the origin).
engine::Object* PlaceLike(const Json& object)
{
    engine::Object* o = engine::Object::Create(object.value("name", ""));
    o->transform.SetPosition(ReadVector(object["position"]));
    if (object.contains("rotation")) {
        o->transform.SetRotation(engine::Quaternion::Euler(ReadVector(object["rotation"])));
    }
    return o;
}

// An object standing where a scene object stands through its parents (local poses composed up to the root).
engine::Object* PlaceThrough(const Json& scene, const Json& object)
{
    std::map<int, const Json*> by_id;
    for (const Json& o : scene["objects"]) {
        by_id[o.value("id", 0)] = &o;
    }
    engine::Object* placed = nullptr;
    engine::Object* child = nullptr;
    for (const Json* o = &object; o != nullptr;) {
        engine::Object* parent = PlaceLike(*o);
        if (placed == nullptr) {
            placed = parent;
        } else {
            child->transform.SetParent(&parent->transform, false);
        }
        child = parent;
        const auto up = by_id.find(o->value("parent", 0));
        o = up != by_id.end() && up->first != 0 ? up->second : nullptr;
    }
    return placed;
}

// A copy of the content folder (its folders linked, its scenes copied) whose world scene spawns nobody.
std::filesystem::path ContentWithoutSpawn(const Json& world)
{
    const std::filesystem::path root = engine::Resources::ContentRoot();
    const std::filesystem::path copy = TempFile("world_view-content");
    std::filesystem::remove_all(copy);
    std::filesystem::create_directories(copy / "Scenes");
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        if (entry.path().filename() != "Scenes") {
            std::filesystem::create_directory_symlink(std::filesystem::absolute(entry.path()),
                                                      copy / entry.path().filename());
        }
    }
    for (const auto& entry : std::filesystem::directory_iterator(root / "Scenes")) {
        std::filesystem::copy_file(entry.path(), copy / "Scenes" / entry.path().filename());
    }
    Json quiet = world;
    for (Json& o : quiet["objects"]) {
        for (Json& c : o["components"]) {
            if (c.value("type", "") == "Player") {
                c["fields"]["spawn_player"] = false;
            }
        }
    }
    std::ofstream(copy / "Scenes" / "SC_World_Map_01.json") << engine::DumpJson(quiet, 4);
    return copy;
}

// the mean colour of the pixels around a point (a square of 2 * half + 1 a side)
Color MeanAround(const Picture& shot, const Vector3& p, int half)
{
    Color sum(0, 0, 0, 0);
    int n = 0;
    for (int dy = -half; dy <= half; ++dy) {
        for (int dx = -half; dx <= half; ++dx) {
            const Color c = shot.At(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
            sum.r += c.r;
            sum.g += c.g;
            sum.b += c.b;
            ++n;
        }
    }
    return {sum.r / n, sum.g / n, sum.b / n, 1.0f};
}

// the saloon's red boards, lit or in shade
bool RedBoards(const Color& c)
{
    return c.r > 0.3f && c.r > 1.7f * c.g && c.r > 1.9f * c.b;
}

// a man's face, lit or under his hat's brim: warm, with less green than the dusty ground has
bool Skin(const Color& c)
{
    return c.r > 0.33f && c.r > c.g && c.g > c.b && c.r - c.b > 0.15f && c.g > 0.6f * c.r && c.g < 0.8f * c.r;
}

int SkinAround(const Picture& shot, const Vector3& p, int half)
{
    int n = 0;
    for (int dy = -half; dy <= half; ++dy) {
        for (int dx = -half; dx <= half; ++dx) {
            n += Skin(shot.At(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy)) ? 1 : 0;
        }
    }
    return n;
}

class GlWindow_SampleWorld : public EngineTest
{
};

TEST_F(GlWindow_SampleWorld, The_main_camera_shows_sky_ground_the_saloon_and_a_man_standing_in_the_town)
{
    if (!HasDisplay()) {
        GTEST_SKIP() << "no display";
    }
    Json scene;
    std::string error;
    const auto scene_file = engine::Resources::ContentRoot() / "Scenes" / "SC_World_Map_01.json";
    ASSERT_TRUE(engine::ReadJsonFile(scene_file, scene, &error)) << error;
    const Json* eye = nullptr;
    for (const Json& o : scene["objects"]) {
        if (o.value("tag", "") == "MainCamera") {
            eye = &o;
        }
    }
    const Json* saloon = FindObject(scene, "Saloon");
    const Json* man = FindObject(scene, "Townsman");
    ASSERT_TRUE(eye != nullptr && saloon != nullptr && man != nullptr) << "the world's camera, saloon and townsman";

    const std::filesystem::path png = TempFile("world_view.png");
    const std::filesystem::path data = TempFile("world_view-data");
    std::filesystem::remove(png);
    const std::filesystem::path content = ContentWithoutSpawn(scene);
    const std::string command = "KOLVANE_CONTENT='" + content.string() + "' " + std::string(KOLVANE_EXE) +
                                " --scene SC_World_Map_01 --frames 40 --screenshot '" + png.string() + "' --data '" +
                                data.string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    const Picture shot = Picture::Load(png);
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);

    // the same camera, to find where things project
    engine::Screen::SetSize(shot.width, shot.height);
    engine::Object* camera_object = PlaceThrough(scene, *eye);
    auto* camera = camera_object->AddComponent<engine::Camera>();
    const Json& lens = (*FindComponent(*eye, "Camera"))["fields"];
    camera->field_of_view = lens.value("field_of_view", 60.0f);
    camera->near_clip_plane = lens.value("near_clip_plane", 0.3f);
    camera->far_clip_plane = lens.value("far_clip_plane", 1000.0f);

    // the sky's blue over the town, the ground's textures under it
    const Color top = MeanAround(shot, Vector3(640.0f, 700.0f, 0.0f), 15);
    EXPECT_GT(top.b, top.r + 0.15f) << "the sky at the top of the frame";
    EXPECT_GT(top.b, 0.5f);
    int earthy = 0;
    float low = 1.0f;
    float high = 0.0f;
    for (int x = 20; x < shot.width; x += 40) {
        const Color c = shot.At(x, 15);
        earthy += c.r > c.b + 0.08f ? 1 : 0;
        const float luma = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
        low = std::min(low, luma);
        high = std::max(high, luma);
    }
    EXPECT_GE(earthy, 28) << "the ground is dusty earth along the bottom of the frame";
    EXPECT_GT(high - low, 0.05f) << "and textured, not one flat colour";

    // the saloon: its side wall towards the camera (its front has the porch and the balcony), taken from its
    // largest box collider, which fits the walls; points inset from the corners of the wall's front half (the hotel
    // hides the back half)
    Vector3 center;
    Vector3 size;
    for (const Json& c : (*saloon)["components"]) {
        if (c.value("type", "") == "BoxCollider") {
            const Vector3 s = ReadVector(c["fields"]["size"]);
            if (s.x * s.y * s.z > size.x * size.y * size.z) {
                size = s;
                center = ReadVector(c["fields"]["center"]);
            }
        }
    }
    ASSERT_GT(size.y, 3.0f) << "the saloon's walls have a box collider";
    engine::Object* walls = PlaceLike(*saloon);
    const Vector3 to_camera = camera_object->transform.Position() - walls->transform.Position();
    const float side =
        Vector3::Dot(walls->transform.TransformDirection(Vector3::right), to_camera) > 0.0f ? 1.0f : -1.0f;
    int corners_on_walls = 0;
    for (const float u : {0.12f, 0.38f}) {
        for (const float v : {-0.4f, 0.25f}) {
            const Vector3 local(center.x + side * size.x / 2, center.y + v * size.y, center.z + u * size.z);
            const Vector3 screen = camera->WorldToScreenPoint(walls->transform.TransformPoint(local));
            ASSERT_GT(screen.z, 0.0f);
            const Color c = MeanAround(shot, screen, 2);
            corners_on_walls += RedBoards(c) ? 1 : 0;
            EXPECT_TRUE(RedBoards(c)) << "the saloon's wall at (" << screen.x << ", " << screen.y << ") is (" << c.r
                                      << ", " << c.g << ", " << c.b << ")";
        }
    }
    EXPECT_EQ(corners_on_walls, 4);

    // the townsman before the hotel: his face, a man's height above his feet, and beside it the hotel's wall
    const Vector3 feet = ReadVector((*man)["position"]);
    const Vector3 face = camera->WorldToScreenPoint(feet + Vector3(0.0f, 1.62f, 0.0f));
    const int on_face = SkinAround(shot, face, 7);
    EXPECT_GE(on_face, 20) << "a man's face where his head projects, at (" << face.x << ", " << face.y << ")";
    for (const float dx : {-30.0f, 30.0f}) {
        EXPECT_LT(2 * SkinAround(shot, face + Vector3(dx, 0.0f, 0.0f), 7), on_face) << "only where his head is";
    }

    EXPECT_LT(shot.LargestColorShare(), 0.5) << "no single colour covers half the frame";
}

} // namespace
} // namespace kvtest
