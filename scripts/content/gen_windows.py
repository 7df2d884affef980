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
import math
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
PANEL = col(0.12, 0.09, 0.07, 1)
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
    # the online spectator keeps the grey too
    rows[SPECTATOR] = row(SPECTATOR, "Spectator", grey=BW_CURRENT, alpha=0.0)
    # the character window's stage hides the HUD
    rows[CHARACTER] = row(CHARACTER, "Character", alpha=0.0)
    # the spawn choice over the world map
    rows[SPAWN] = row(SPAWN, "Spawn", block=True, grey=BW_OFF, alpha=0.0)
    # the menu pauses the game offline and closes by its own Back button
    rows[MENU] = row(MENU, "Menu", block=True, pause=True)
    # the radial choice of a use option; the option runs once the window has closed
    rows[USE] = row(USE, "Use", back=BACK_TOP_RIGHT, block=True)
    # the inventory over the dimmed HUD, closed by the back button at the top right
    rows[INVENTORY] = row(INVENTORY, "Inventory", back=BACK_TOP_RIGHT, block=True)
    rows[SETTINGS] = row(SETTINGS, "Settings", back=BACK_TOP_RIGHT, block=True, pause=True)
    # the barbershop's camera faces the man: the HUD is hidden
    rows[BARBERSHOP] = row(BARBERSHOP, "Barbershop", back=BACK_TOP_RIGHT, block=True, grey=BW_OFF, alpha=0.0)
    rows[NECESSARY] = row(NECESSARY, "Necessary_Items", back=BACK_TOP_RIGHT, block=True)
    rows[PLAYERS] = row(PLAYERS, "Players", back=BACK_TOP_RIGHT, block=True)
    # the radial weapon choice; closing applies it
    rows[WEAPON] = row(WEAPON, "Weapon", back=BACK_TOP_RIGHT, block=True)
    # the world map fills the screen: the HUD is hidden
    rows[MAP] = row(MAP, "Map", back=BACK_TOP_RIGHT, block=True, grey=BW_OFF, alpha=0.0)
    # a job offer at the work office
    rows[WORK] = row(WORK, "Work", back=BACK_TOP_RIGHT, block=True)
    return rows


def localised(b, text_id, block_line, fallback):
    """Fills the text from a line of the language files, again on every enabling and on every change of language."""
    block, line = block_line
    b.comp(owner_of(b, text_id), "SC_UI_Language_Element", {
        "type": 1, "elements": [{"text": text_id, "language_texts": [{"text": fallback,
                                                                      "text_loc": {"block": block, "line": line}}],
                                 "first_letter_color": {"activate": False, "color": WHITE}}]})


def by_id(b):
    return {o["id"]: o for o in b.objects}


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
    band, _ = b.rect("Band", root, (0, 0.5), (1, 0.5), (0, 60), (0, 220))
    b.image(band, "Panel", BAND)
    caption, _ = b.rect("Caption", band, (0, 0), (1, 1), (0, 0), (0, 0))
    text = b.text(caption, "You are dead", 96, col(0.95, 0.85, 0.75))
    localised(b, text, LOC_WASTED, "You are dead")
    button(b, "Respawn", root, (0.5, 0.5), (0, -140), (360, 90), LOC_RESPAWN + ("Respawn",),
           [call(root, "SC_Window_Custom", "VoidRespawnPlayer")])
    return root


def panel_frame(b, name, parent, size, pos=(0, 0), anchor=(0.5, 0.5)):
    oid, rid = b.rect(name, parent, anchor, anchor, pos, size)
    b.image(oid, "Panel", PANEL, raycast=True)
    return oid, rid


def title(b, parent, caption, y=-50, size=(0, 70), font=44):
    oid, _ = b.rect("Heading", parent, (0, 1), (1, 1), (0, y), size)
    text = b.text(oid, caption[2], font, GOLD)
    localised(b, text, caption[:2], caption[2])
    return text


def label(b, name, parent, anchor_min, anchor_max, pos, size, text, font=28, colour=TEXT, alignment=3, pivot=(0.5, 0.5),
          enabled=True):
    oid, _ = b.rect(name, parent, anchor_min, anchor_max, pos, size, pivot=pivot)
    return b.text(oid, text, font, colour, alignment=alignment, enabled=enabled)


# the inventory cells and the attribute rows
CELL = 150
CELL_COLUMNS = 3


