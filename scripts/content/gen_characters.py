#!/usr/bin/env python3
"""Generates the men's content and merges it into the catalogue and the world scene.

What it writes (under the content folder, content/ of this repository unless given):
  Resources/Animators/Man.json             the men's animator controller (clips, layers, states, events)
  Resources/Prefabs/Man.json, Man_Woman.json
                                           the man's and the woman's object templates (skeleton, ragdoll, SC_Man)
  Resources/Models/Man/*.glb               the body pieces of both genders, clothes, hats, tie, hair and beards
                                           (man_models.py makes the shapes)
  Resources/Prefabs/Man_Body_*_M|W.json    the body pieces, Man_Clothes_*.json the clothes (skinned renderers
                                           bound to the man's bones by name), Man_Hat_*, Man_Tie, Man_Hair_*,
                                           Man_Beard_* the pieces fixed to a bone or a socket
  Resources/SO_Library.json                the catalogue: the template paths of the Man, Body, Clothes and
                                           Hairs_Beards entries, the clothes' bones (humanoid numbers: Head 5,
                                           Neck 4), the head's own Body entry 10 and the default-parts group that
                                           points at it (entry 0 of a group counts as none); set in place, so a
                                           second run changes nothing
  Scenes/SC_World_Map_01.json              the hub Game record's character templates: Citizen, Sheriff and Bandit
                                           replace the templates of the same name or are appended; a replaced
                                           template keeps the hub's brain enemy conditions and vehicles where the
                                           generated one has none. The hub's relation matrix, interactions and hair
                                           colours are kept; the tables below only fill a hub that has none.
  Resources/Characters/ClassUnit.json      a copy of the hub's merged unit record (the characters' tests read it)

Run from anywhere:  python3 scripts/content/gen_characters.py [path/to/content]
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import man_models  # noqa: E402
from world_block import v3  # noqa: E402

CONTENT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..',
                                                                  'content')
ROOT = os.path.join(CONTENT, 'Resources')
WORLD_SCENE = os.path.join(CONTENT, 'Scenes', 'SC_World_Map_01.json')
BONES = ["Hips", "Spine", "Chest", "UpperChest", "Neck", "Head", "LeftShoulder", "LeftUpperArm", "LeftLowerArm",
         "LeftHand", "RightShoulder", "RightUpperArm", "RightLowerArm", "RightHand", "LeftUpperLeg", "LeftLowerLeg",
         "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot"]
BI = {n: i for i, n in enumerate(BONES)}

# skeleton: name, parent, local position, local euler (the hips' up axis points out of the back, so that the stand-up
# tells a man lying on his face from one lying on his back)
SKELETON = [
    ("Hips", None, (0, 0.95, 0), (270, 0, 0)),
    ("Spine", "Hips", (0, 0, 0.1), (90, 0, 0)),
    ("Chest", "Spine", (0, 0.15, 0), (0, 0, 0)),
    ("UpperChest", "Chest", (0, 0.15, 0), (0, 0, 0)),
    ("Neck", "UpperChest", (0, 0.15, 0), (0, 0, 0)),
    ("Head", "Neck", (0, 0.1, 0), (0, 0, 0)),
    ("LeftShoulder", "UpperChest", (-0.08, 0.1, 0), (0, 0, 0)),
    ("LeftUpperArm", "LeftShoulder", (-0.12, 0, 0), (0, 0, 0)),
    ("LeftLowerArm", "LeftUpperArm", (0, -0.28, 0), (0, 0, 0)),
    ("LeftHand", "LeftLowerArm", (0, -0.25, 0), (0, 0, 0)),
    ("RightShoulder", "UpperChest", (0.08, 0.1, 0), (0, 0, 0)),
    ("RightUpperArm", "RightShoulder", (0.12, 0, 0), (0, 0, 0)),
    ("RightLowerArm", "RightUpperArm", (0, -0.28, 0), (0, 0, 0)),
    ("RightHand", "RightLowerArm", (0, -0.25, 0), (0, 0, 0)),
    ("LeftUpperLeg", "Hips", (-0.1, 0, -0.05), (90, 0, 0)),
    ("LeftLowerLeg", "LeftUpperLeg", (0, -0.42, 0), (0, 0, 0)),
    ("LeftFoot", "LeftLowerLeg", (0, -0.42, 0), (0, 0, 0)),
    ("RightUpperLeg", "Hips", (0.1, 0, -0.05), (90, 0, 0)),
    ("RightLowerLeg", "RightUpperLeg", (0, -0.42, 0), (0, 0, 0)),
    ("RightFoot", "RightLowerLeg", (0, -0.42, 0), (0, 0, 0)),
]
REST = {n: e for n, p, pos, e in SKELETON}
DRIVEN = ["Hips", "Spine", "LeftUpperArm", "LeftLowerArm", "RightUpperArm", "RightLowerArm", "LeftUpperLeg",
          "LeftLowerLeg", "RightUpperLeg", "RightLowerLeg"]
REST_POS = {n: pos for n, p, pos, e in SKELETON}

def col(r, g, b, a=1):
    return {"r": r, "g": g, "b": b, "a": a}

ENUM_ANIM = ["pick_up_left_hand", "open_door", "close_door", "skining", "mount_left", "mount_right", "dismount_left",
             "dismount_right", "mount", "sit_chair_start", "sit_chair_end", "sit_chair", "looting", "stand_up_face",
             "stand_up_back", "pick_up_big", "pickaxe", "axe", "axe2", "cabinet_top_door_open_left",
             "cabinet_top_door_close_left", "cabinet_top_door_open_right", "cabinet_top_door_close_right",
             "cabinet_buttom_door_open_left", "cabinet_buttom_door_close_left", "cabinet_buttom_door_open_right",
             "cabinet_buttom_door_close_right", "cabinet_middle_door_open_left", "cabinet_middle_door_close_left",
             "cabinet_middle_door_open_right", "cabinet_middle_door_close_right", "cabinet_buttom_box_open_left",
             "cabinet_buttom_box_close_left", "get_wagon_01_left", "get_wagon_01_right", "leave_wagon_01_left",
             "leave_wagon_01_right", "sitting_wagon_01", "get_wagon_02_left", "get_wagon_02_right",
             "leave_wagon_02_left", "leave_wagon_02_right", "sitting_wagon_02", "put_down_big", "playing_piano",
             "chest_open", "chest_close"]
assert len(ENUM_ANIM) == 47
ENUM_ANIM_LOCAL = ["carry_object_big", "eat_left_hand", "eat_right_hand", "drink_bottle_left_hand",
                   "drink_bottle_right_hand"]

# --- the animator controller -------------------------------------------------------------------------------------

def curve_rot(bone, keys):
    return {"target": bone, "channel": "rotation.x", "keys": [[t, v] for t, v in keys]}

def curve_pos_y(bone, keys):
    return {"target": bone, "channel": "position.y", "keys": [[t, v] for t, v in keys]}

def param_curve(name, keys):
    return {"parameter": name, "keys": [[t, v] for t, v in keys]}

def body_clip(name, length, loop, swings=None, hips_y=None, hips_x=None, sr=0.0, spine_rot=0.0, events=None,
              length_keys=None):
    """A full-body clip: every bone's pitch is driven (the rest value where the clip does not swing it), so that a
    pose left by the ragdoll never survives into the animation; the hips' height and the spine correction too."""
    swings = swings or {}
    curves = []
    # only the bones some clip moves are driven: every driven bone is written on every pass, so the others are left
    # to the recorded lying pose that the stand-up blends in before the get-up plays
    for bone in DRIVEN:
        rest = REST[bone][0]
        if bone in swings:
            curves.append(curve_rot(bone, [(t, rest + d) for t, d in swings[bone]]))
        elif bone == "Hips" and hips_x is not None:
            curves.append(curve_rot(bone, hips_x))
        else:
            curves.append(curve_rot(bone, [(0, rest)]))
    curves.append(curve_pos_y("Hips", hips_y or [(0, REST_POS["Hips"][1])]))
    curves.append(param_curve("sr_weight", [(0, sr)]))
    curves.append(param_curve("spine_rot", [(0, spine_rot)]))
    clip = {"name": name, "length": length, "loop": loop, "curves": curves}
    if events:
        clip["events"] = events
    return clip

