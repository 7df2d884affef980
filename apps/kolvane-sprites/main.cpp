// kolvane-sprites: draws the touch HUD's sprites (joystick, buttons and their symbols, bars, hit cross) and the
// catalogue's icons (one per weapon, the general money icon) as PNG files into content/Resources/. The pictures are
// committed data: the game never runs this tool. Every picture is white on transparent (the HUD tints it) and is
// drawn from shapes at 4x4 samples a pixel, so running it again writes the same bytes.
//
//     kolvane-sprites [resource folder]   (default: $KOLVANE_CONTENT/Resources, else content/Resources)
//     kolvane-sprites --help

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "apps/common/folder_tool_args.hpp"

namespace {

constexpr const char* kUsage =
    "usage: kolvane-sprites [resource folder]\n"
    "  Draws the HUD's sprites into <folder>/Sprites/HUD and the catalogue's icons into <folder>/Icons.\n"
    "  The folder defaults to $KOLVANE_CONTENT/Resources, else content/Resources.\n"
    "  --help   shows this text\n";

constexpr double kPi = 3.14159265358979323846;
constexpr int kSamples = 4;

// A shape: the part of the unit square (x right, y down, 0..1) it covers, as a test of one point.
using Shape = std::function<bool(double x, double y)>;

Shape Circle(double cx, double cy, double r)
{
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Shape Ring(double cx, double cy, double r_outer, double r_inner)
{
    return [=](double x, double y) {
        const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d <= r_outer * r_outer && d >= r_inner * r_inner;
    };
}

// a ring's part between two angles (degrees, 0 to the right, growing clockwise on screen)
Shape Arc(double cx, double cy, double r_outer, double r_inner, double from, double to)
{
    const Shape ring = Ring(cx, cy, r_outer, r_inner);
    return [=](double x, double y) {
        if (!ring(x, y)) {
            return false;
        }
        double a = std::atan2(y - cy, x - cx) * 180.0 / kPi;
        if (a < 0) {
            a += 360.0;
        }
        return from <= to ? (a >= from && a <= to) : (a >= from || a <= to);
    };
}

Shape Box(double x0, double y0, double x1, double y1, double radius = 0)
{
    return [=](double x, double y) {
        if (x < x0 || x > x1 || y < y0 || y > y1) {
            return false;
        }
        const double qx = std::max({x0 + radius - x, 0.0, x - (x1 - radius)});
        const double qy = std::max({y0 + radius - y, 0.0, y - (y1 - radius)});
        return qx * qx + qy * qy <= radius * radius;
    };
}

// a thick line with round ends
Shape Line(double ax, double ay, double bx, double by, double half_width)
{
    return [=](double x, double y) {
        const double dx = bx - ax;
        const double dy = by - ay;
        const double len2 = dx * dx + dy * dy;
        const double t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0.0;
        const double px = ax + t * dx - x;
        const double py = ay + t * dy - y;
        return px * px + py * py <= half_width * half_width;
    };
}

Shape Polygon(std::vector<std::pair<double, double>> points)
{
    return [points = std::move(points)](double x, double y) {
        bool inside = false;
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const auto [xi, yi] = points[i];
            const auto [xj, yj] = points[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) {
                inside = !inside;
            }
        }
        return inside;
    };
}

Shape Union(std::vector<Shape> shapes)
{
    return [shapes = std::move(shapes)](double x, double y) {
        return std::any_of(shapes.begin(), shapes.end(), [&](const Shape& s) { return s(x, y); });
    };
}

Shape Minus(Shape a, Shape b)
{
    return [=](double x, double y) { return a(x, y) && !b(x, y); };
}

// A layer: a shape at an opacity; later layers cover earlier ones.
struct Layer
{
    Shape shape;
    double alpha = 1.0;
};

struct Picture
{
    std::string path;
    int width = 128;
    int height = 128;
    std::vector<Layer> layers;
    // the colour of its ink: white for the sprites the HUD tints, a colour of its own for those it shows as drawn
    std::array<std::uint8_t, 3> rgb = {255, 255, 255};
};

bool Write(const std::filesystem::path& file, const Picture& picture)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(picture.width * picture.height * 4), 255);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        std::copy(picture.rgb.begin(), picture.rgb.end(), pixels.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (int py = 0; py < picture.height; ++py) {
        for (int px = 0; px < picture.width; ++px) {
            double alpha = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // shapes of wide pictures are laid out in a unit-high strip: x runs to the aspect ratio
                    const double x = (px + (sx + 0.5) / kSamples) / picture.height;
                    const double y = (py + (sy + 0.5) / kSamples) / picture.height;
                    double a = 0;
                    for (const Layer& layer : picture.layers) {
                        if (layer.shape(x, y)) {
                            a = layer.alpha;
                        }
                    }
                    alpha += a;
                }
            }
            alpha /= kSamples * kSamples;
            pixels[static_cast<std::size_t>((py * picture.width + px) * 4 + 3)] =
                static_cast<std::uint8_t>(std::lround(alpha * 255.0));
        }
    }
    return stbi_write_png(file.string().c_str(), picture.width, picture.height, 4, pixels.data(), picture.width * 4) !=
           0;
}