def build_cell(b, parent):
    """An item cell (inactive: the list's template): frame, icon, price, weight badge, swatch and selection mark."""
    cell, cell_rect = b.rect("Cell", parent, (0, 1), (0, 1), (0, 0), (CELL, CELL), active=False)
    frame = b.image(cell, "Panel", col(0.3, 0.22, 0.14, 1), raycast=True)
    button_id = b.comp(cell, "Button", {"interactable": True, "target_graphic": frame})
    mark_obj, _ = b.stretch("Select", cell)
    mark = b.comp(mark_obj, "Image", {"color": col(0.95, 0.75, 0.2, 0.35), "raycast_target": False,
                                      "sprite": gen_hud.SPRITES + "Panel"}, enabled=False)
    icon_obj, _ = b.rect("Icon", cell, (0.5, 0.5), (0.5, 0.5), (0, 8), (CELL - 40, CELL - 50))
    icon = b.comp(icon_obj, "Image", {"color": WHITE, "raycast_target": False, "preserve_aspect": True},
                  enabled=False)
    swatch_obj, _ = b.rect("Color", cell, (0, 1), (0, 1), (18, -18), (24, 24))
    swatch = b.comp(swatch_obj, "Image", {"color": WHITE, "raycast_target": False,
                                          "sprite": gen_hud.SPRITES + "Disc"}, enabled=False)
    name = label(b, "Name", cell, (0, 1), (1, 1), (0, -14), (-10, 26), "", 20, alignment=4, enabled=False)
    price = label(b, "Price", cell, (0, 0), (1, 0), (0, 18), (-16, 30), "", 24, col(0.55, 0.9, 0.45), alignment=3,
                  enabled=False)
    badge, _ = b.rect("Weight", cell, (1, 1), (1, 1), (-32, -20), (56, 30), active=False)
    b.image(badge, "Panel", col(0.08, 0.06, 0.05, 0.8))
    weight = label(b, "Text", badge, (0, 0), (1, 1), (0, 0), (0, 0), "", 20, alignment=4)
    b.comp(cell, "SC_UI_Inventory_Item", {"text_name": name, "text_price": price, "text_weight": weight,
                                          "image_icon": icon, "image_select": mark, "image_color": swatch,
                                          "button_select": button_id})
    return cell_rect


def build_attribute_rows(b, parent):
    """The attribute row templates by attribute type: 0 a bar, 1 a value, 2 a title alone."""
    rows = []
    for kind in ("Bar", "Value", "Title"):
        oid, rid = b.rect("Attribute " + kind, parent, (0, 1), (0, 1), (0, 0), (300, 40), active=False)
        name = label(b, "Name", oid, (0, 0), (0.55, 1), (0, 0), (0, 0), "", 24,
                     GOLD if kind == "Title" else TEXT)
        fields = {"name": name}
        if kind == "Bar":
            back, _ = b.rect("Bar", oid, (0.55, 0.25), (1, 0.75), (0, 0), (0, 0))
            b.image(back, "Bar", col(0.08, 0.06, 0.05, 0.8))
            fill_obj, _ = b.stretch("Fill", back)
            fill = b.image(fill_obj, "Bar", col(0.95, 0.75, 0.2), type=3, fill_method=0, fill_origin=0, fill_amount=0)
            fields["bar"] = b.comp(back, "SC_UI_Progress_Bar", {"image": fill})
        elif kind == "Value":
            fields["value"] = label(b, "Value", oid, (0.55, 0), (1, 1), (0, 0), (0, 0), "", 24, alignment=5)
        b.comp(oid, "SC_UI_Attribute", fields)
        rows.append(rid)
    return rows


def build_list(b, name, parent, anchor_min, anchor_max, pos, size, grid, header=None, pivot=(0.5, 0.5)):
    """A list: a scroll view whose content holds the elements, laid out by a grid or a column."""
    oid, rid = b.rect(name, parent, anchor_min, anchor_max, pos, size, pivot=pivot)
    viewport, viewport_rect = b.stretch("Viewport", oid)
    b.image(viewport, color=col(0, 0, 0, 0.01), raycast=True)
    b.comp(viewport, "Mask", {"show_mask_graphic": False})
    content, content_rect = b.rect("Content", viewport, (0, 1), (1, 1), (0, 0), (0, 0), pivot=(0, 1))
    if grid:
        b.comp(content, "GridLayoutGroup", {"cell_size": v2(CELL, CELL), "spacing": v2(12, 12), "constraint": 1,
                                            "constraint_count": CELL_COLUMNS,
                                            "padding": {"left": 6, "right": 6, "top": 6, "bottom": 6}})
    else:
        b.comp(content, "VerticalLayoutGroup", {"spacing": 6, "child_force_expand_width": True,
                                                "child_force_expand_height": False, "child_control_width": True})
    b.comp(content, "ContentSizeFitter", {"vertical_fit": 2})
    b.comp(oid, "ScrollRect", {"content": content_rect, "viewport": viewport_rect, "horizontal": False,
                               "vertical": True})
    return oid, content_rect


