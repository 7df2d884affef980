#!/usr/bin/env python3
"""Generates the touch HUD of the world scenes and a small scene that shows it.

What it writes (under the content folder, content/ of this repository unless given):
  Resources/Prefabs/HUD.json      the HUD's template: a screen canvas with SC_Input, the safe-area panel and under it
                                  every control and display SC_Input references (look and fire areas, zoom toggle,
                                  buttons, weapon panel, money, six bars, wanted label, help windows 1-3, hit cross),
                                  the joystick over the whole screen, the black screen on top, and the development
                                  test panel (inactive: off in play); the notification queue, the chat box
                                  (its button and lines online only), the frame counter (hidden until the options
                                  show it), the use button's one-time hint and the direction arrow (hidden until a
                                  mission points it)
  Scenes/SC_Test_HUD.json         a camera and the same HUD, to look at the controls on their own
  Resources/SO_Library.json       the catalogue's icons: general icon 1 (money) and one icon per weapon

The sprites it names are drawn by apps/kolvane-sprites (Sprites/HUD/*). Layout: canvas units of a 1920x1080
reference screen; the controls sit in the thumbs' reach, movement on the left and aim and fire on the right, and no
button lies within the joystick's catch radius (a tenth of the screen's width plus height around its resting centre),
so that pressing one never grabs the joystick.

  gen_hud.py [content folder]

build_hud() is also what scripts/content/gen_player.py puts into the world scene, in an id block of its own, with
build_markers(), the world's marker factory and its template table.
"""

import json
import os
import sys

from world_block import v3

SPRITES = 'Sprites/HUD/'
FONT = 'DejaVuSans-Bold'
UI_LAYER = 5

# The safe-area panel and the hit cross's fade are components of their own (UI_Safe_Area, SC_UI_Visual_Action,
# registered by TQ::RegisterHudExtrasComponents); without them the panel fills the screen and the cross does not fade.
WITH_UI_BEHAVIOURS = True


def v2(x, y):
    return {"x": x, "y": y}


def col(r, g, b, a=1.0):
    return {"r": r, "g": g, "b": b, "a": a}


WHITE = col(1, 1, 1)
TEXT = col(0.96, 0.9, 0.78)
DARK = col(0.08, 0.06, 0.05, 0.6)


def call(target, component, method, *arguments):
    return {"target": target, "component": component, "method": method, "dynamic": False,
            "arguments": list(arguments)}


class Builder:
    def __init__(self, first_id=1):
        self.objects = []
        self.next = first_id

    def take(self):
        i = self.next
        self.next += 1
        return i

    def obj(self, name, parent=0, active=True, tag="Untagged"):
        oid = self.take()
        self.objects.append({"id": oid, "name": name, "tag": tag, "layer": UI_LAYER, "active": active,
                             "parent": parent, "position": v3(0, 0, 0), "rotation": v3(0, 0, 0),
                             "scale": v3(1, 1, 1), "components": []})
        return oid

    def comp(self, oid, kind, fields=None, enabled=True):
        cid = self.take()
        for o in self.objects:
            if o["id"] == oid:
                o["components"].append({"type": kind, "id": cid, "enabled": enabled, "fields": fields or {}})
        return cid

    def rect(self, name, parent, anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5), active=True):
        oid = self.obj(name, parent, active)
        rid = self.comp(oid, "RectTransform", {"anchor_min": v2(*anchor_min), "anchor_max": v2(*anchor_max),
                                               "pivot": v2(*pivot), "anchored_position": v2(*pos),
                                               "size_delta": v2(*size)})
        return oid, rid

    def stretch(self, name, parent, active=True):
        return self.rect(name, parent, (0, 0), (1, 1), active=active)

    def image(self, oid, sprite=None, color=WHITE, raycast=False, **extra):
        fields = {"color": color, "raycast_target": raycast}
        if sprite:
            fields["sprite"] = SPRITES + sprite
        fields.update(extra)
        return self.comp(oid, "Image", fields)

    def text(self, oid, text, size=32, color=TEXT, alignment=4, enabled=True):
        return self.comp(oid, "Text", {"color": color, "raycast_target": False, "text": text, "font": FONT,
                                       "font_size": size, "alignment": alignment, "horizontal_overflow": 1,
                                       "vertical_overflow": 1}, enabled=enabled)