def ev(time, function, i=None):
    e = {"time": time, "function": function}
    if i is not None:
        e["int"] = i
    return e

def gait(amplitude, knee, arm, bob, length):
    h = length / 2
    q = length / 4
    return {
        "LeftUpperLeg": [(0, amplitude), (h, -amplitude), (length, amplitude)],
        "RightUpperLeg": [(0, -amplitude), (h, amplitude), (length, -amplitude)],
        "LeftLowerLeg": [(0, 0), (q, knee), (h, 0), (length, 0)],
        "RightLowerLeg": [(0, 0), (h, 0), (h + q, knee), (length, 0)],
        "LeftUpperArm": [(0, -arm), (h, arm), (length, -arm)],
        "RightUpperArm": [(0, arm), (h, -arm), (length, arm)],
    }, [(0, 0.95), (q, 0.95 - bob), (h, 0.95), (h + q, 0.95 - bob), (length, 0.95)]

clips = []
clips.append(body_clip("Idle", 2.0, True, swings={"Spine": [(0, 0), (1, 1.5), (2, 0)]}))
walk_swings, walk_y = gait(25, -35, 15, 0.03, 1.0)
clips.append(body_clip("Walk", 1.0, True, swings=walk_swings, hips_y=walk_y))
back_swings = {k: [(t, -v) for t, v in keys] for k, keys in walk_swings.items()}
clips.append(body_clip("WalkBack", 1.0, True, swings=back_swings, hips_y=walk_y))
run_swings, run_y = gait(40, -70, 35, 0.06, 0.7)
run_swings["Spine"] = [(0, 8)]
clips.append(body_clip("Run", 0.7, True, swings=run_swings, hips_y=run_y))
sprint_swings, sprint_y = gait(50, -90, 45, 0.08, 0.55)
sprint_swings["Spine"] = [(0, 14)]
clips.append(body_clip("Sprint", 0.55, True, swings=sprint_swings, hips_y=sprint_y))
clips.append(body_clip("Jump", 0.6, False, swings={"LeftUpperLeg": [(0, 0), (0.3, -40), (0.6, -20)],
                                                     "RightUpperLeg": [(0, 0), (0.3, -30), (0.6, -15)],
                                                     "LeftLowerLeg": [(0, 0), (0.3, -60), (0.6, -30)],
                                                     "RightLowerLeg": [(0, 0), (0.3, -50), (0.6, -30)],
                                                     "LeftUpperArm": [(0, 0), (0.3, -60)],
                                                     "RightUpperArm": [(0, 0), (0.3, -60)]}))
clips.append(body_clip("Fall", 1.0, True, swings={"LeftUpperLeg": [(0, -20), (0.5, 10), (1, -20)],
                                                    "RightUpperLeg": [(0, 10), (0.5, -20), (1, 10)],
                                                    "LeftLowerLeg": [(0, -30)], "RightLowerLeg": [(0, -30)],
                                                    "LeftUpperArm": [(0, -80), (0.5, -100), (1, -80)],
                                                    "RightUpperArm": [(0, -100), (0.5, -80), (1, -100)],
                                                    "Spine": [(0, -10)]}))

# the get-up clips start from the recorded lying poses (hips pitched 90 degrees forward or back) and end standing;
# their last event ends the stand-up action
clips.append(body_clip("GetUpFromFace", 2.0, False,
                       hips_x=[(0, 360), (0.8, 330), (1.6, 270), (2.0, 270)],
                       hips_y=[(0, 0.15), (0.8, 0.45), (1.6, 0.95), (2.0, 0.95)],
                       swings={"LeftUpperLeg": [(0, 0), (0.8, -90), (1.6, 0)],
                               "RightUpperLeg": [(0, 0), (0.8, -60), (1.6, 0)],
                               "LeftLowerLeg": [(0, 0), (0.8, 120), (1.6, 0)],
                               "RightLowerLeg": [(0, 0), (0.8, 100), (1.6, 0)]},
                       events=[ev(0.3, "VoiceProbability50", 3), ev(1.95, "EndCondition")]))
clips.append(body_clip("GetUpFromBack", 2.0, False,
                       hips_x=[(0, 180), (0.8, 230), (1.6, 270), (2.0, 270)],
                       hips_y=[(0, 0.15), (0.8, 0.45), (1.6, 0.95), (2.0, 0.95)],
                       swings={"LeftUpperLeg": [(0, 0), (0.8, -100), (1.6, 0)],
                               "RightUpperLeg": [(0, 0), (0.8, -100), (1.6, 0)],
                               "LeftLowerLeg": [(0, 0), (0.8, 130), (1.6, 0)],
                               "RightLowerLeg": [(0, 0), (0.8, 130), (1.6, 0)],
                               "Spine": [(0, 0), (0.8, 40), (1.6, 0)]},
                       events=[ev(0.3, "VoiceProbability50", 3), ev(1.95, "EndCondition")]))

def action_events(name, length):
    """Where the use animations raise the relay methods: the use event in the middle, the end of the step at the end,
    tool swings and pushes where the body strikes, the seat animations without an end."""
    if name in ("sit_chair", "sitting_wagon_01", "sitting_wagon_02", "playing_piano"):
        return []
    if name in ("pickaxe", "axe", "axe2"):
        return [ev(0.25 * length, "StartTool"), ev(0.55 * length, "EndTool"), ev(0.6 * length, "VoiceProbability70", 4),
                ev(0.95 * length, "AnimFinished")]
    if name.startswith("get_wagon"):
        return [ev(0.3 * length, "ThrowVehicleMan"), ev(0.6 * length, "UseEvent"), ev(0.95 * length, "AnimFinished")]
    if name in ("open_door", "close_door"):
        return [ev(0.4 * length, "PushObject", 200), ev(0.5 * length, "UseEvent"), ev(0.95 * length, "AnimFinished")]
    if name in ("mount_left", "mount_right", "mount", "dismount_left", "dismount_right") or name.startswith("leave_wagon"):
        # the release of the body (EndCondition) ends the state with a 0.25 s blend, during which the end of the
        # step must still fire, and the body's relay drops a latched event within 0.15 s of the last one: 0.2 s
        # apart keeps both with a margin of a few frames
        return [ev(0.5 * length, "UseEvent"), ev(0.75 * length, "EndCondition"), ev(0.95 * length, "AnimFinished")]
    return [ev(0.5 * length, "UseEvent"), ev(0.7 * length, "PlaySound", 0), ev(0.95 * length, "AnimFinished")]