Layer Solid(Shape shape)
{
    return {std::move(shape), 1.0};
}

// the round button: a faint disc under a bright rim
std::vector<Layer> ButtonBase()
{
    return {{Circle(0.5, 0.5, 0.48), 0.35}, Solid(Ring(0.5, 0.5, 0.48, 0.43))};
}

// A weapon's silhouette in a 2:1 strip (x 0..2, y 0..1), muzzle to the right.
Shape Revolver(double barrel)
{
    return Union({Box(0.55, 0.3, 0.75 + barrel, 0.42, 0.02), Circle(0.68, 0.45, 0.13),
                  Polygon({{0.5, 0.35}, {0.62, 0.4}, {0.55, 0.88}, {0.35, 0.85}}), Ring(0.72, 0.62, 0.1, 0.06)});
}

std::vector<Picture> HudSprites()
{
    const std::string dir = "Sprites/HUD/";
    std::vector<Picture> out;
    auto add = [&](const std::string& name, std::vector<Layer> layers, int w = 128, int h = 128) {
        out.push_back({dir + name + ".png", w, h, std::move(layers)});
    };
    add("Button", ButtonBase());
    add("Disc", {Solid(Circle(0.5, 0.5, 0.48))});
    add("Joystick_Base", {{Circle(0.5, 0.5, 0.48), 0.2}, Solid(Ring(0.5, 0.5, 0.48, 0.45))});
    add("Joystick_Knob", {{Circle(0.5, 0.5, 0.46), 0.7}, Solid(Ring(0.5, 0.5, 0.46, 0.40))});
    add("Panel", {Solid(Box(0.02, 0.02, 0.98, 0.98, 0.12))});
    // 4:1, so x runs to 4
    add("Bar", {Solid(Box(0.0, 0.15, 4.0, 0.85, 0.35))}, 128, 32);
    // the stat bars keep their colour under the white tint of a man without a boost; a boost tints them further
    out.push_back({dir + "Bar_Health.png", 128, 32, {Solid(Box(0.0, 0.15, 4.0, 0.85, 0.35))}, {217, 51, 38}});
    out.push_back({dir + "Bar_Stamina.png", 128, 32, {Solid(Box(0.0, 0.15, 4.0, 0.85, 0.35))}, {242, 191, 51}});
    add("Run",
        {Solid(Union({Polygon({{0.2, 0.25}, {0.45, 0.5}, {0.2, 0.75}, {0.3, 0.75}, {0.55, 0.5}, {0.3, 0.25}}),
                      Polygon({{0.45, 0.25}, {0.7, 0.5}, {0.45, 0.75}, {0.55, 0.75}, {0.8, 0.5}, {0.55, 0.25}})}))});
    add("Jump", {Solid(Union({Polygon(
                    {{0.5, 0.18}, {0.8, 0.5}, {0.6, 0.5}, {0.6, 0.82}, {0.4, 0.82}, {0.4, 0.5}, {0.2, 0.5}})}))});
    add("Reload",
        {Solid(Union({Arc(0.5, 0.5, 0.32, 0.22, 330, 240), Polygon({{0.38, 0.06}, {0.6, 0.22}, {0.36, 0.36}})}))});
    add("Camera", {Solid(Minus(Union({Box(0.15, 0.32, 0.85, 0.78, 0.06), Box(0.35, 0.22, 0.6, 0.34, 0.03)}),
                               Ring(0.5, 0.55, 0.16, 0.09)))});
    add("Zoom", {Solid(Union({Ring(0.5, 0.5, 0.3, 0.25), Line(0.5, 0.1, 0.5, 0.3, 0.03), Line(0.5, 0.7, 0.5, 0.9, 0.03),
                              Line(0.1, 0.5, 0.3, 0.5, 0.03), Line(0.7, 0.5, 0.9, 0.5, 0.03)}))});
    add("Fire", {{Circle(0.5, 0.5, 0.48), 0.25},
                 Solid(Union({Ring(0.5, 0.5, 0.48, 0.43), Ring(0.5, 0.5, 0.22, 0.17), Circle(0.5, 0.5, 0.06)}))});
    add("Inventory", {Solid(Union({Box(0.2, 0.38, 0.8, 0.85, 0.08), Arc(0.5, 0.38, 0.2, 0.13, 180, 360)}))});
    // three bars: the menu window's button
    add("Menu", {Solid(Union({Box(0.2, 0.24, 0.8, 0.34, 0.04), Box(0.2, 0.45, 0.8, 0.55, 0.04),
                              Box(0.2, 0.66, 0.8, 0.76, 0.04)}))});
    add("Chat", {Solid(Union({Box(0.12, 0.2, 0.88, 0.65, 0.1), Polygon({{0.28, 0.6}, {0.45, 0.6}, {0.25, 0.85}})}))});
    add("Players", {Solid(Union({Circle(0.37, 0.33, 0.12), Box(0.17, 0.5, 0.57, 0.82, 0.1), Circle(0.66, 0.36, 0.1),
                                 Box(0.5, 0.52, 0.84, 0.8, 0.09)}))});
    add("Horse_Call", {Solid(Union({Arc(0.5, 0.45, 0.32, 0.2, 150, 30), Line(0.23, 0.6, 0.25, 0.85, 0.06),
                                    Line(0.77, 0.6, 0.75, 0.85, 0.06)}))});
    add("Horse_Heal", {Solid(Union({Box(0.4, 0.15, 0.6, 0.85, 0.04), Box(0.15, 0.4, 0.85, 0.6, 0.04)}))});
    add("Use", {Solid(Union({Ring(0.5, 0.5, 0.34, 0.27), Circle(0.5, 0.5, 0.13)}))});
    add("Health", {Solid(Union({Circle(0.35, 0.38, 0.18), Circle(0.65, 0.38, 0.18),
                                Polygon({{0.18, 0.45}, {0.82, 0.45}, {0.5, 0.85}})}))});
    add("Stamina",
        {Solid(Polygon({{0.58, 0.08}, {0.25, 0.55}, {0.47, 0.55}, {0.38, 0.92}, {0.75, 0.42}, {0.53, 0.42}}))});
    add("Speed", {Solid(Union({Line(0.25, 0.3, 0.45, 0.5, 0.06), Line(0.45, 0.5, 0.25, 0.7, 0.06),
                               Line(0.55, 0.3, 0.75, 0.5, 0.06), Line(0.75, 0.5, 0.55, 0.7, 0.06)}))});
    add("Hit_Cross", {Solid(Union({Line(0.15, 0.15, 0.38, 0.38, 0.04), Line(0.62, 0.62, 0.85, 0.85, 0.04),
                                   Line(0.85, 0.15, 0.62, 0.38, 0.04), Line(0.38, 0.62, 0.15, 0.85, 0.04)}))});
    // a five-pointed star: the wanted label
    std::vector<std::pair<double, double>> star;
    for (int i = 0; i < 10; ++i) {
        const double a = (-90.0 + i * 36.0) * kPi / 180.0;
        const double r = i % 2 == 0 ? 0.45 : 0.19;
        star.emplace_back(0.5 + r * std::cos(a), 0.53 + r * std::sin(a));
    }
    add("Wanted", {Solid(Polygon(star))});
    // the weapon button: a revolver in a 2:1 strip
    add("Weapon", {Solid(Revolver(0.45))}, 128, 64);
    return out;
}