def build_hud(b, hud_root_parent=0):
    """Builds the HUD's objects and returns nothing; every reference is an id within the builder."""
    root, root_rect = b.stretch("HUD", hud_root_parent)
    b.comp(root, "Canvas", {"render_mode": 0, "sort_order": 10})
    b.comp(root, "CanvasScaler", {"ui_scale_mode": 1, "reference_resolution": v2(1920, 1080),
                                  "screen_match_mode": 0, "match_width_or_height": 0.5})
    group = b.comp(root, "CanvasGroup", {"alpha": 1})
    hud = b.take()  # SC_Input's id, filled in at the end

    safe, _ = b.stretch("Safe Area", root)
    if WITH_UI_BEHAVIOURS:
        b.comp(safe, "UI_Safe_Area")
    inp, inp_rect = b.stretch("Input", safe)
    player, player_rect = b.stretch("Player", inp)

    # the look area: the right part of the screen, under every control
    look, _ = b.rect("View Area", player, (0.4, 0), (1, 1))
    b.image(look, color=col(0, 0, 0, 0), raycast=True)
    view_area = b.comp(look, "SC_Input_View_Area", {"magnitudeMultiplier": 1})

    def button(name, parent, anchor, pos, size, sprite, method=None, kind="SC_Input_Button", active=True, extra=None):
        oid, rid = b.rect(name, parent, anchor, anchor, pos, (size, size), active=active)
        b.image(oid, "Button", raycast=True)
        sym, _ = b.rect("Symbol", oid, (0.5, 0.5), (0.5, 0.5), (0, 0), (size * 0.62, size * 0.62))
        b.image(sym, sprite)
        fields = {}
        if method:
            fields["event_click"] = [call(root, "SC_Input", method)]
        fields.update(extra or {})
        return oid, b.comp(oid, kind, fields)

    man, man_rect = b.stretch("Man", player)
    br, bl, tr = (1, 0), (0, 0), (1, 1)
    fire_obj, fire_rect = b.rect("Fire", man, br, br, (-270, 250), (260, 260))
    b.image(fire_obj, "Fire", raycast=True)
    fire = b.comp(fire_obj, "SC_Input_View_Area", {"magnitudeMultiplier": 1})
    zoom_obj, _ = b.rect("Zoom", man, br, br, (-520, 330), (130, 130))
    b.image(zoom_obj, "Button", raycast=True)
    zsym, _ = b.rect("Symbol", zoom_obj, (0.5, 0.5), (0.5, 0.5), (0, 0), (80, 80))
    b.image(zsym, "Zoom")
    zoom = b.comp(zoom_obj, "SC_Input_Toggle", {"color_normal": WHITE, "color_pressed": col(1, 0.75, 0.3)})
    _, reload = button("Reload", man, br, (-520, 130), 120, "Reload", "Reload")
    _, weapon_button = button("Weapon", man, br, (-270, 480), 130, "Weapon", "NextWeapon",
                              extra={"pressing_time": 0.5,
                                     "event_pressing": [call(root, "SC_Input", "WeaponMenu")]})
    button("Jump", man, br, (-90, 440), 130, "Jump", "Jump")
    _, run = button("Run", man, bl, (720, 110), 130, "Run", "Run", extra={"pressing_time": 0.3})
    _, call_horse = button("Call Horse", man, bl, (90, 720), 110, "Horse_Call", "CallHorse", active=False)
    _, heal_horse = button("Heal Horse", man, bl, (90, 840), 110, "Horse_Heal", "HealHorse", active=False)
    # the use button is a plain button; SC_Input hides it when it wakes
    use_obj, _ = b.rect("Use", man, br, br, (-760, 220), (140, 140))
    use_image = b.image(use_obj, "Button", raycast=True)
    usym, _ = b.rect("Symbol", use_obj, (0.5, 0.5), (0.5, 0.5), (0, 0), (86, 86))
    b.image(usym, "Use")
    # the one-time hint on it: a glow around the button while the use target offers several options; its object's
    # name makes the preference key, and the first click while it shows uses it up
    use_tip_obj, _ = b.stretch("Use Tip", use_obj)
    glow, _ = b.rect("Glow", use_tip_obj, (0.5, 0.5), (0.5, 0.5), (0, 0), (176, 176), active=False)
    b.image(glow, "Button", col(1, 0.8, 0.3, 0.55))
    use_tip = b.comp(use_tip_obj, "SC_Input_Help_Tip", {"click": True, "visual": glow, "button": use_obj,
                                                        "activate": False})
    use = b.comp(use_obj, "Button", {"interactable": True,
                                     "on_click": [call(root, "SC_Input", "Use"),
                                                  call(use_tip_obj, "SC_Input_Help_Tip", "DeActivate")]})
    use_info_obj, _ = b.rect("Use Info", man, br, br, (-760, 330), (400, 40))
    use_info = b.text(use_info_obj, "", 28)

    # the weapon panel: the icon and the ammunition, right under the top-right buttons
    wpanel, wpanel_rect = b.rect("Weapon Panel", man, tr, tr, (-200, -250), (280, 150))
    b.image(wpanel, "Panel", DARK)
    wicon, _ = b.rect("Icon", wpanel, (0.5, 1), (0.5, 1), (0, -55), (200, 100))
    # the player controller gives it the current weapon's catalogue icon
    weapon_icon = b.comp(wicon, "Image", {"color": WHITE, "raycast_target": False, "preserve_aspect": True},
                         enabled=False)
    wammo, _ = b.rect("Ammo", wpanel, (0.5, 0), (0.5, 0), (0, 25), (260, 40))
    weapon_ammo = b.text(wammo, "", 28)

    # top-right row
    _, camera = button("Camera", player, tr, (-90, -90), 110, "Camera", "NextCamera")
    _, inventory = button("Inventory", player, tr, (-220, -90), 110, "Inventory", "Inventory")
    # shown online only (the player controller), it opens the chat box's input panel
    chat_box = b.take()  # the chat box's object, made below
    _, chat = button("Chat", player, tr, (-350, -90), 110, "Chat", None, active=False,
                     extra={"event_click": [call(chat_box, "SC_Input_Chat", "OpenChat")]})
    _, players = button("Players", player, tr, (-480, -90), 110, "Players", "Players", active=False)

    # the vehicle's controls
    vehicle, vehicle_rect = b.stretch("Vehicle", player, active=False)
    _, vehicle_speed = button("Vehicle Speed", vehicle, bl, (720, 110), 130, "Speed", "VehicleSpeed",
                              extra={"pressing_time": 0.3})

    # bars, top left: health, stamina, the man's speed level; the vehicle's health and stamina and speed level
    # (the player tints the health and stamina bars white, or with the boost colour, so their colour is the sprite's)
    def bar(name, parent, y, icon, colour, sprite="Bar"):
        oid, _ = b.rect(name, parent, (0, 1), (0, 1), (250, y), (360, 34))
        b.image(oid, "Bar", DARK)
        fill_obj, _ = b.stretch("Fill", oid)
        fill = b.image(fill_obj, sprite, colour, type=3, fill_method=0, fill_origin=0, fill_amount=1)
        icon_obj, _ = b.rect("Icon", oid, (0, 0.5), (0, 0.5), (-30, 0), (42, 42))
        icon_image = b.image(icon_obj, icon)
        return b.comp(oid, "SC_UI_Progress_Bar", {"image": fill, "icon": icon_image})

    stats, _ = b.stretch("Stats", player)
    stat_health = bar("Health", stats, -60, "Health", col(1, 1, 1), "Bar_Health")
    stat_stamina = bar("Stamina", stats, -110, "Stamina", col(1, 1, 1), "Bar_Stamina")
    bar_speed_man = bar("Speed", man, -160, "Speed", col(0.6, 0.8, 0.95))
    bar_speed_vehicle = bar("Vehicle Speed Bar", vehicle, -160, "Speed", col(0.6, 0.8, 0.95))
    stat_horse_health = bar("Horse Health", vehicle, -210, "Health", col(1, 1, 1), "Bar_Health")
    stat_horse_stamina = bar("Horse Stamina", vehicle, -260, "Stamina", col(1, 1, 1), "Bar_Stamina")
    money_obj, _ = b.rect("Money", player, (0, 1), (0, 1), (250, -320), (360, 48))
    money = b.text(money_obj, "$ 0", 38, col(0.55, 0.9, 0.45), alignment=3)

    # the wanted label, top centre: name, title and the time fill
    wanted, wanted_rect = b.rect("Wanted", player, (0.5, 1), (0.5, 1), (0, -70), (460, 90), active=False)
    b.image(wanted, "Panel", DARK)
    star, _ = b.rect("Star", wanted, (0, 0.5), (0, 0.5), (45, 0), (60, 60))
    b.image(star, "Wanted", col(0.95, 0.75, 0.2))
    wname, _ = b.rect("Name", wanted, (0.5, 1), (0.5, 1), (30, -25), (360, 36))
    wanted_name = b.text(wname, "", 30)
    wtitle, _ = b.rect("Title", wanted, (0.5, 1), (0.5, 1), (30, -55), (360, 28))
    wanted_title = b.text(wtitle, "", 24)
    wfill, _ = b.rect("Time", wanted, (0, 0), (1, 0), (0, 4), (-20, 8))
    wanted_fill = b.image(wfill, "Bar", col(0.95, 0.75, 0.2), type=3, fill_method=0, fill_origin=0)
    label_wanted = b.comp(wanted, "SC_UI_Base_Element", {"texts": [wanted_name, wanted_title],
                                                          "images": [wanted_fill]})

    # help windows under the wanted label's place: 1 mission hints, 2 the jail timer, 3 the job display
    help_root, help_root_rect = b.rect("Help Windows", player, (0.5, 1), (0.5, 1), (0, -180), (700, 120))
    help_windows = [0]
    for index in (1, 2, 3):
        win, _ = b.stretch("Help %d" % index, help_root, active=False)
        b.image(win, "Panel", DARK)
        t0, _ = b.rect("Text", win, (0, 0.5), (1, 1), (0, -10), (-40, -10))
        text0 = b.text(t0, "", 30)
        t1, _ = b.rect("Text 2", win, (0, 0), (1, 0.5), (0, 10), (-40, -10))
        text1 = b.text(t1, "", 24)
        fill_obj, _ = b.rect("Fill", win, (0, 0), (1, 0), (0, 6), (-30, 10))
        fill = b.image(fill_obj, "Bar", col(0.95, 0.75, 0.2), type=3, fill_method=0, fill_origin=0)
        help_windows.append(b.comp(win, "SC_Input_Base_Element", {"texts": [text0, text1], "images": [fill]}))

    # the hit cross in the middle of the screen; its fade runs each time it is shown
    cross, cross_rect = b.rect("Hit Cross", player, (0.5, 0.5), (0.5, 0.5), (0, 0), (72, 72), active=False)
    b.image(cross, "Hit_Cross", col(1, 0.3, 0.2))
    cross_group = b.comp(cross, "CanvasGroup", {"alpha": 1, "blocks_raycasts": False})
    if WITH_UI_BEHAVIOURS:
        b.comp(cross, "SC_UI_Visual_Action", {"time": 0.2, "alpha": {"canvas_group": cross_group, "start_alpha": 1,
                                                                      "target_alpha": 0, "speed": 3}})

    # the frame counter, shown and counting only when the options ask for it
    fps, fps_rect = b.rect("Fps", inp, (0, 1), (0, 1), (100, -18), (200, 30), active=False)
    fps_text = b.text(fps, "", 22, alignment=3)
    b.comp(fps, "SC_Input_Fps", {"draw_fps": False, "draw_low_fps": False, "title": "FPS:", "fps_count_max": 50,
                                 "lab_fps": fps_text})

    # the notification queue under the money: the entering and the leaving widget, each an icon and a text (the
    # queue takes the first image and the first text under the widget, so neither has a background of its own)
    info, _ = b.rect("Info Events", player, (0, 1), (0, 1), (250, -400), (420, 64))

    def notice(name):
        oid, _ = b.rect(name, info, (0.5, 0.5), (0.5, 0.5), (0, 0), (420, 64), active=False)
        b.comp(oid, "CanvasGroup", {"alpha": 0, "blocks_raycasts": False})
        icon, _ = b.rect("Icon", oid, (0, 0.5), (0, 0.5), (32, 0), (56, 56))
        b.comp(icon, "Image", {"color": WHITE, "raycast_target": False, "preserve_aspect": True}, enabled=False)
        label, _ = b.rect("Text", oid, (0, 0), (1, 1), (40, 0), (-80, 0))
        b.text(label, "", 30, alignment=3, enabled=False)
        return oid

    info_events = b.comp(info, "SC_Input_Info_Events", {"add_element": notice("Add"),
                                                        "remove_element": notice("Remove")})

    # the chat box on the left: the lines (shown while there are some), the line template and the input panel
    box = b.obj("Chat Box", inp)
    assert box == b.next - 1
    b.objects[-1]["id"] = chat_box
    b.comp(chat_box, "RectTransform", {"anchor_min": v2(0, 1), "anchor_max": v2(0, 1), "pivot": v2(0, 1),
                                       "anchored_position": v2(40, -470), "size_delta": v2(560, 380)})
    lines, _ = b.rect("List", chat_box, (0, 0), (1, 1), active=False)
    b.comp(lines, "VerticalLayoutGroup", {"spacing": 4, "child_alignment": 6, "child_force_expand_width": True,
                                          "child_force_expand_height": False})
    line, _ = b.rect("Line", chat_box, (0, 1), (0, 1), (0, 0), (560, 32), active=False)
    line_name_obj, _ = b.rect("Name", line, (0, 0), (0, 1), (80, 0), (160, 0))
    line_name = b.text(line_name_obj, "", 24, col(0.95, 0.75, 0.2), alignment=3)
    line_text_obj, _ = b.rect("Text", line, (0, 0), (1, 1), (85, 0), (-170, 0))
    line_text = b.text(line_text_obj, "", 24, alignment=3)
    b.comp(line, "SC_Input_Chat_Element", {"player_name": line_name, "text": line_text})
    panel_in, _ = b.rect("Input Window", chat_box, (0, 0), (1, 0), (0, -40), (0, 70), active=False)
    b.image(panel_in, "Panel", DARK, raycast=True)
    field_obj, _ = b.rect("Field", panel_in, (0, 0), (1, 1), (-70, 0), (-160, -16))
    field_image = b.image(field_obj, "Panel", col(0.2, 0.17, 0.14, 0.9), raycast=True)
    field_text_obj, _ = b.rect("Text", field_obj, (0, 0), (1, 1), (0, 0), (-20, 0))
    field_text = b.text(field_text_obj, "", 26, alignment=3)
    field = b.comp(field_obj, "InputField", {"interactable": True, "target_graphic": field_image,
                                             "text_component": field_text, "character_limit": 120,
                                             "on_submit": [call(chat_box, "SC_Input_Chat", "SendMessage")]})
    for name, sprite, method, x in (("Send", "Chat", "SendMessage", -105), ("Close", "Hit_Cross", "CloseChat", -40)):
        key, _ = b.rect(name, panel_in, (1, 0.5), (1, 0.5), (x, 0), (56, 56))
        key_image = b.image(key, "Button", raycast=True)
        ksym, _ = b.rect("Symbol", key, (0.5, 0.5), (0.5, 0.5), (0, 0), (36, 36))
        b.image(ksym, sprite)
        b.comp(key, "Button", {"interactable": True, "target_graphic": key_image,
                               "on_click": [call(chat_box, "SC_Input_Chat", method)]})
    b.comp(chat_box, "SC_Input_Chat", {"max_elements": 10, "max_message_characters": 120, "clear_list_time": 3,
                                       "list": lines, "list_element": line, "input_window": panel_in,
                                       "input_field": field,
                                       "colors": [col(1, 1, 1), col(0.45, 0.9, 0.4), col(0.95, 0.35, 0.3)]})

    # the arrow missions point with, above the middle of the screen; shown by the missions, its picture only while
    # the target is farther than its hide distance
    arrows, _ = b.stretch("Direction Arrows", player)
    pointer, _ = b.rect("Direction Arrow", arrows, (0.5, 0.5), (0.5, 0.5), (0, 260), (90, 90), active=False)
    arrow_pic, _ = b.stretch("Arrow", pointer, active=False)
    b.image(arrow_pic, "Jump", col(0.95, 0.75, 0.2))
    arrow = b.comp(pointer, "SC_Input_Direction_Arrow", {"hide_distance": 3})
    direction_arrows = b.comp(arrows, "SC_Input_Direction_Arrows", {"arrow": arrow, "hide_distance": 15})
    test_info_obj, _ = b.rect("Test Info", inp, (0.5, 0), (0.5, 0), (0, 20), (900, 30), active=False)
    test_info = b.text(test_info_obj, "", 22)

    # the development test panel, a column of switches (off in play)
    panel, _ = b.rect("Test Panel", inp, (0, 0.5), (0, 0.5), (90, 0), (150, 560), active=False)
    b.image(panel, "Panel", DARK)
    for index, label in enumerate(("SH", "WAT", "PAR", "TRE", "BRU", "CLR", "AA", "LOD", "PP")):
        key, _ = b.rect("Test %d" % index, panel, (0.5, 1), (0.5, 1), (0, -35 - 60 * index), (130, 50))
        b.image(key, "Panel", col(0.3, 0.3, 0.3, 0.8), raycast=True)
        b.comp(key, "Button", {"interactable": True,
                               "on_click": [call(root, "SC_Input", "TestFunction", {"int": index})]})
        caption, _ = b.rect("Caption", key, (0, 0), (1, 1))
        b.text(caption, label, 24)

    # the joystick over the whole screen: its knob is placed in screen fractions
    stick, _ = b.stretch("Joystick", root)
    base, _ = b.rect("Base", stick, (0.15, 0.25), (0.15, 0.25), (0, 0), (300, 300))
    b.image(base, "Joystick_Base")
    knob, knob_rect = b.rect("Knob", stick, (0.15, 0.25), (0.15, 0.25), (0, 0), (130, 130))
    b.image(knob, "Joystick_Knob")
    joystick = b.comp(stick, "SC_Input_Joystick", {"position": v2(0.15, 0.75), "min_magnitude": 0.6,
                                                   "radius_min": 0.4, "radius_max": 1, "image": knob_rect})

    black, _ = b.stretch("Black Screen", root)
    black_image = b.comp(black, "Image", {"color": col(0, 0, 0, 0), "raycast_target": False}, enabled=False)

    # the menu window's button (window 1 of the window manager), left of the online buttons' places
    menu, _ = b.rect("Menu", player, tr, tr, (-610, -90), (110, 110))
    menu_image = b.image(menu, "Button", raycast=True)
    msym, _ = b.rect("Symbol", menu, (0.5, 0.5), (0.5, 0.5), (0, 0), (68, 68))
    b.image(msym, "Menu")
    b.comp(menu, "Button", {"interactable": True, "target_graphic": menu_image,
                            "on_click": [call(root, "SC_Input", "OpenWindow", {"int": 1})]})

    # the dialog box of a man next to the player: his speech and one answer button, shown by the player controller
    dialog, _ = b.rect("Dialog", player, (0.5, 0), (0.5, 0), (0, 300), (900, 220), active=False)
    b.image(dialog, "Panel", DARK)
    speech_obj, _ = b.rect("Speech", dialog, (0.5, 1), (0.5, 1), (0, -70), (860, 120))
    speech = b.text(speech_obj, "", 30)
    answer_obj, _ = b.rect("Answer", dialog, (0.5, 0), (0.5, 0), (0, 50), (420, 70))
    answer_image = b.image(answer_obj, "Button", raycast=True)
    caption_obj, _ = b.rect("Caption", answer_obj, (0, 0), (1, 1))
    caption = b.text(caption_obj, "", 28)
    answer = b.comp(answer_obj, "Button", {"interactable": True, "target_graphic": answer_image})
    b.comp(dialog, "DialogUI", {"text": speech, "button_text": caption, "button": answer})

    fields = {
        "colors": [col(0.45, 0.85, 1.0)],
        "input": inp_rect, "input_canvas_group": group, "input_player": player_rect, "input_man": man_rect,
        "input_vehicle": vehicle_rect, "hit_target_cross": cross_rect, "fps_counter": fps_rect, "money": money,
        "use_info": use_info, "label_wanted": label_wanted, "view_area": view_area, "joystick": joystick,
        "info_events": info_events, "direction_arrows": direction_arrows,
        "weapon": {"transform": wpanel_rect, "image": weapon_icon, "ammo": weapon_ammo},
        "buttons": {"fire": fire, "zoom": zoom, "camera": camera, "weapon": weapon_button, "run": run,
                    "vehicle_speed": vehicle_speed, "reload": reload, "call_horse": call_horse,
                    "heal_horse": heal_horse, "inventory": inventory, "chat": chat, "players": players,
                    "use": use, "use_image": use_image},
        "help_tips": {"use": use_tip},
        "help_windows": help_windows, "help_windows_root": help_root_rect, "help_windows_wanted_spacing": 5,
        "bar_speed_man": bar_speed_man, "bar_speed_vehicle": bar_speed_vehicle, "stat_health": stat_health,
        "stat_stamina": stat_stamina, "stat_horse_health": stat_horse_health,
        "stat_horse_stamina": stat_horse_stamina, "img_black_screen": black_image, "test_info": test_info,
        "dialog": dialog,
    }
    for o in b.objects:
        if o["id"] == root:
            o["components"].append({"type": "SC_Input", "id": hud, "enabled": True, "fields": fields})
    # help window 0 means none: it has no object
    fields["help_windows"] = [None] + help_windows[1:]
    return root