ACTION_POSES = {
    "pick_up_left_hand": {"Spine": [(0, 0), (0.5, 50), (1, 0)], "LeftUpperArm": [(0, 0), (0.5, -40), (1, 0)]},
    "pick_up_big": {"Spine": [(0, 0), (0.6, 60), (1.2, 0)], "LeftUpperLeg": [(0, 0), (0.6, -60), (1.2, 0)],
                    "RightUpperLeg": [(0, 0), (0.6, -60), (1.2, 0)]},
    "put_down_big": {"Spine": [(0, 0), (0.6, 60), (1.2, 0)]},
    "looting": {"LeftUpperLeg": [(0, -80)], "RightUpperLeg": [(0, -80)], "LeftLowerLeg": [(0, 120)],
                "RightLowerLeg": [(0, 120)], "Spine": [(0, 30)]},
    "skining": {"LeftUpperLeg": [(0, -80)], "RightUpperLeg": [(0, -80)], "LeftLowerLeg": [(0, 120)],
                "RightLowerLeg": [(0, 120)], "RightUpperArm": [(0, -40), (0.5, -60), (1, -40)]},
    "pickaxe": {"RightUpperArm": [(0, -150), (0.3, 0), (1, -150)], "LeftUpperArm": [(0, -150), (0.3, 0), (1, -150)],
                "Spine": [(0, -10), (0.3, 30), (1, -10)]},
    "axe": {"RightUpperArm": [(0, -120), (0.3, -20), (1, -120)], "LeftUpperArm": [(0, -120), (0.3, -20), (1, -120)]},
    "axe2": {"RightUpperArm": [(0, -90), (0.3, -10), (1, -90)], "LeftUpperArm": [(0, -90), (0.3, -10), (1, -90)]},
    "sit_chair": {"LeftUpperLeg": [(0, -90)], "RightUpperLeg": [(0, -90)], "LeftLowerLeg": [(0, 90)],
                  "RightLowerLeg": [(0, 90)]},
    "playing_piano": {"LeftUpperLeg": [(0, -90)], "RightUpperLeg": [(0, -90)], "LeftLowerLeg": [(0, 90)],
                      "RightLowerLeg": [(0, 90)], "LeftUpperArm": [(0, -50)], "RightUpperArm": [(0, -50)],
                      "LeftLowerArm": [(0, -40), (0.5, -30), (1, -40)], "RightLowerArm": [(0, -30), (0.5, -40), (1, -30)]},
}
SEATED = ("sitting_wagon_01", "sitting_wagon_02", "mount")
action_states = []
for value, name in enumerate(ENUM_ANIM, start=1):
    if name in ("stand_up_face", "stand_up_back"):
        continue
    length = 1.2 if "big" in name else 1.0
    loop = name in ("sit_chair", "sitting_wagon_01", "sitting_wagon_02", "playing_piano")
    swings = ACTION_POSES.get(name)
    if swings is None and (name in SEATED or name.startswith("sitting")):
        swings = {"LeftUpperLeg": [(0, -80)], "RightUpperLeg": [(0, -80)], "LeftLowerLeg": [(0, 80)],
                  "RightLowerLeg": [(0, 80)]}
    sr = 1.0 if name in SEATED or name.startswith("sitting") else 0.0
    clips.append(body_clip("Act_" + name, length, loop, swings=swings, sr=sr, spine_rot=5.0 if sr else 0.0,
                           events=action_events(name, length)))

def upper_clip(name, length, loop, swings, events=None):
    curves = [curve_rot(b, [(t, REST[b][0] + d) for t, d in k]) for b, k in swings.items()]
    clip = {"name": name, "length": length, "loop": loop, "curves": curves}
    if events:
        clip["events"] = events
    return clip

UPPER = ["Chest", "UpperChest", "Neck", "Head", "LeftShoulder", "LeftUpperArm", "LeftLowerArm", "LeftHand",
         "RightShoulder", "RightUpperArm", "RightLowerArm", "RightHand"]
ARMS = ["LeftUpperArm", "LeftLowerArm", "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand"]
WEAPONS = ["hands", "pistol", "rifle", "grenade", "knife"]
WEAPON_POSE = {
    "hands": {"RightUpperArm": [(0, 0)], "LeftUpperArm": [(0, 0)], "RightLowerArm": [(0, 0)], "LeftLowerArm": [(0, 0)]},
    "pistol": {"RightUpperArm": [(0, -15)], "RightLowerArm": [(0, -30)], "LeftUpperArm": [(0, 0)], "LeftLowerArm": [(0, 0)]},
    "rifle": {"RightUpperArm": [(0, -20)], "RightLowerArm": [(0, -60)], "LeftUpperArm": [(0, -30)], "LeftLowerArm": [(0, -50)]},
    "grenade": {"RightUpperArm": [(0, -10)], "RightLowerArm": [(0, -40)], "LeftUpperArm": [(0, 0)], "LeftLowerArm": [(0, 0)]},
    "knife": {"RightUpperArm": [(0, -20)], "RightLowerArm": [(0, -70)], "LeftUpperArm": [(0, -10)], "LeftLowerArm": [(0, -20)]},
}
for w in WEAPONS:
    clips.append(upper_clip("Hold_" + w, 1.0, True, WEAPON_POSE[w]))
    clips.append(upper_clip("Draw_" + w, 0.7, False,
                            {"RightUpperArm": [(0, 0), (0.3, -40), (0.7, WEAPON_POSE[w]["RightUpperArm"][0][1])]},
                            [ev(0.2, "DrawWeapon"), ev(0.3, "ActivateWeapon"), ev(0.6, "ReadyWeapon")]))
clips.append(upper_clip("Aim_down", 1.0, True, {"RightUpperArm": [(0, -45)], "LeftUpperArm": [(0, -45)]}))
clips.append(upper_clip("Aim_level", 1.0, True, {"RightUpperArm": [(0, -90)], "LeftUpperArm": [(0, -80)]}))
clips.append(upper_clip("Aim_up", 1.0, True, {"RightUpperArm": [(0, -135)], "LeftUpperArm": [(0, -125)]}))
# a ranged weapon shoots as its attack starts, so its clips carry no fire event; the throw's fire event is the
# release; a swing's trigger is on between its kick events
ATTACK_EVENTS = {
    "pistol": [ev(0.3, "EndFire")],
    "rifle": [ev(0.4, "EndFire")],
    "grenade": [ev(0.2, "VoiceProbability70", 6), ev(0.4, "Fire"), ev(0.7, "EndFire")],
}
# the swing variants of the melee weapons (the animator integer "fire_index"): kick start, kick end, fire end
# (the trigger is on while the arm swings down through the level, forward pose); the fire end comes at least 0.2 s
# after the kick end, beyond the body relay's 0.15 s latch, and before the state's exit at 0.95 of the clip
MELEE_VARIANTS = {"hands": [(0.25, 0.45), (0.25, 0.5)], "knife": [(0.25, 0.45), (0.25, 0.5)]}
MELEE_SWINGS = [{"RightUpperArm": [(0, -60), (0.2, -120), (0.5, -30), (0.8, -60)]},
                {"RightUpperArm": [(0, -40), (0.25, -100), (0.5, -70), (0.8, -40)],
                 "RightLowerArm": [(0, -30), (0.3, -90), (0.8, -30)]}]