def build_inventory_panel(b, parent, index, with_action=True, window_kind="SC_Window_Inventory"):
    """One inventory panel: the header, the cells, the chosen item's name, attributes and weight line, and the action
    button bound to the window's ButtonInventory with the panel's index."""
    window_root_id = b.objects[0]["id"]
    panel, panel_rect = panel_frame(b, "Panel %d" % index, parent, (880, 800))
    header = label(b, "Header", panel, (0, 1), (1, 1), (0, -40), (-40, 60), "", 38, GOLD, alignment=4)
    cells_obj, cells_content = build_list(b, "Cells", panel, (0, 1), (0, 1), (30, -90), (CELL * CELL_COLUMNS + 36,
                                                                                          680), True, pivot=(0, 1))
    name = label(b, "Item Name", panel, (1, 1), (1, 1), (-20, -110), (300, 50), "", 32, alignment=4, pivot=(1, 0.5))
    attributes_obj, attributes_content = build_list(b, "Attributes", panel, (1, 1), (1, 1), (-20, -150), (300, 380),
                                                    False, pivot=(1, 1))
    weight_line, _ = b.rect("Weight Line", panel, (1, 1), (1, 1), (-20, -560), (300, 40), pivot=(1, 0.5))
    weight_title = label(b, "Title", weight_line, (0, 0), (0.5, 1), (0, 0), (0, 0), "Weight", 26)
    localised(b, weight_title, ("interface", 1), "Weight")
    weight = label(b, "Value", weight_line, (0.5, 0), (1, 1), (0, 0), (0, 0), "", 26, alignment=5)
    action, _ = b.rect("Action", panel, (1, 0), (1, 0), (-20, 40), (300, 84), pivot=(1, 0), active=with_action)
    action_image = b.image(action, "Panel", BUTTON, raycast=True)
    caption = label(b, "Caption", action, (0, 0), (1, 1), (0, 0), (0, 0), "", 34, alignment=4)
    action_button = b.take()
    b.comp(action, "Button", {"interactable": True, "target_graphic": action_image,
                              "on_click": [call(action, "SC_UI_Button", "Pressed")]})
    for o in b.objects:
        if o["id"] == action:
            o["components"].append({"type": "SC_UI_Button", "id": action_button, "enabled": True, "fields": {
                "text": caption, "click_event": [call(window_root_id, window_kind, "ButtonInventory",
                                                      {"int": index})] if with_action else []}})
    templates, _ = b.stretch("Templates", panel, active=True)
    cell = build_cell(b, templates)
    rows = build_attribute_rows(b, templates)
    b.comp(cells_obj, "SC_UI_List", {"header": header, "element": cell, "content": cells_content,
                                     "header_first_letter_color": {"activate": True, "color": GOLD}})
    cells_list = by_id(b)[cells_obj]["components"][-1]["id"]
    b.comp(attributes_obj, "SC_UI_List", {"element": rows[1], "elements_array": rows,
                                          "content": attributes_content})
    attributes_list = by_id(b)[attributes_obj]["components"][-1]["id"]
    return b.comp(panel, "SC_UI_Inventory", {"item_name": name, "weight": weight, "list": cells_list,
                                             "list_attributes": attributes_list, "button": action_button})


def build_inventory(b):
    """The inventory window: two panels side by side (the second shows only with a second list)."""
    root, _ = b.stretch("Inventory", 0)
    window = b.take()
    # a row that centres the panels it shows: one list stands in the middle, two stand side by side
    row_obj, _ = b.rect("Panels", root, (0, 0), (1, 1), (0, -20), (0, 0))
    b.comp(row_obj, "HorizontalLayoutGroup", {"spacing": 40, "child_alignment": 4, "child_force_expand_width": False,
                                              "child_force_expand_height": False})
    panels = [build_inventory_panel(b, row_obj, 0), build_inventory_panel(b, row_obj, 1)]
    for o in b.objects:
        if o["id"] == root:
            o["components"].append({"type": "SC_Window_Inventory", "id": window, "enabled": True,
                                    "fields": {"inventories": panels}})
    return root