def build_markers(b):
    """The world's marker factory with its template table: index 0 means none, 1 a gold disc that faces the camera
    (a world-space canvas one unit wide), kept inactive under the factory."""
    factory = b.obj("Markers_3D")
    b.objects[-1]["layer"] = 0
    marker = b.obj("Marker", factory, active=False)
    b.objects[-1]["layer"] = 0
    b.comp(marker, "RectTransform", {"anchor_min": v2(0.5, 0.5), "anchor_max": v2(0.5, 0.5), "pivot": v2(0.5, 0.5),
                                     "anchored_position": v2(0, 0), "size_delta": v2(1, 1)})
    b.comp(marker, "Canvas", {"render_mode": 2, "sort_order": 0})
    b.comp(marker, "SC_3D_Marker", {"hide_distance": 3, "rotate_axis": v3(0, 1, 0), "scale": 1})
    icon, _ = b.rect("Icon", marker, (0.5, 0.5), (0.5, 0.5), (0, 0), (1, 1))
    b.objects[-1]["layer"] = 0
    b.image(icon, "Disc", col(0.95, 0.75, 0.2))
    b.comp(factory, "Markers_3D", {"prefabs": [None, marker]})
    return factory


def save(path, objects):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        json.dump({"objects": objects}, f, indent=1)
        f.write("\n")