for w in WEAPONS:
    if w in MELEE_VARIANTS:
        for k, (start, end) in enumerate(MELEE_VARIANTS[w]):
            events = [ev(start, "StartKick"), ev(end, "EndKick"), ev(0.7, "EndFire")]
            clips.append(upper_clip("Attack_%s_%d" % (w, k), 0.8, False, MELEE_SWINGS[k], events))
        continue
    events = sorted(ATTACK_EVENTS[w], key=lambda e: e["time"])
    clips.append(upper_clip("Attack_" + w, 0.8, False,
                            {"RightUpperArm": [(0, -60), (0.2, -120), (0.5, -30), (0.8, -60)]}, events))
clips.append(upper_clip("Reload", 1.5, False, {"LeftUpperArm": [(0, 0), (0.5, -60), (1.2, -60), (1.5, 0)],
                                               "LeftLowerArm": [(0, 0), (0.5, -90), (1.2, -90), (1.5, 0)]},
                        [ev(0.4, "ReloadSound"), ev(0.8, "CreateShell"), ev(1.4, "ReloadFinished")]))
LOCAL_EVENTS = {
    "carry_object_big": [ev(0.0, "IK", 1)],
    "eat_left_hand": [ev(0.5, "UseEvent"), ev(0.6, "PlaySound", 1), ev(1.4, "AnimFinished")],
    "eat_right_hand": [ev(0.5, "UseEvent"), ev(0.6, "PlaySound", 1), ev(1.4, "AnimFinished")],
    "drink_bottle_left_hand": [ev(0.5, "UseEvent"), ev(0.7, "PlaySound", 2), ev(1.4, "AnimFinished")],
    "drink_bottle_right_hand": [ev(0.5, "UseEvent"), ev(0.7, "PlaySound", 2), ev(1.4, "AnimFinished")],
}
LOCAL_POSES = {
    "carry_object_big": {"LeftUpperArm": [(0, -60)], "RightUpperArm": [(0, -60)], "LeftLowerArm": [(0, -40)],
                         "RightLowerArm": [(0, -40)]},
    "eat_left_hand": {"LeftUpperArm": [(0, 0), (0.5, -40), (1.0, -40), (1.5, 0)],
                      "LeftLowerArm": [(0, 0), (0.5, -120), (1.0, -120), (1.5, 0)]},
    "eat_right_hand": {"RightUpperArm": [(0, 0), (0.5, -40), (1.0, -40), (1.5, 0)],
                       "RightLowerArm": [(0, 0), (0.5, -120), (1.0, -120), (1.5, 0)]},
    "drink_bottle_left_hand": {"LeftUpperArm": [(0, 0), (0.5, -60), (1.0, -60), (1.5, 0)],
                               "LeftLowerArm": [(0, 0), (0.5, -130), (1.0, -130), (1.5, 0)]},
    "drink_bottle_right_hand": {"RightUpperArm": [(0, 0), (0.5, -60), (1.0, -60), (1.5, 0)],
                                "RightLowerArm": [(0, 0), (0.5, -130), (1.0, -130), (1.5, 0)]},
}
for name in ENUM_ANIM_LOCAL:
    clips.append(upper_clip("Local_" + name, 1.0 if name == "carry_object_big" else 1.5, name == "carry_object_big",
                            LOCAL_POSES[name], LOCAL_EVENTS[name]))

def cond(parameter, mode, threshold=None):
    c = {"parameter": parameter, "mode": mode}
    if threshold is not None:
        c["threshold"] = threshold
    return c

def behaviour(kind, fields):
    return {"type": kind, "fields": fields}

def set_bool(name, value, exit=False):
    return behaviour("SetBool", {"type": 1 if exit else 0, "bool_name": name, "bool_set": value})

def set_int(name, value, exit=False):
    return behaviour("SetInt", {"type": 1 if exit else 0, "int_name": name, "int_set": value})

# layer 0: locomotion, jump and fall, the use animations and the get-up states
move_tree = {"type": "2d", "parameters": ["direction_x", "direction_y"],
             "children": [{"clip": "Idle", "position": [0, 0]}, {"clip": "Walk", "position": [0, 1]},
                          {"clip": "Run", "position": [0, 2]}, {"clip": "Sprint", "position": [0, 3]},
                          {"clip": "WalkBack", "position": [0, -1]},
                          {"clip": "Walk", "position": [-1, 0]}, {"clip": "Walk", "position": [1, 0]}]}
locomotion = {"name": "Locomotion", "states": [
    {"name": "Move", "blend_tree": move_tree, "transitions": [
        {"to": "Locomotion.Jump", "conditions": [cond("jump", "if")], "duration": 0.1},
        {"to": "Locomotion.Fall", "conditions": [cond("grounded", "if_not")], "duration": 0.25}]},
    {"name": "Jump", "clip": "Jump", "behaviours": [set_bool("jump", False)], "transitions": [
        {"to": "Locomotion.Fall", "exit_time": 0.9, "duration": 0.2}]},
    {"name": "Fall", "clip": "Fall", "transitions": [
        {"to": "Locomotion.Move", "conditions": [cond("grounded", "if")], "duration": 0.2}]},
]}
actions = []
any_state = []
back_to_move = [{"to": "Locomotion.Move", "conditions": [cond("anim", "equals", 0)], "duration": 0.25},
                {"to": "Locomotion.Move", "conditions": [cond("anim", "equals", -1)], "duration": 0.25}]
for value, name in enumerate(ENUM_ANIM, start=1):
    if name == "stand_up_face":
        state, clip = "GetUpFromFace", "GetUpFromFace"
    elif name == "stand_up_back":
        state, clip = "GetUpFromBack", "GetUpFromBack"
    else:
        state, clip = name, "Act_" + name
    actions.append({"name": state, "clip": clip, "tag": "Action",
                    "behaviours": [set_bool("any_state", True)], "transitions": back_to_move})
    any_state.append({"to": "Actions." + state,
                      "conditions": [cond("anim", "equals", value), cond("any_state", "if_not")],
                      "duration": 0.15, "can_transition_to_self": False})
base = {"name": "Base", "weight": 1, "ik_pass": True, "default_state": "Locomotion.Move",
        "machines": [locomotion, {"name": "Actions", "states": actions}], "any_state_transitions": any_state}

def weapon_layer(name, weight):
    states = []
    for i, w in enumerate(WEAPONS):
        states.append({"name": w, "clip": "Hold_" + w, "transitions": [
            {"to": x, "conditions": [cond("weapon", "equals", j)], "duration": 0.2}
            for j, x in enumerate(WEAPONS) if x != w]})
    return {"name": name, "weight": weight, "mask": UPPER, "default_state": "hands", "states": states}

full_body = weapon_layer("FullBody", 1)
torso = weapon_layer("Torso", 0)

