#!/usr/bin/env python3
"""The window manager of the world scene and its window templates.

What it writes (under the content folder, content/ of this repository unless given):
  Scenes/SC_World_Map_01.json          "Windows": a screen canvas over the HUD with the manager (Windows), its table of
                                       a row per window value 0-16, the parent of the window objects, the input
                                       blocker, the two back buttons and the warning strips 0 (resting) and 1 (the
                                       one every caller uses); ids 25000-25999
  Resources/Prefabs/Windows/Windows.json   the same layer as a template (the tests build it on its own)
  Resources/Prefabs/Windows/<Name>.json    the window templates the table names

Layout: canvas units of a 1920x1080 reference screen, like the HUD (gen_hud.py). Texts the player reads are lines of
the language files (blocks "buttons", "use", "other", "interface"), filled by SC_UI_Language_Element, so a change of
language changes them at once.

Run after gen_player.py (which puts the HUD into the world scene):
    python3 scripts/content/gen_windows.py [path/to/content]
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import gen_hud  # noqa: E402  the HUD's builder and sprite names, so windows look like the HUD

from gen_hud import Builder, call, col, v2  # noqa: E402

ID_FIRST, ID_LAST = 25000, 25999
WINDOW_COUNT = 17
TEMPLATES = 'Prefabs/Windows/'

# the window values (Windows::EnumWindow)
NONE, MENU, INVENTORY, WEAPON, USE, CHARACTER, MAP, SPAWN, BARBERSHOP, NECESSARY, WASTED, SETTINGS, WORK, PLAYERS, \
    SPECTATOR = range(15)
# Windows::EnumButtonBackPosition and Windows::ClassWindow::EnumBWE
BACK_NONE, BACK_TOP_RIGHT, BACK_TOP_LEFT = 0, 1, 2
BW_OFF, BW_ON, BW_CURRENT = 0, 1, 2

WHITE = gen_hud.WHITE
TEXT = gen_hud.TEXT
PANEL = col(0.12, 0.09, 0.07, 0.92)
BAND = col(0.35, 0.04, 0.03, 0.78)
WARNING = col(0.55, 0.12, 0.08, 0.92)
GOLD = col(0.95, 0.75, 0.2)
BUTTON = col(0.42, 0.3, 0.18, 1)

# localisation lines the windows show (block, line)
LOC_RESPAWN = ("buttons", 8)
LOC_WASTED = ("interface", 19)
LOC_MENU = ("interface", 20)
LOC_MAIN_MENU = ("buttons", 10)


def row(name, template=None, back=BACK_NONE, block=False, pause=False, grey=BW_ON, alpha=0.3, fps=60):
    return {"name": name, "window": TEMPLATES + template if template else "", "button_back": back,
            "block_input": block, "pause": pause, "black_white_effect": grey, "input_alpha": alpha, "FPS": fps}


def table():
    rows = [row(i) for i in range(WINDOW_COUNT)]
    # no window: the HUD at full alpha, no grey (a grey left by the player's death clears on closing), no pause
    rows[NONE] = row(NONE, grey=BW_OFF, alpha=1.0)
    # after the player's death offline: the grey fading in stays, the HUD is hidden, time goes on (the fade runs on it)
    rows[WASTED] = row(WASTED, "Wasted", block=True, grey=BW_CURRENT, alpha=0.0)
    # the online spectator keeps the grey too; its window comes later
    rows[SPECTATOR] = row(SPECTATOR, grey=BW_CURRENT, alpha=0.0)
    # the character window's stage hides the HUD
    rows[CHARACTER] = row(CHARACTER, alpha=0.0)
    return rows


def localised(b, text_id, block_line, fallback):
    """Fills the text from a line of the language files, again on every enabling and on every change of language."""
    block, line = block_line
    b.comp(owner_of(b, text_id), "SC_UI_Language_Element", {
        "type": 1, "elements": [{"text": text_id, "language_texts": [{"text": fallback,
                                                                      "text_loc": {"block": block, "line": line}}],
                                 "first_letter_color": {"activate": False, "color": WHITE}}]})


def owner_of(b, component_id):
    for o in b.objects:
        if any(c["id"] == component_id for c in o["components"]):
            return o["id"]
    raise KeyError(component_id)


def button(b, name, parent, anchor, pos, size, caption, on_click, colour=BUTTON, font=34):
    """A plain button: a panel, a caption from the language files and its click calls."""
    oid, rid = b.rect(name, parent, anchor, anchor, pos, size)
    image = b.image(oid, "Panel", colour, raycast=True)
    b.comp(oid, "Button", {"interactable": True, "target_graphic": image, "on_click": on_click})
    label, _ = b.stretch("Caption", oid)
    text = b.text(label, caption[2], font)
    localised(b, text, caption[:2], caption[2])
    return oid, rid


def build_layer(b, parent=0):
    """The manager's canvas and everything the manager references; returns the root's id."""
    root, _ = b.stretch("Windows", parent)
    b.comp(root, "Canvas", {"render_mode": 0, "sort_order": 20})
    b.comp(root, "CanvasScaler", {"ui_scale_mode": 1, "reference_resolution": v2(1920, 1080),
                                  "screen_match_mode": 0, "match_width_or_height": 0.5})
    manager = b.take()  # the Windows component, filled in at the end

    # under the windows: the blocker that keeps touches off the HUD while a window asks for it
    elements, elements_rect = b.stretch("Elements", root)
    blocker, blocker_rect = b.stretch("Input Blocker", elements, active=False)
    b.image(blocker, color=col(0, 0, 0, 0.25), raycast=True)
    container, container_rect = b.stretch("Container", root)

    # the back buttons over the windows: index 1 top right, 2 top left
    backs = [None]
    for name, anchor, x in (("Back Top Right", (1, 1), -90), ("Back Top Left", (0, 1), 90)):
        oid, rid = b.rect(name, root, anchor, anchor, (x, -90), (120, 120), active=False)
        image = b.image(oid, "Button", raycast=True)
        sym, _ = b.rect("Symbol", oid, (0.5, 0.5), (0.5, 0.5), (0, 0), (70, 70))
        b.image(sym, "Hit_Cross")
        b.comp(oid, "SC_UI_Button_Back")
        b.comp(oid, "Button", {"interactable": True, "target_graphic": image,
                               "on_click": [call(oid, "SC_UI_Button_Back", "Back")]})
        backs.append(rid)

    # the warning strips at the top centre, on top of everything: 0 rests (no text), 1 shows the warnings
    strips_root, strips_rect = b.stretch("Warnings", root)
    strips = []
    for index in (0, 1):
        strip, _ = b.rect("Warning %d" % index, strips_root, (0.5, 1), (0.5, 1), (0, -200), (900, 90),
                          active=False)
        if index == 1:
            b.image(strip, "Panel", WARNING)
        label, _ = b.stretch("Text", strip)
        text = b.text(label, "", 36, WHITE, enabled=False)
        strips.append(b.comp(strip, "SC_UI_Warning", {"text_warning": text}))

    fields = {"data": {"windows": table()},
              "window_elements": {"block_input": blocker_rect, "button_back": backs},
              "warnings": strips,
              "containers": {"windows": container_rect, "elements": elements_rect, "warnings": strips_rect},
              "settings": {"color_first_letter": GOLD},
              "warning_time": 3}
    for o in b.objects:
        if o["id"] == root:
            o["components"].append({"type": "Windows", "id": manager, "enabled": True, "fields": fields})
    return root


def window_root(b, name, kind, fields=None):
    root, _ = b.stretch(name, 0)
    b.comp(root, kind, fields or {})
    return root


def build_wasted(b):
    """The window after the player's death offline: a dark red band with the caption and the respawn button."""
    root = window_root(b, "Wasted", "SC_Window_Custom")
    band, _ = b.rect("Band", root, (0, 0.5), (1, 0.5), (0, 40), (0, 260))
    b.image(band, "Panel", BAND)
    caption, _ = b.rect("Caption", band, (0, 0.5), (1, 1), (0, 0), (0, 0))
    text = b.text(caption, "You are dead", 96, col(0.95, 0.85, 0.75))
    localised(b, text, LOC_WASTED, "You are dead")
    button(b, "Respawn", root, (0.5, 0.5), (0, -60), (360, 90), LOC_RESPAWN + ("Respawn",),
           [call(root, "SC_Window_Custom", "VoidRespawnPlayer")])
    return root