def build_menu(b):
    """The menu window: Settings, Main Menu (saves and returns to the main menu) and Back."""
    root = window_root(b, "Menu", "SC_Window")
    panel, _ = panel_frame(b, "Panel", root, (620, 560))
    title(b, panel, LOC_MENU + ("Menu",))
    for i, (name, caption, method, argument) in enumerate((
            ("Settings", ("settings", 0, "Settings"), "OpenWindow", {"int": SETTINGS}),
            ("Main Menu", LOC_MAIN_MENU + ("Main menu",), "MainMenu", None),
            ("Back", ("buttons", 3, "Back"), "Back", None))):
        arguments = [argument] if argument else []
        button(b, name, panel, (0.5, 1), (0, -170 - 120 * i), (460, 96), caption,
               [call(root, "SC_Window", method, *arguments)])
    return root


LANGUAGE_NAMES = ["English", "Русский", "Español", "Português", "Français", "Bahasa Indonesia"]


# the options' rows: the title on the left, the control from TITLE_END on
TITLE_END = 0.46
TITLE_FONT = 28


def slider(b, name, parent, y, caption, low, high):
    row_obj, _ = b.rect(name, parent, (0, 1), (1, 1), (0, y), (-80, 70))
    text = label(b, "Title", row_obj, (0, 0), (TITLE_END, 1), (0, 0), (0, 0), caption[2], TITLE_FONT)
    localised(b, text, caption[:2], caption[2])
    track, _ = b.rect("Slider", row_obj, (TITLE_END + 0.02, 0.3), (0.86, 0.7), (0, 0), (0, 0))
    b.image(track, "Bar", col(0.08, 0.06, 0.05, 0.9), raycast=True)
    fill, fill_rect = b.rect("Fill", track, (0, 0), (0, 1), (0, 0), (0, 0))
    b.image(fill, "Bar", GOLD)
    handle, handle_rect = b.rect("Handle", track, (0, 0), (0, 1), (0, 0), (40, 16))
    b.image(handle, "Disc", col(1, 0.95, 0.85), raycast=True)
    slider_id = b.comp(track, "Slider", {"interactable": True, "fill_rect": fill_rect, "handle_rect": handle_rect,
                                         "min_value": low, "max_value": high, "whole_numbers": True, "value": low})
    value = label(b, "Value", row_obj, (0.88, 0), (1, 1), (0, 0), (0, 0), "", 30, alignment=5)
    b.comp(row_obj, "SC_UI_Slider", {"slider": slider_id, "text": value, "text_type": 0})
    return slider_id


def switch(b, name, parent, y, caption):
    row_obj, _ = b.rect(name, parent, (0, 1), (1, 1), (0, y), (-80, 70))
    text = label(b, "Title", row_obj, (0, 0), (TITLE_END, 1), (0, 0), (0, 0), caption[2], TITLE_FONT)
    localised(b, text, caption[:2], caption[2])
    body, _ = b.rect("Switch", row_obj, (TITLE_END + 0.02, 0.5), (TITLE_END + 0.02, 0.5), (60, 0), (120, 52))
    body_image = b.image(body, "Panel", col(0.5, 0.5, 0.5), raycast=True)
    b.comp(body, "Button", {"interactable": True, "target_graphic": body_image})
    knob, knob_rect = b.rect("Knob", body, (0, 0.5), (0, 0.5), (0, 0), (52, 52), pivot=(0, 0.5))
    b.image(knob, "Disc", col(1, 0.95, 0.85))
    return b.comp(body, "SC_UI_Switch", {"toggle": knob_rect, "color_images": [body_image], "color_on": GOLD,
                                         "color_off": col(0.45, 0.42, 0.4), "transformation_speed": 400})


def dropdown(b, name, parent, y, caption, options):
    row_obj, _ = b.rect(name, parent, (0, 1), (1, 1), (0, y), (-80, 70))
    text = label(b, "Title", row_obj, (0, 0), (TITLE_END, 1), (0, 0), (0, 0), caption[2], TITLE_FONT)
    localised(b, text, caption[:2], caption[2])
    box, _ = b.rect("Dropdown", row_obj, (TITLE_END + 0.02, 0.1), (0.86, 0.9), (0, 0), (0, 0))
    box_image = b.image(box, "Panel", BUTTON, raycast=True)
    shown = label(b, "Caption", box, (0, 0), (1, 1), (0, 0), (-24, 0), options[0], 30, alignment=4)
    return b.comp(box, "Dropdown", {"interactable": True, "target_graphic": box_image, "caption_text": shown,
                                    "options": [{"text": t} for t in options], "item_height": 56,
                                    "list_color": col(0.2, 0.15, 0.1, 0.97), "item_text_color": TEXT})