# layer 3: aiming, attacks, drawing and reloading over the arms
aim_states = [{"name": "Empty", "transitions": [
    {"to": "Aim", "conditions": [cond("fire_pos", "if")], "duration": 0.15}]},
    {"name": "Aim", "blend_tree": {"type": "1d", "parameter": "aim_v",
                                   "children": [{"clip": "Aim_up", "threshold": -80},
                                                {"clip": "Aim_level", "threshold": 0},
                                                {"clip": "Aim_down", "threshold": 80}]},
     "transitions": [{"to": "Empty", "conditions": [cond("fire_pos", "if_not")], "duration": 0.2}]}]
aim_any = []
for i, w in enumerate(WEAPONS):
    attacks = ["Attack_%s_%d" % (w, k) for k in range(len(MELEE_VARIANTS[w]))] if w in MELEE_VARIANTS else ["Attack_" + w]
    for k, attack in enumerate(attacks):
        aim_states.append({"name": attack, "clip": attack, "behaviours": [set_bool("fire", False)],
                           "transitions": [{"to": "Empty", "exit_time": 0.95, "duration": 0.1}]})
        conditions = [cond("fire", "if"), cond("weapon", "equals", i)]
        if w in MELEE_VARIANTS:
            conditions.append(cond("fire_index", "equals", k))
        aim_any.append({"to": attack, "conditions": conditions, "duration": 0.05})
    aim_states.append({"name": "Draw_" + w, "clip": "Draw_" + w, "behaviours": [set_int("weapon_select", 0)],
                       "transitions": [{"to": "Empty", "exit_time": 0.95, "duration": 0.1}]})
    aim_any.append({"to": "Draw_" + w, "conditions": [cond("weapon_select", "greater", 0), cond("weapon", "equals", i)],
                    "duration": 0.1, "can_transition_to_self": False})
aim_states.append({"name": "Reload", "clip": "Reload", "behaviours": [set_int("reload", 0)],
                   "transitions": [{"to": "Empty", "exit_time": 0.95, "duration": 0.15}]})
aim_any.append({"to": "Reload", "conditions": [cond("reload", "greater", 0)], "duration": 0.1,
                "can_transition_to_self": False})
aim = {"name": "Aim", "weight": 1, "mask": ARMS + ["Chest", "UpperChest"], "default_state": "Empty",
       "states": aim_states, "any_state_transitions": aim_any}

# layer 4: the upper-body actions that play over everything
torso_states = [{"name": "Empty"}]
torso_any = []
for value, name in enumerate(ENUM_ANIM_LOCAL, start=1):
    transitions = [{"to": "Empty", "conditions": [cond("anim_local", "equals", 0)], "duration": 0.2}]
    if name != "carry_object_big":
        transitions.append({"to": "Empty", "exit_time": 0.98, "duration": 0.2})
    torso_states.append({"name": name, "clip": "Local_" + name, "transitions": transitions})
    torso_any.append({"to": name, "conditions": [cond("anim_local", "equals", value)], "duration": 0.2,
                      "can_transition_to_self": False})
torso_always = {"name": "TorsoAlways", "weight": 1, "mask": UPPER, "default_state": "Empty", "states": torso_states,
                "any_state_transitions": torso_any}

parameters = [
    {"name": "direction_x", "type": "float"}, {"name": "direction_y", "type": "float"},
    {"name": "aim_v", "type": "float"}, {"name": "jump_direction_y", "type": "float"},
    {"name": "grounded", "type": "bool", "default": True}, {"name": "fire_pos", "type": "bool"},
    {"name": "jump", "type": "bool"}, {"name": "any_state", "type": "bool"}, {"name": "fire", "type": "bool"},
    {"name": "anim", "type": "int"}, {"name": "anim_local", "type": "int"}, {"name": "anim_condition", "type": "int"},
    {"name": "weapon", "type": "int"}, {"name": "weapon_select", "type": "int"}, {"name": "fire_index", "type": "int"},
    {"name": "reload", "type": "int"}, {"name": "sr_weight", "type": "float"}, {"name": "spine_rot", "type": "float"},
]
controller = {"name": "Man", "parameters": parameters, "clips": clips,
              "layers": [base, full_body, torso, aim, torso_always]}
os.makedirs(ROOT + '/Animators', exist_ok=True)
with open(ROOT + '/Animators/Man.json', 'w') as f:
    json.dump(controller, f, indent=1)

# --- the man's template ------------------------------------------------------------------------------------------

class Builder:
    def __init__(self):
        self.objects = []
        self.next = 1
        self.ids = {}

    def obj(self, name, parent=0, pos=(0, 0, 0), rot=(0, 0, 0), layer=0, active=True, key=None):
        oid = self.next
        self.next += 1
        self.objects.append({"id": oid, "name": name, "layer": layer, "active": active, "parent": parent,
                             "position": v3(*pos), "rotation": v3(*rot), "scale": v3(1, 1, 1), "components": []})
        self.ids[key or name] = oid
        return oid

    def comp(self, oid, kind, fields, enabled=True, key=None):
        cid = self.next
        self.next += 1
        for o in self.objects:
            if o["id"] == oid:
                c = {"type": kind, "id": cid, "enabled": enabled, "fields": fields}
                o["components"].append(c)
        if key:
            self.ids[key] = cid
        return cid

    def save(self, path):
        with open(path, 'w') as f:
            json.dump({"objects": self.objects}, f, indent=1)

MAN_LAYER = 9
RAGDOLL = [
    # bone, parent index, type, mask, mass, collider (type, axis, radius, height, center), joint
    ("Hips", -1, 2, 2, 15, (0, 0, 0.13, 0.34, (0, 0, 0)), None),
    ("Spine", 0, 2, 1, 10, (0, 0, 0.11, 0.3, (0, 0.08, 0)), ((1, 0, 0), (0, 0, 1), (-20, 20), (10, 0))),
    ("Chest", 1, 2, 1, 15, (0, 0, 0.13, 0.36, (0, 0.15, 0)), ((1, 0, 0), (0, 0, 1), (-20, 20), (10, 0))),
    ("Head", 2, 1, 1, 5, (1, 1, 0.11, 0.22, (0, 0.08, 0)), ((1, 0, 0), (0, 0, 1), (-40, 25), (25, 0))),
    ("LeftUpperArm", 2, 3, 1, 3, (0, 1, 0.05, 0.28, (0, -0.14, 0)), ((0, 0, 1), (1, 0, 0), (-70, 10), (50, 0))),
    ("LeftLowerArm", 4, 3, 1, 2, (0, 1, 0.045, 0.25, (0, -0.12, 0)), ((1, 0, 0), (0, 0, 1), (-90, 0), (0, 0))),
    ("RightUpperArm", 2, 3, 1, 3, (0, 1, 0.05, 0.28, (0, -0.14, 0)), ((0, 0, 1), (1, 0, 0), (-10, 70), (50, 0))),
    ("RightLowerArm", 6, 3, 1, 2, (0, 1, 0.045, 0.25, (0, -0.12, 0)), ((1, 0, 0), (0, 0, 1), (-90, 0), (0, 0))),
    ("LeftUpperLeg", 0, 3, 2, 8, (0, 1, 0.07, 0.42, (0, -0.21, 0)), ((1, 0, 0), (0, 0, 1), (-20, 70), (30, 0))),
    ("LeftLowerLeg", 8, 3, 2, 5, (0, 1, 0.06, 0.42, (0, -0.21, 0)), ((1, 0, 0), (0, 0, 1), (-80, 0), (0, 0))),
    ("RightUpperLeg", 0, 3, 2, 8, (0, 1, 0.07, 0.42, (0, -0.21, 0)), ((1, 0, 0), (0, 0, 1), (-20, 70), (30, 0))),
    ("RightLowerLeg", 10, 3, 2, 5, (0, 1, 0.06, 0.42, (0, -0.21, 0)), ((1, 0, 0), (0, 0, 1), (-80, 0), (0, 0))),
]