Shape LongGun(double barrel_top, double stock_drop, bool twin, bool short_barrel)
{
    const double end = short_barrel ? 1.45 : 1.92;
    std::vector<Shape> parts{
        Box(0.7, barrel_top, end, barrel_top + 0.08, 0.02),
        Polygon({{0.08, 0.45 + stock_drop}, {0.75, barrel_top}, {0.8, 0.55}, {0.5, 0.58}, {0.12, 0.72 + stock_drop}}),
        Ring(0.82, 0.62, 0.08, 0.05)};
    if (twin) {
        parts.push_back(Box(0.7, barrel_top + 0.1, end, barrel_top + 0.18, 0.02));
    }
    return Union(std::move(parts));
}

std::vector<Picture> CatalogueIcons()
{
    std::vector<Picture> out;
    auto weapon = [&](int index, Shape shape) {
        char name[32];
        std::snprintf(name, sizeof(name), "Icons/Weapon_%02d.png", index);
        out.push_back({name, 128, 64, {Solid(std::move(shape))}});
    };
    // catalogue order: bare hands, three revolvers, carbine, two rifles, three shotguns, knife, hatchet, machete,
    // dynamite
    weapon(0, Union({Box(0.7, 0.3, 1.3, 0.75, 0.12), Box(0.62, 0.42, 0.8, 0.68, 0.08)}));
    weapon(1, Revolver(0.45));
    weapon(2, Revolver(0.6));
    weapon(3, Revolver(0.3));
    weapon(4, LongGun(0.38, 0.0, false, true));
    weapon(5, LongGun(0.36, 0.02, false, false));
    weapon(6, LongGun(0.34, 0.05, false, false));
    weapon(7, LongGun(0.3, 0.02, true, false));
    weapon(8, Union({LongGun(0.34, 0.04, false, false), Box(1.0, 0.46, 1.4, 0.54, 0.03)}));
    weapon(9, LongGun(0.32, 0.0, true, true));
    weapon(10,
           Union({Polygon({{0.9, 0.42}, {1.75, 0.4}, {1.55, 0.58}, {0.9, 0.58}}), Box(0.35, 0.44, 0.9, 0.56, 0.05)}));
    weapon(11, Union({Box(0.25, 0.46, 1.5, 0.56, 0.04), Polygon({{1.3, 0.2}, {1.6, 0.15}, {1.7, 0.6}, {1.35, 0.56}})}));
    weapon(12, Union({Polygon({{0.8, 0.4}, {1.8, 0.34}, {1.85, 0.45}, {1.6, 0.6}, {0.8, 0.6}}),
                      Box(0.3, 0.44, 0.8, 0.56, 0.05)}));
    weapon(13, Union({Box(0.6, 0.35, 1.4, 0.6, 0.05), Line(1.4, 0.47, 1.6, 0.3, 0.02), Circle(1.62, 0.28, 0.04)}));
    // general icon 1: a coin with a bar
    out.push_back(
        {"Icons/Money.png",
         64,
         64,
         {Solid(Minus(Circle(0.5, 0.5, 0.46), Ring(0.5, 0.5, 0.38, 0.33))), {Box(0.45, 0.22, 0.55, 0.78, 0.02), 0.0}}});
    return out;
}

std::filesystem::path DefaultFolder()
{
    if (const char* content = std::getenv("KOLVANE_CONTENT"); content != nullptr && *content != '\0') {
        return std::filesystem::path(content) / "Resources";
    }
    return "content/Resources";
}

} // namespace

int main(int argc, char** argv)
{
    std::filesystem::path folder = DefaultFolder();
    if (const auto code = kolvane_tools::ReadFolderArgs(argc, argv, "kolvane-sprites", kUsage, "resource folder", folder)) {
        return *code;
    }
    int written = 0;
    for (const auto& list : {HudSprites(), CatalogueIcons()}) {
        for (const Picture& picture : list) {
            const std::filesystem::path file = folder / picture.path;
            std::error_code ec;
            std::filesystem::create_directories(file.parent_path(), ec);
            if (ec || !Write(file, picture)) {
                std::cerr << "kolvane-sprites: cannot write " << file << "\n";
                return 1;
            }
            ++written;
        }
    }
    std::cout << "kolvane-sprites: wrote " << written << " pictures to " << folder.string() << "\n";
    return 0;
}