def build_settings(b):
    """The settings window: the language and frame-limit drop-downs (applied at once), the quality, resolution,
    sensitivity and volume sliders and the two switches (applied on closing)."""
    root, _ = b.stretch("Settings", 0)
    window = b.take()
    panel, _ = panel_frame(b, "Panel", root, (1200, 960))
    title(b, panel, ("settings", 0, "Settings"))
    fields = {
        "dropdown_language": dropdown(b, "Language", panel, -130, ("settings", 9, "Language"), LANGUAGE_NAMES),
        "slider_graphics": slider(b, "Graphics", panel, -220, ("settings", 1, "Graphics"), 0, 5),
        "slider_resolution": slider(b, "Resolution", panel, -310, ("settings", 2, "Resolution"), 50, 100),
        "slider_sensitivity": slider(b, "Sensitivity", panel, -400, ("settings", 5, "Sensitivity"), 10, 100),
        "slider_main_volume": slider(b, "Volume", panel, -490, ("settings", 6, "Volume"), 0, 100),
        "slider_music_volume": slider(b, "Music", panel, -580, ("settings", 7, "Music"), 0, 100),
        "dropdown_fps_limit": dropdown(b, "Frame Limit", panel, -670, ("settings", 4, "Frame rate limit"),
                                       ["30", "45", "60"]),
        "switch_fps": switch(b, "Frame Counter", panel, -760, ("settings", 3, "Frame counter")),
        "switch_apc": switch(b, "Adaptive Performance", panel, -850, ("settings", 8, "Adaptive performance")),
    }
    for o in b.objects:
        if o["id"] == root:
            o["components"].append({"type": "SC_Window_Settings", "id": window, "enabled": True, "fields": fields})
    return root


# the radial menu's slots: this many on a circle of this radius, the first at the top, clockwise
ROUND_SLOTS = 8
ROUND_RADIUS = 330


def build_weapon(b):
    """The weapon window: the radial menu with a slot per weapon around an info panel of the chosen weapon."""
    root, _ = b.stretch("Weapon", 0)
    window = b.take()
    menu_obj, _ = b.rect("Round Menu", root, (0.5, 0.5), (0.5, 0.5), (0, 0), (900, 900))
    menu = b.take()
    info, info_rect = panel_frame(b, "Info", menu_obj, (440, 420))
    attributes_obj, attributes_content = build_list(b, "Attributes", info, (0.5, 1), (0.5, 1), (0, -80), (380, 320),
                                                    False, pivot=(0.5, 1))
    header = label(b, "Header", info, (0, 1), (1, 1), (0, -40), (-30, 50), "", 32, GOLD, alignment=4)
    templates, _ = b.stretch("Templates", info)
    rows = build_attribute_rows(b, templates)
    b.comp(attributes_obj, "SC_UI_List", {"header": header, "element": rows[1], "elements_array": rows,
                                          "content": attributes_content})
    attributes_list = by_id(b)[attributes_obj]["components"][-1]["id"]
    slots = []
    for i in range(ROUND_SLOTS):
        angle = 2 * math.pi * i / ROUND_SLOTS
        x, y = round(ROUND_RADIUS * math.sin(angle), 1), round(ROUND_RADIUS * math.cos(angle), 1)
        slot, _ = b.rect("Slot %d" % i, menu_obj, (0.5, 0.5), (0.5, 0.5), (x, y), (170, 170))
        image = b.image(slot, "Button", col(0.3, 0.22, 0.14, 1), raycast=True)
        mark_obj, _ = b.rect("Select", slot, (0.5, 0.5), (0.5, 0.5), (0, 0), (186, 186))
        mark = b.comp(mark_obj, "Image", {"color": GOLD, "raycast_target": False,
                                          "sprite": gen_hud.SPRITES + "Joystick_Base"}, enabled=False)
        icon_obj, _ = b.rect("Icon", slot, (0.5, 0.5), (0.5, 0.5), (0, 10), (120, 90))
        icon = b.comp(icon_obj, "Image", {"color": WHITE, "raycast_target": False, "preserve_aspect": True},
                      enabled=False)
        count = label(b, "Count", slot, (0, 0), (1, 0), (0, 30), (0, 30), "", 24, alignment=4, enabled=False)
        caption = label(b, "Caption", slot, (0, 1), (1, 1), (0, -24), (0, 30), "", 22, alignment=4, enabled=False)
        b.comp(slot, "Button", {"interactable": True, "target_graphic": image,
                                "on_click": [call(menu_obj, "SC_UI_Round_Menu", "SelectElement", {"int": i})]})
        slots.append(b.comp(slot, "SC_UI_Round_Element", {"text": caption, "image": icon, "select": mark,
                                                           "index": i, "count": count}))
    for o in b.objects:
        if o["id"] == menu_obj:
            o["components"].append({"type": "SC_UI_Round_Menu", "id": menu, "enabled": True, "fields": {
                "info": info_rect, "list_attributes": attributes_list, "elements": slots,
                "select_event": [call(root, "SC_Window_Weapon", "Select")]}})
        if o["id"] == root:
            o["components"].append({"type": "SC_Window_Weapon", "id": window, "enabled": True,
                                    "fields": {"round_menu": menu}})
    return root