def pose_bones(hips_rotation, hips_y):
    bones = []
    for name in BONES:
        pos = REST_POS[name]
        rot = REST[name]
        if name == "Hips":
            pos = (pos[0], hips_y, pos[2])
            rot = hips_rotation
        bones.append({"position": v3(*pos), "rotation": v3(*rot)})
    return bones

def man_template(gender, path):
    b = Builder()
    root = b.obj("Man", layer=MAN_LAYER)
    body = b.obj("Body", root, layer=MAN_LAYER)
    for name, parent, pos, rot in SKELETON:
        b.obj(name, b.ids[parent] if parent else body, pos, rot, layer=MAN_LAYER)
    head = b.ids["Head"]
    sockets = {
        "hairs": b.obj("Socket_Hairs", head, (0, 0.12, 0), layer=MAN_LAYER),
        "hairs_hat": b.obj("Socket_Hairs_Hat", head, (0, 0.1, 0), layer=MAN_LAYER),
        "beards": b.obj("Socket_Beard", head, (0, 0.0, 0.09), layer=MAN_LAYER),
        "reins_L": b.obj("Socket_Reins_L", b.ids["LeftHand"], (0, -0.05, 0), layer=MAN_LAYER),
        "reins_R": b.obj("Socket_Reins_R", b.ids["RightHand"], (0, -0.05, 0), layer=MAN_LAYER),
        # the carried weapons sit in the right hand, their barrels along the hand's pointing axis
        "weapon": b.obj("Weapons", b.ids["RightHand"], (0, -0.08, 0.02), (90, 0, 0), layer=MAN_LAYER),
    }
    idle = [0, b.obj("Idle_Revolver", b.ids["Hips"], (0.18, 0, 0), layer=MAN_LAYER),
            b.obj("Idle_Rifle", b.ids["Chest"], (0, 0.2, -0.15), (0, 0, 45), layer=MAN_LAYER),
            b.obj("Idle_Shotgun", b.ids["Chest"], (0, 0.2, -0.15), (0, 0, -45), layer=MAN_LAYER)]
    aim = [0, b.obj("Aim_Revolver", b.ids["RightHand"], (0, -0.08, 0.02), layer=MAN_LAYER),
           b.obj("Aim_Rifle", b.ids["RightHand"], (0, -0.08, 0.02), layer=MAN_LAYER),
           b.obj("Aim_Shotgun", b.ids["RightHand"], (0, -0.08, 0.02), layer=MAN_LAYER)]
    aim_point = b.obj("AimPoint", b.ids["Chest"], (0, 0.2, 0), layer=MAN_LAYER)
    spine_collider_object = b.ids["Spine"]
    feet = []
    for side in ("Left", "Right"):
        foot = b.obj("FootTrigger_" + side[0], b.ids[side + "Foot"], (0, -0.02, 0.05), layer=MAN_LAYER)
        feet.append(b.comp(foot, "SphereCollider", {"is_trigger": True, "center": v3(0, 0, 0), "radius": 0.08}))
    spine_collider = b.comp(spine_collider_object, "CapsuleCollider",
                            {"is_trigger": False, "center": v3(0, 0.2, 0), "radius": 0.2, "height": 0.8, "direction": 1},
                            enabled=False)
    controller = b.obj("Controller", root, layer=MAN_LAYER)
    shot_point = b.obj("ShotPoint", root, (0, 1.55, 0.1), layer=MAN_LAYER)
    text_name = b.obj("TextName", root, (0, 2.1, 0), layer=MAN_LAYER)
    poses = [b.obj("Pose_Face", root, layer=MAN_LAYER, active=False), b.obj("Pose_Back", root, layer=MAN_LAYER, active=False)]
    # lying on the face the hips' back axis points up (pitch 0); on the back it points down (pitch 180)
    pose_ids = [b.comp(poses[0], "SC_Bones_Pose", {"bones": pose_bones((0, 0, 0), 0.15)}),
                b.comp(poses[1], "SC_Bones_Pose", {"bones": pose_bones((180, 0, 0), 0.15)})]

    animator = b.comp(body, "Animator", {"runtime_animator_controller": "Animators/Man", "speed": 1,
                                         "culling_mode": 0, "update_mode": 0, "apply_root_motion": False})
    ragdoll_bones = []
    for name, parent, kind, mask, mass, collider, joint in RAGDOLL:
        ctype, axis, radius, height, center = collider
        bone = {"name": name, "transform": b.ids[name], "parent": parent, "type": kind, "mask": mask,
                "settings": {"mass": mass, "start_rotation": v3(0, 0, 0),
                             "collider": {"type": ctype, "axis": axis, "radius": radius, "height": height,
                                          "center": v3(*center)}}}
        if joint is None:
            # the root bone hangs 15 cm above the man's feet, so that a man lying on the ground keeps his feet on it
            bone["settings"]["joint"] = {"connected_anchor": v3(0, 0.15, 0)}
        if joint:
            jaxis, swing, twist, swing_limit = joint
            bone["settings"]["joint"] = {"axis": v3(*jaxis), "swing_axis": v3(*swing),
                                         "connected_anchor": v3(0, 0, 0),
                                         "twist_limit": {"x": twist[0], "y": twist[1]},
                                         "swing_limit": {"x": swing_limit[0], "y": swing_limit[1]}}
        ragdoll_bones.append(bone)
    ragdoll = b.comp(body, "SC_Ragdoll", {"test_mode": 0, "physic_material": "", "bones": ragdoll_bones})
    b.comp(body, "SC_Body", {
        "custom_body": True, "custom_face": True, "animator": animator, "ragdoll": ragdoll,
        "collider_spine": spine_collider,
        "sockets": {**sockets, "weapon_idle": idle, "weapon_aim": aim},
        "renderers": [], "bones": [b.ids[n] for n in BONES], "foot_triggers": feet,
        "root_bone": b.ids["Hips"], "aim_point": aim_point})
    b.comp(body, "SC_Animator", {})

    b.comp(root, "Rigidbody", {"mass": 90, "drag": 0, "angular_drag": 0.05, "use_gravity": True,
                               "is_kinematic": False, "interpolation": 0, "collision_detection": 0,
                               "constraints": 16 | 32 | 64})
    move_collider = b.comp(root, "CapsuleCollider", {"is_trigger": False, "center": v3(0, 0.9, 0), "radius": 0.3,
                                                     "height": 1.8, "direction": 1})
    man = {
        "health": 100, "health_max": 100, "icon_dead": 0, "damage_crime_type": 1, "dead_crime_type": 2,
        "gender": gender,
        "controller": {"water_object": 0, "hit_collider": 0, "collider": move_collider, "player_trigger": 0,
                       "controller": controller, "shot_point": shot_point, "text_name": text_name},
        "body": {"torso_type": 1, "clothes": [0, 0, 0, 0, 0], "face": {"hairs": 0, "beard": 0, "color_hairs": 0},
                 "bones_poses": [0, pose_ids[0], pose_ids[1]]},
        "stamina": {"max": 100, "value": 100, "factor": 1, "restore_factor": 1, "speed_factor": 1, "speed_min": 0,
                    "set_speed_min": False},
        "ragdoll_test": False, "money": 0, "force": 0.2, "grounded_offset": 0.2, "stand_up_direction": 5,
        "move": {"speed": 1.5, "speed_level_max": 2, "speed_level_back": 0, "speed_level_water": 0},
        "accuracy": 100, "bot": True}
    b.comp(root, "SC_Man", man)
    # the hit sensor: a trigger ball before the man's chest, clear of the ground and of low steps; a brain swerves
    # while another man or a wall stays in it (made after the man's own ids, so that those stay as they were)
    hit = b.obj("HitCollider", root, (0, 1.1, 0.6), layer=MAN_LAYER)
    b.comp(hit, "SphereCollider", {"is_trigger": True, "center": v3(0, 0, 0), "radius": 0.3})
    b.comp(hit, "SC_Trigger", {})
    man["controller"]["hit_collider"] = hit
    b.save(path)