def main(argv):
    content = argv[0] if argv else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'content')
    resources = os.path.join(content, 'Resources')
    scenes_folder = os.path.join(content, 'Scenes')
    hud = Builder()
    build_hud(hud)
    save(os.path.join(resources, 'Prefabs', 'HUD.json'), hud.objects)

    scene = Builder()
    cam = scene.obj("Main Camera", tag="MainCamera")
    scene.objects[-1]["layer"] = 0
    scene.comp(cam, "Camera", {"clear_flags": 2, "background_color": col(0.42, 0.36, 0.28, 1)})
    build_hud(scene)
    save(os.path.join(scenes_folder, 'SC_Test_HUD.json'), scene.objects)

    # the scene list: the test scene goes after every existing entry, so that their build indices stay
    scenes_file = os.path.join(scenes_folder, 'scenes.json')
    with open(scenes_file) as f:
        scenes = json.load(f)
    if "SC_Test_HUD" not in scenes["scenes"]:
        scenes["scenes"].append("SC_Test_HUD")
        with open(scenes_file, 'w') as f:
            f.write(json.dumps(scenes, indent=4) + "\n")
    # the catalogue's icons (drawn by apps/kolvane-sprites): general icon 1 is the money of the notifications, and
    # every weapon entry names its own picture; keys carry the extension, as the asset loader takes them
    library_file = os.path.join(resources, 'SO_Library.json')
    with open(library_file) as f:
        library = json.load(f)
    icons = library.get("icons", [])
    while len(icons) < 2:
        icons.append("")
    icons[1] = "Icons/Money.png"
    library["icons"] = icons
    weapon = 0
    for index, entry in enumerate(library["collections"][weapon]["objects"]):
        if entry:
            entry["icon_reference"] = "Icons/Weapon_%02d.png" % index
    with open(library_file, 'w') as f:
        f.write(json.dumps(library, indent=2) + "\n")
    print("ok: HUD template, SC_Test_HUD and the catalogue's icons")


if __name__ == "__main__":
    main(sys.argv[1:])