def build_necessary_items(b):
    """The necessary items: one read-only panel with the items' names, without an action button."""
    root, _ = b.stretch("Necessary_Items", 0)
    window = b.take()
    panel = build_inventory_panel(b, root, 0, with_action=False)
    for o in b.objects:
        if o["id"] == root:
            o["components"].append({"type": "SC_Window_Necessary_Items", "id": window, "enabled": True,
                                    "fields": {"inventory": panel}})
    return root


def build_players(b):
    """The online scoreboard: a row per room member with name, ping, money, kills and deaths."""
    root, _ = b.stretch("Players", 0)
    window = b.take()
    panel, _ = panel_frame(b, "Panel", root, (1400, 860))
    title(b, panel, ("interface", 12, "Players"))
    rows_obj, rows_content = build_list(b, "Rows", panel, (0, 0), (1, 1), (0, -40), (-60, -160), False)
    templates, _ = b.stretch("Templates", panel)
    line, line_rect = b.rect("Row", templates, (0, 1), (0, 1), (0, 0), (1340, 56), active=False)
    b.image(line, "Panel", col(0.3, 0.22, 0.14, 1))
    texts = {}
    for key, x0, x1 in (("text_name", 0.02, 0.32), ("text_ping", 0.32, 0.48), ("text_money", 0.48, 0.66),
                        ("text_kills", 0.66, 0.78), ("text_deaths", 0.78, 0.9)):
        texts[key] = label(b, key, line, (x0, 0), (x1, 1), (0, 0), (0, 0), "", 26)
    b.comp(line, "SC_UI_Player_Info", texts)
    # the row's kick and kill buttons at its right end, marked by signs rather than words
    for key, x, method, sign in (("Kick", -100, "Admin_Kick", "\u23cf"), ("Kill", -40, "Admin_Kill", "\u2716")):
        oid, _ = b.rect(key, line, (1, 0.5), (1, 0.5), (x, 0), (52, 48))
        image = b.image(oid, "Panel", BUTTON, raycast=True)
        b.comp(oid, "Button", {"interactable": True, "target_graphic": image,
                               "on_click": [call(line, "SC_UI_Player_Info", method)]})
        label(b, "Caption", oid, (0, 0), (1, 1), (0, 0), (0, 0), sign, 30, alignment=4)
    b.comp(rows_obj, "SC_UI_List", {"element": line_rect, "content": rows_content})
    rows_list = by_id(b)[rows_obj]["components"][-1]["id"]
    for o in b.objects:
        if o["id"] == root:
            o["components"].append({"type": "SC_Window_Players", "id": window, "enabled": True,
                                    "fields": {"list": rows_list}})
    return root


# the camera rig's mode for spectating (gen_player.py's mode table)
SPECTATING_CAMERA = 6