os.makedirs(ROOT + '/Prefabs', exist_ok=True)
man_template(0, ROOT + '/Prefabs/Man.json')
man_template(1, ROOT + '/Prefabs/Man_Woman.json')

# --- body pieces, clothes, hair and beards -------------------------------------------------------------------------
# The models are written by man_models.py under Models/Man; each template here names a model node and its material.
# A skinned piece's renderer has no bones in its template: the man binds it to his skeleton by the bone names of
# its skin when he builds his body. A rigid piece (hat, tie, hair, beard) keeps its renderer on a direct child of
# its root (the hair colour tints those).

MODELS = ROOT + '/Models/Man'
os.makedirs(MODELS, exist_ok=True)
man_skeleton = man_models.Skeleton(SKELETON, BONES)
vertex_counts = {}
for suffix in ("M", "W"):
    vertex_counts["Body_" + suffix] = man_models.build_body(MODELS + "/Body_%s.glb" % suffix, man_skeleton, BONES,
                                                            suffix)
vertex_counts["Clothes"] = man_models.build_clothes(MODELS + "/Clothes.glb", man_skeleton, BONES)
vertex_counts["Hats"] = man_models.build_hats(MODELS + "/Hats.glb")
vertex_counts["Hair"] = man_models.build_hair(MODELS + "/Hair.glb")


LOD_HEIGHTS = [0.6, 0.3, 0.01]


def skinned_template(path, name, model, node, material):
    """A skinned piece at three levels of detail, each a renderer on a child of the piece's root, in a level-of-detail
    group on the root (the combined body takes each level's renderer). The bones stay empty slots, one per joint of
    the skin: the man fills them by name when he dresses; a renderer read without any would look for its bones
    inside the lone piece (and warn that they are not there)."""
    b = Builder()
    root = b.obj(name)
    lods = []
    for level, height in enumerate(LOD_HEIGHTS):
        mesh = b.obj("%s_LOD%d" % (name, level), root)
        renderer = b.comp(mesh, "SkinnedMeshRenderer",
                          {"mesh": "Models/Man/%s#%s" % (model, man_models.level_name(node, level)),
                           "materials": ["Models/Man/%s#%s" % (model, material)], "bones": [0] * len(BONES)})
        lods.append({"screen_relative_height": height, "renderers": [renderer]})
    b.comp(root, "LODGroup", {"lods": lods})
    b.save(path)


def rigid_template(path, name, model, node, material):
    b = Builder()
    root = b.obj(name)
    mesh = b.obj(name + "_Mesh", root)
    b.comp(mesh, "MeshFilter", {"mesh": "Models/Man/%s#%s" % (model, node)})
    b.comp(mesh, "MeshRenderer", {"materials": ["Models/Man/%s#%s" % (model, material)]})
    b.save(path)


BODY_PARTS = ["Head", "Torso", "UpperArm", "LowerArm", "Hand", "Thigh", "Calf", "Foot", "Torso_Chest", "Torso_Neck"]
for suffix in ("M", "W"):
    for part in BODY_PARTS:
        skinned_template("%s/Prefabs/Man_Body_%s_%s.json" % (ROOT, part, suffix), "Body_" + part, "Body_" + suffix,
                         "Body_" + part, "Skin_" + suffix)
CLOTHES = ["Shirt_Full", "Shirt_Blue", "Shirt_Rolled", "Shirt_Vest", "Coat", "Pants", "Pants_Brown", "Boots"]
for name in CLOTHES:
    skinned_template("%s/Prefabs/Man_Clothes_%s.json" % (ROOT, name), "Clothes_" + name, "Clothes", name, name)
for name in ("Hat_Cowboy", "Hat_Sheriff", "Tie"):
    rigid_template("%s/Prefabs/Man_%s.json" % (ROOT, name), name, "Hats", name, name)
for name in ("Hair_Short", "Hair_Long", "Beard_Full", "Beard_Moustache"):
    rigid_template("%s/Prefabs/Man_%s.json" % (ROOT, name), name, "Hair", name, "Hair")

# --- catalogue entries ----------------------------------------------------------------------------------------------

def item(index, variants, **fields):
    entry = {"index": index, "prefab_resources": [{"path": p} for p in variants]}
    entry.update(fields)
    return entry

body_items = []
for i, part in enumerate(BODY_PARTS):
    body_items.append(item(i, ["Prefabs/Man_Body_%s_M" % part, "Prefabs/Man_Body_%s_W" % part]))
# entry 0 counts as none in the default-parts group, so the head gets an entry of its own at the end
body_items.append(item(10, ["Prefabs/Man_Body_Head_M", "Prefabs/Man_Body_Head_W"], title={"block": "body", "line": 0},
                       price=0, type=0, size=0, weight=0.0, function="", icon_reference="", network=True))
# clothes by catalogue index: 1-3 shirts (open at the neck, blue, rolled sleeves), 4 the sheriff's coat, 5 a vest,
# 6-9 trousers, 10-12 boots, 13-17 hats (14 the sheriff's), 18-19 ties
CLOTHES_BY_INDEX = {1: "Shirt_Full", 2: "Shirt_Blue", 3: "Shirt_Rolled", 4: "Coat", 5: "Shirt_Vest", 6: "Pants",
                    7: "Pants", 8: "Pants_Brown", 9: "Pants", 10: "Boots", 11: "Boots", 12: "Boots"}
clothes_items = []
for i in range(1, 20):
    fields = {}
    if i in CLOTHES_BY_INDEX:
        path = "Prefabs/Man_Clothes_" + CLOTHES_BY_INDEX[i]
    elif i <= 17:
        path = "Prefabs/Man_" + ("Hat_Sheriff" if i == 14 else "Hat_Cowboy")
        fields["bone"] = 5
    else:
        path = "Prefabs/Man_Tie"
        fields["bone"] = 4
    clothes_items.append(item(i, [path], **fields))