WINDOWS = [("Wasted", build_wasted)]


def save(path, objects):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump({"objects": objects}, f, indent=1)
        f.write("\n")


def parents_of(objects):
    return {o["id"]: o.get("parent", 0) for o in objects}


def root_of(o, parents):
    i = o["id"]
    for _ in range(64):
        p = parents.get(i, 0)
        if p == 0:
            return i
        i = p
    return i


def world_scene(content):
    path = os.path.join(content, "Scenes", "SC_World_Map_01.json")
    with open(path) as f:
        scene = json.load(f)
    objects = scene["objects"]
    parents = parents_of(objects)
    ours = {root_of(o, parents) for o in objects if ID_FIRST <= o["id"] <= ID_LAST}
    kept = [o for o in objects if root_of(o, parents) not in ours]
    b = Builder(ID_FIRST)
    build_layer(b)
    if b.next - 1 > ID_LAST:
        sys.exit("gen_windows: the id block is full")
    scene["objects"] = kept + b.objects
    with open(path, "w") as f:
        json.dump(scene, f, indent=4)
        f.write("\n")


def main(argv):
    content = argv[0] if argv else os.path.join(HERE, "..", "..", "content")
    prefabs = os.path.join(content, "Resources", TEMPLATES)
    layer = Builder()
    build_layer(layer)
    save(os.path.join(prefabs, "Windows.json"), layer.objects)
    for name, build in WINDOWS:
        b = Builder()
        build(b)
        save(os.path.join(prefabs, name + ".json"), b.objects)
    world_scene(content)
    print("windows ok: the window layer in the world scene and %d window templates" % len(WINDOWS))


if __name__ == "__main__":
    main(sys.argv[1:])