def build_spectator(b):
    """After death online: the followed player's name between the previous and next buttons, and the respawn button."""
    root, _ = b.stretch("Spectator", 0)
    window = b.take()
    panel, panel_rect = b.rect("Spectator Panel", root, (0.5, 0), (0.5, 0), (0, 240), (900, 100), active=False)
    b.image(panel, "Panel", PANEL)
    name = label(b, "Player Name", panel, (0, 0), (1, 1), (0, 0), (-240, 0), "", 36, alignment=4)
    for key, x, method in (("Previous", -390, "ButtonPreviousPlayer"), ("Next", 390, "ButtonNextPlayer")):
        oid, _ = b.rect(key, panel, (0.5, 0.5), (0.5, 0.5), (x, 0), (100, 84))
        image = b.image(oid, "Panel", BUTTON, raycast=True)
        b.comp(oid, "Button", {"interactable": True, "target_graphic": image,
                               "on_click": [call(root, "SC_Window_Spectator", method)]})
        label(b, "Caption", oid, (0, 0), (1, 1), (0, 0), (0, 0), "<" if key == "Previous" else ">", 44,
              alignment=4)
    button(b, "Respawn", root, (0.5, 0), (0, 110), (360, 90), LOC_RESPAWN + ("Respawn",),
           [call(root, "SC_Window_Spectator", "ButtonRestart")])
    for o in b.objects:
        if o["id"] == root:
            o["components"].append({"type": "SC_Window_Spectator", "id": window, "enabled": True, "fields": {
                "spectate_delay": 2, "spectate_camera": SPECTATING_CAMERA, "camera_rotate_speed": 10,
                "camera_move_speed": 1, "spectator_panel": panel_rect, "player_name": name}})
    return root


def build_barbershop(b):
    """The barbershop: the styles' panel on the left (its action buys) and the hair colours under it, the man's face
    in the middle of the screen, where the camera looks at him."""
    root, _ = b.stretch("Barbershop", 0)
    window = b.take()
    column, _ = b.rect("Column", root, (0, 0.5), (0, 0.5), (480, 0), (880, 1000))
    b.comp(column, "VerticalLayoutGroup", {"spacing": 20, "child_alignment": 1, "child_force_expand_width": False,
                                           "child_force_expand_height": False})
    panel = build_inventory_panel(b, column, 0, window_kind="SC_Window_Barbershop")
    for o in b.objects:
        if o["name"] == "Panel 0":
            for c in o["components"]:
                if c["type"] == "RectTransform":
                    c["fields"]["size_delta"] = v2(880, 780)
    colours, _ = panel_frame(b, "Colors", column, (880, 180))
    colors_obj, colors_content = build_list(b, "Color List", colours, (0, 0), (1, 1), (0, 0), (-30, -30), False)
    # the colours run in a row
    content_obj = [o for o in b.objects if any(c["id"] == colors_content for c in o["components"])][0]
    for c in content_obj["components"]:
        if c["type"] == "VerticalLayoutGroup":
            c["type"] = "HorizontalLayoutGroup"
            c["fields"] = {"spacing": 12, "child_force_expand_width": False, "child_force_expand_height": False}
        if c["type"] == "ContentSizeFitter":
            c["fields"] = {"horizontal_fit": 2}
    templates, _ = b.stretch("Templates", colours)
    cell = build_cell(b, templates)
    b.comp(colors_obj, "SC_UI_List", {"element": cell, "content": colors_content,
                                      "event_selected": [{"target": root, "component": "SC_Window_Barbershop",
                                                          "method": "SelectColor", "dynamic": True,
                                                          "arguments": []}]})
    colors_list = by_id(b)[colors_obj]["components"][-1]["id"]
    for o in b.objects:
        if o["id"] == root:
            o["components"].append({"type": "SC_Window_Barbershop", "id": window, "enabled": True, "fields": {
                "inventories": [panel], "list_colors": colors_list, "color_price": 5}})
    return root


LOC_CONTINUE = ("buttons", 6)


def window_fields(b, root, kind, fields):
    """Fills the fields of the window component on the root, once the objects they reference exist."""
    for c in by_id(b)[root]["components"]:
        if c["type"] == kind:
            c["fields"] = fields


def build_character(b):
    """The character window: the stage fills the screen; the arrows of the characters at the left and right of the
    middle, those of the vehicles lower down, and Continue at the bottom."""
    root = window_root(b, "Character", "SC_Window_Character")
    groups = {}
    for key, y, method in (("character_buttons", 80, "Character"), ("vehicle_buttons", -220, "Vehicle")):
        group, group_rect = b.stretch(method + " Buttons", root, active=False)
        for name, x, step in (("Previous", -520, "<"), ("Next", 520, ">")):
            oid, _ = b.rect(name + " " + method, group, (0.5, 0.5), (0.5, 0.5), (x, y), (110, 110))
            image = b.image(oid, "Panel", BUTTON, raycast=True)
            b.comp(oid, "Button", {"interactable": True, "target_graphic": image,
                                   "on_click": [call(root, "SC_Window_Character", "Button" + name + method)]})
            label(b, "Caption", oid, (0, 0), (1, 1), (0, 0), (0, 0), step, 56, alignment=4)
        groups[key] = group_rect
    button(b, "Continue", root, (0.5, 0), (0, 110), (420, 96), LOC_CONTINUE + ("Continue",),
           [call(root, "SC_Window_Character", "ButtonContinue")])
    window_fields(b, root, "SC_Window_Character", groups)
    return root