hair_items = []
for i in range(0, 22):
    if i <= 8:
        path = "Prefabs/Man_Hair_Short" if i % 2 == 0 else "Prefabs/Man_Hair_Long"
    else:
        path = "Prefabs/Man_Beard_Full" if i % 2 == 1 else "Prefabs/Man_Beard_Moustache"
    hair_items.append(item(i, [path]))
man_items = [item(i, ["Prefabs/Man", "Prefabs/Man_Woman"]) for i in range(0, 9)]
additions = {
    "3": {"items": man_items},
    "6": {"items": body_items,
          "groups": [{"name": "default_parts", "objects": [10, 1, 2, 3, 4, 5, 6, 7]},
                     {"name": "torso_types", "objects": [1, 1, 8, 9]}]},
    "7": {"items": clothes_items},
    "10": {"items": hair_items},
}

def apply_to_catalogue(path, collections):
    """Sets every item's fields on the catalogue entry at its index (the entry count appends one; an empty entry,
    which stands for none, stays empty) and replaces a collection's groups where given."""
    with open(path) as f:
        library = json.load(f)
    for key, change in collections.items():
        objects = library["collections"][int(key)]["objects"]
        for entry in change["items"]:
            index = entry["index"]
            if index == len(objects):
                objects.append({})
            if index >= len(objects) or objects[index] is None:
                continue
            objects[index].update({k: v for k, v in entry.items() if k != "index"})
        if "groups" in change:
            library["collections"][int(key)]["groups"] = change["groups"]
    with open(path, 'w') as f:
        f.write(json.dumps(library, indent=2) + "\n")

apply_to_catalogue(ROOT + '/SO_Library.json', additions)
os.makedirs(ROOT + '/Characters', exist_ok=True)
print("ok", len(clips), "clips")


# --- character templates, interactions, relations, hair colours (the hub's unit record) ----------------------------

def template(name, index, money, accuracy, social, relation, ai, icon, icon_colour, face, clothes, weapon, interactions):
    return {"name": name, "index": index, "money": money, "inventory_count": 2, "accuracy": accuracy,
            "social_type": social, "relation_type": relation, "AI_data": {"type": ai, "enemy_conditions": []},
            "AI_actions": [], "map_icon": {"icon": icon, "size": 24, "direction_arrow": 0, "color": icon_colour},
            "face": face, "clothes": clothes, "weapon": weapon,
            "inventory": [{"collection": 2, "index": 0}, {"collection": 2, "index": 1}],
            "vehicles": [], "vehicles_small": [], "interactions": interactions}

# index: the man's object template by its catalogue Man entry (the [man] titles: 4 Sheriff, 5 Bandit, 7 Townsman)
characters = [
    template("Citizen", 7, 40, 60, 1, 1, 1, 2, col(1, 1, 1),
             {"color_hairs": [0, 1, 2, 3], "hairs": [1, 2, 3], "beards": [0, 9, 10]},
             {"shirts": [1, 2, 3], "pants": [6, 7], "shoes": [10, 11], "hats": [0, 13, 15], "ties": [0, 18]},
             {"probability": 20, "weapon": [0], "weapon_random": [], "ammo": [0, 0, 0]},
             [0, 1, 2, 3, 4, 5, 6, 7, 8]),
    template("Sheriff", 4, 80, 100, 2, 4, 2, 3, col(0.3, 0.5, 1),
             {"color_hairs": [], "hairs": [1, 3], "beards": [11, 12]},
             {"shirts": [4], "pants": [9], "shoes": [12], "hats": [14], "ties": [19]},
             {"probability": 100, "weapon": [0, 1], "weapon_random": [2, 3], "ammo": [24, 10, 6]},
             [0, 1, 2, 5, 6, 7, 10]),
    template("Bandit", 5, 120, 80, 3, 5, 4, 4, col(1, 0.3, 0.3),
             {"color_hairs": [2, 4, 5], "hairs": [4, 5, 6], "beards": [13, 14, 21]},
             {"shirts": [5, 3], "pants": [8], "shoes": [11, 12], "hats": [16, 17], "ties": [0]},
             {"probability": 100, "weapon": [0], "weapon_random": [1, 2, 3], "ammo": [18, 8, 4]},
             [2, 5, 6, 7, 9]),
]
KINDS = ["Hellow", "Bye", "Hit", "Bad_Action", "Well", "Irritated", "Taking_Damage", "Threats", "Service", "Grenade",
         "Task"]
# voice lines of the shared tables: 3 greeting, 4 laugh, 5 threat, 6 complain, 7 service, 9 surrender
VOICES = {"Hellow": [3], "Bye": [3], "Hit": [6, 5], "Bad_Action": [6, 9], "Well": [4], "Irritated": [6, 5],
          "Taking_Damage": [1, 9], "Threats": [5, 9], "Service": [7], "Grenade": [9, 6], "Task": [7, 3]}
interactions = []
for kind, name in enumerate(KINDS):
    interactions.append({"type": kind, "probability": 70 if name in ("Hellow", "Service", "Task") else 50,
                         "distance": 10, "time": 5.0 if name != "Threats" else 8.0, "play_time": 1.5,
                         "voices_count": 3, "random_state_probability": 20, "voices": VOICES[name], "states": [0, 1]})
ATTACKS = {1: [5, 6], 4: [5, 6], 5: [1, 4], 6: [1, 2, 3, 4, 5]}
relations = []
for row in range(7):
    relations.append({"name": ["None", "Citizen", "Hoofed", "Domestic_Hoofed", "Cop", "Bandit", "Big_Predators"][row],
                      "units": [{"name": "", "action": 1 if cell in ATTACKS.get(row, []) else 0,
                                 "attack_defence_probability": 50} for cell in range(7)]})

def merge_into_hub(scene_path):
    """Puts the generated characters into the hub Game record of the world scene and returns its unit record."""
    with open(scene_path) as f:
        scene = json.load(f)
    hub = None
    for obj in scene["objects"]:
        for component in obj.get("components", []):
            if component.get("type") == "Game":
                hub = component["fields"].setdefault("unit", {})
    if hub is None:
        sys.exit("%s: no Game component" % scene_path)
    templates = hub.setdefault("characters", [])
    for character in characters:
        at = next((i for i, t in enumerate(templates) if t.get("name") == character["name"]), None)
        if at is None:
            templates.append(character)
            continue
        old = templates[at]
        merged = json.loads(json.dumps(character))
        if not merged["AI_data"]["enemy_conditions"]:
            merged["AI_data"]["enemy_conditions"] = old.get("AI_data", {}).get("enemy_conditions", [])
        for key in ("vehicles", "vehicles_small"):
            if not merged[key]:
                merged[key] = old.get(key, [])
        templates[at] = merged
    for key, table in (("relations", relations), ("interactions", interactions), ("color_hairs", color_hairs)):
        if not hub.get(key):
            hub[key] = table
    with open(scene_path, 'w') as f:
        f.write(json.dumps(scene, indent=4) + "\n")
    return hub

color_hairs = [col(0.1, 0.08, 0.06), col(0.35, 0.22, 0.12), col(0.6, 0.45, 0.25), col(0.85, 0.75, 0.5),
               col(0.5, 0.15, 0.08), col(0.6, 0.6, 0.6)]
unit = merge_into_hub(WORLD_SCENE)
with open(ROOT + '/Characters/ClassUnit.json', 'w') as f:
    json.dump(unit, f, indent=1)
print("unit ok")