def build_spawn(b):
    """The spawn window over the world map: the price of the chosen spawn above Continue at the bottom."""
    root = window_root(b, "Spawn", "SC_Window_Spawn")
    strip, _ = b.rect("Price", root, (0.5, 0), (0.5, 0), (0, 230), (620, 70))
    price = b.text(strip, "", 36, GOLD, enabled=False)
    button(b, "Continue", root, (0.5, 0), (0, 110), (420, 96), LOC_CONTINUE + ("Continue",),
           [call(root, "SC_Window_Spawn", "ButtonContinue")])
    window_fields(b, root, "SC_Window_Spawn", {"text_price": price})
    return root


WINDOWS = [("Wasted", build_wasted), ("Barbershop", build_barbershop), ("Spectator", build_spectator), ("Weapon", build_weapon), ("Necessary_Items", build_necessary_items),
           ("Players", build_players), ("Inventory", build_inventory), ("Menu", build_menu),
           ("Settings", build_settings)]
WINDOWS += [("Character", build_character), ("Spawn", build_spawn)]


def build_map(b):
    """The map window: the world map is the scene's own panel; the window holds only the map's opening and
    closing."""
    return window_root(b, "Map", "SC_Window_Map")


def build_work(b):
    """The work window: the header and the salary over the necessary items' read-only panel, the start or end
    button under it."""
    root = window_root(b, "Work", "SC_Window_Work")
    column, _ = b.rect("Column", root, (0.5, 0.5), (0.5, 0.5), (0, 0), (900, 1040))
    b.comp(column, "VerticalLayoutGroup", {"spacing": 16, "child_alignment": 1, "child_force_expand_width": False,
                                           "child_force_expand_height": False})
    heading, _ = panel_frame(b, "Heading", column, (880, 140))
    header = label(b, "Header", heading, (0, 0.5), (1, 1), (0, 0), (-40, 0), "", 40, GOLD, alignment=4)
    salary = label(b, "Salary", heading, (0, 0), (1, 0.5), (0, 0), (-40, 0), "", 32, alignment=4)
    panel = build_inventory_panel(b, column, 0, with_action=False, window_kind="SC_Window_Work")
    for o in b.objects:
        if o["name"] == "Panel 0":
            for c in o["components"]:
                if c["type"] == "RectTransform":
                    c["fields"]["size_delta"] = v2(880, 740)
    action, _ = b.rect("Work Button", column, (0.5, 0.5), (0.5, 0.5), (0, 0), (420, 96), active=False)
    image = b.image(action, "Panel", BUTTON, raycast=True)
    caption = label(b, "Caption", action, (0, 0), (1, 1), (0, 0), (0, 0), "Start", 34, alignment=4)
    work_button = b.take()
    b.comp(action, "Button", {"interactable": True, "target_graphic": image,
                              "on_click": [call(action, "SC_UI_Button", "Pressed")]})
    for o in b.objects:
        if o["id"] == action:
            o["components"].append({"type": "SC_UI_Button", "id": work_button, "enabled": True, "fields": {
                "text": caption, "click_event": [call(root, "SC_Window_Work", "ButtonWork")]}})
    window_fields(b, root, "SC_Window_Work", {"necessary_items": panel, "text_header": header,
                                              "text_salary": salary, "button_work": work_button})
    return root


WINDOWS += [("Map", build_map), ("Work", build_work)]


def build_use(b):
    """The use window: the weapon window's radial menu and info panel, its slots standing for the current use's
    options and choosing nothing until a slot is pressed."""
    root = build_weapon(b)
    for o in b.objects:
        if o["id"] == root:
            o["name"] = "Use"
        for c in o["components"]:
            if c["type"] == "SC_Window_Weapon":
                c["type"] = "SC_Window_Use"
            for handler in c.get("fields", {}).get("select_event", []):
                handler["component"] = "SC_Window_Use"
    return root


WINDOWS.append(("Use", build_use))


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
