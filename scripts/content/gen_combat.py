#!/usr/bin/env python3
"""The weapons, projectiles and explosions of the game.

Writes:
  Resources/Models/Weapons/<Name>.glb        a low-poly model of every weapon and projectile (glb.py)
  Resources/Prefabs/Weapons/<Name>.json      the weapon template of every Weapon entry (SC_Ranged_Weapon,
                                             SC_Melee_Weapon or SC_Grenade) naming its model template
  Resources/Prefabs/Weapons/<Name>_Model.json the model: SC_Weapon_Object with its shot and shell points, the left
                                             hand's target of the long guns and the melee hit trigger
                                             (SC_Weapon_Collider, hidden until a swing shows it)
  Resources/Prefabs/Projectiles/<Name>.json  the thrown bodies: a rigid body, a fuse and the explosion values
  Resources/Prefabs/Effects/Explosion.json   the explosion's burst (the hub destroys it after 3 s)
  Resources/PhysicMaterials/Flesh|Metall.json the materials of the fists' and the blades' hit triggers
  Resources/SO_Library.json                  only the prefab_resources of the Weapon entries and of the Projectile
                                             collection
  Scenes/SC_World_Map_01.json                the hub's `explosions` (kind 0 none, 1 dynamite, 2 fire bottle) and its
                                             `material_mask_weapon` rows; the new player's weapons (revolver, knife,
                                             three sticks of dynamite); one SC_Explosion_Events (a sign that falls
                                             over) and three men in the street near the spawn, in ids 22000-22999

Deterministic: a second run changes no file. Run after gen_hud.py:
    python3 scripts/content/gen_combat.py [path/to/content]
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from glb import Glb, MeshBuilder  # noqa: E402
from world_block import Ids, v3  # noqa: E402

ID_FIRST, ID_LAST = 22000, 22999

# enumerations of the weapon components
HANDS, PISTOL, RIFLE, GRENADE, KNIFE = 0, 1, 2, 3, 4  # EnumWeaponAnim
TYPE_HANDS, TYPE_PISTOL, TYPE_RIFLE = 0, 1, 2  # EnumWeaponType
UNIQUE, REPLENISH = 0, 1  # EnumAddType
SOCKET_NONE, SOCKET_REVOLVER, SOCKET_RIFLE, SOCKET_SHOTGUN = 0, 1, 2, 3
WALK, RUN, SPRINT = 0, 1, 2
AMMO_REVOLVER, AMMO_RIFLE, AMMO_SHOTGUN = 0, 1, 2
# physic-material indices of the hub's table
MATERIALS = ['Default', 'Concrete', 'Brick', 'Metall', 'Wood', 'Glass', 'Grass', 'Flesh', 'Metall', 'Water']
FLESH, METALL = 7, 3
MAN_LAYER = 9
# the projectile kinds of the catalogue and the hub's explosion kinds
DYNAMITE_STICK, FIRE_BOTTLE = 0, 1
EXPLOSION_NONE, EXPLOSION_DYNAMITE, EXPLOSION_FIRE = 0, 1, 2


def clips(name, files, volume=0.8):
    return {"name": name, "volume": volume, "clips": ["Sounds/" + f for f in files]}


# --- the weapons ---------------------------------------------------------------------------------------------------

def ranged(name, index, kind, ammo, pellets, shot, shell=False, best=0.0):
    return {"name": name, "index": index, "kind": "ranged", "anim": RIFLE if kind != TYPE_PISTOL else PISTOL,
            "type": kind, "ammo": ammo, "pellets": pellets, "shot": shot, "shell": shell, "best": best,
            "socket": {AMMO_REVOLVER: SOCKET_REVOLVER, AMMO_RIFLE: SOCKET_RIFLE, AMMO_SHOTGUN: SOCKET_SHOTGUN}[ammo]}


def melee(name, index, variants, material, best=0.0):
    return {"name": name, "index": index, "kind": "melee", "anim": HANDS if index == 0 else KNIFE,
            "type": TYPE_HANDS, "variants": variants, "material": material, "best": best}


WEAPONS = [
    melee("Hands", 0, [0, 1], FLESH),
    ranged("Revolver_01", 1, TYPE_PISTOL, AMMO_REVOLVER, 1, "wp_revolver_shot.wav", best=3),
    ranged("Revolver_02", 2, TYPE_PISTOL, AMMO_REVOLVER, 1, "wp_revolver_shot.wav", best=4),
    ranged("Revolver_03", 3, TYPE_PISTOL, AMMO_REVOLVER, 1, "wp_revolver_shot.wav", best=5),
    ranged("Rifle_01", 4, TYPE_RIFLE, AMMO_RIFLE, 1, "wp_rifle_shot.wav", best=6),
    ranged("Rifle_02", 5, TYPE_RIFLE, AMMO_RIFLE, 1, "wp_rifle_shot.wav", best=7),
    ranged("Rifle_03", 6, TYPE_RIFLE, AMMO_RIFLE, 1, "wp_rifle_shot.wav", best=8),
    ranged("Shotgun_01", 7, TYPE_RIFLE, AMMO_SHOTGUN, 8, "wp_shotgun_shot.wav", best=6.5),
    # the pump gun ejects a shell with every shot
    ranged("Shotgun_02", 8, TYPE_RIFLE, AMMO_SHOTGUN, 8, "wp_shotgun_shot.wav", shell=True, best=7.5),
    ranged("Shotgun_03", 9, TYPE_RIFLE, AMMO_SHOTGUN, 10, "wp_shotgun_shot.wav", best=8.5),
    melee("Knife", 10, [0, 1], METALL, best=1),
    melee("Hatchet", 11, [0, 1], METALL, best=1.5),
    melee("Machete", 12, [0, 1], METALL, best=2),
    {"name": "Dynamite", "index": 13, "kind": "grenade", "anim": GRENADE, "type": TYPE_HANDS, "best": 0.5},
]

# the shove of a hit: a push longer than 300 knocks a man down
PUSH_PISTOL, PUSH_RIFLE, PUSH_PELLET, PUSH_MELEE, PUSH_FIST = 450, 600, 120, 350, 250


def attribute(entry, line, default):
    for a in entry.get("attributes", []):
        if a["title"]["line"] == line:
            return a["value"]
    return default


def weapon_fields(w, entry):
    """The template's fields from the catalogue's attributes: 0 damage, 1 accuracy, 2 rate, 3 magazine, 4 range."""
    damage = attribute(entry, 0, 10)
    common = {"index": w["index"], "range": float(attribute(entry, 4, 2)), "best_index": float(w["best"]),
              "type": w["type"], "anim": w["anim"], "anim_draw": 1,
              "sound_draw": clips("Draw", ["wp_cock.wav"], 0.6),
              "prefab_reference": "Prefabs/Weapons/%s_Model" % w["name"]}
    if w["kind"] == "ranged":
        pellets = w["pellets"]
        rate = attribute(entry, 2, 50)
        common.update({
            "damage": max(1, round(damage / pellets)),
            "force": PUSH_PELLET if pellets > 1 else (PUSH_PISTOL if w["ammo"] == AMMO_REVOLVER else PUSH_RIFLE),
            "add_type": UNIQUE, "socket": w["socket"], "move_speed_max": RUN,
            "ammo": w["ammo"], "anim_reload": 1, "max_bullets": attribute(entry, 3, 6), "bullets_count": pellets,
            "fire_rate": round(0.25 + (100 - rate) / 100.0, 2), "accuracy": float(attribute(entry, 1, 50)),
            "fire_shell": w["shell"],
            "sound_fire": clips("Fire", [w["shot"]], 1.0), "sound_reload": clips("Reload", ["wp_reload.wav"]),
            "sound_shells": clips("Shells", ["wp_cock.wav"], 0.3), "sound_trigger": clips("Trigger", ["wp_empty.wav"])})
        return "SC_Ranged_Weapon", common
    if w["kind"] == "melee":
        common.update({"damage": damage, "force": PUSH_FIST if w["index"] == 0 else PUSH_MELEE,
                       "add_type": UNIQUE, "socket": SOCKET_NONE,
                       "move_speed_max": SPRINT if w["index"] == 0 else RUN, "fire_index": w["variants"]})
        return "SC_Melee_Weapon", common
    common.update({"damage": damage, "force": 5000, "add_type": REPLENISH, "socket": SOCKET_NONE,
                   "move_speed_max": RUN, "projectile": DYNAMITE_STICK, "count": 0})
    return "SC_Grenade", common


class Template:
    def __init__(self):
        self.objects = []
        self.next = 1

    def obj(self, name, parent=0, pos=(0, 0, 0), rot=(0, 0, 0), layer=0, active=True):
        oid = self.next
        self.next += 1
        # the weapon models' parts stand at the sums of their sizes, written as they are computed
        self.objects.append({"id": oid, "name": name, "layer": layer, "active": active, "parent": parent,
                             "position": v3(*pos, places=None), "rotation": v3(*rot), "scale": v3(1, 1, 1),
                             "components": []})
        return oid

    def comp(self, oid, kind, fields, enabled=True):
        cid = self.next
        self.next += 1
        next(o for o in self.objects if o["id"] == oid)["components"].append(
            {"type": kind, "id": cid, "enabled": enabled, "fields": fields})
        return cid

    def mesh(self, parent, model, node):
        oid = self.obj(node + "_Mesh", parent, layer=MAN_LAYER)
        self.comp(oid, "MeshFilter", {"mesh": "%s#%s" % (model, node)})
        self.comp(oid, "MeshRenderer", {"materials": []})
        return oid

    def save(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            json.dump({"objects": self.objects}, f, indent=1)
            f.write("\n")


# model shapes, in the model's own axes: the barrel along +z, up along +y, the grip at the origin
STEEL, WOOD_DARK, WOOD, BLADE, RED, GLASS = "Steel", "Wood_Dark", "Wood", "Blade", "Red", "Glass"
COLOURS = {STEEL: (0.25, 0.25, 0.28, 1), WOOD_DARK: (0.35, 0.2, 0.1, 1), WOOD: (0.55, 0.36, 0.18, 1),
           BLADE: (0.75, 0.75, 0.78, 1), RED: (0.75, 0.12, 0.08, 1), GLASS: (0.3, 0.55, 0.3, 1)}


def shape(w):
    """(parts {material: [boxes]}, muzzle point, shell point, left-hand target or None, trigger centre or None)."""
    name = w["name"]
    if w["kind"] == "ranged" and w["ammo"] == AMMO_REVOLVER:
        barrel = 0.22 + 0.03 * (w["index"] - 1)
        parts = {STEEL: [((0, 0.06, 0.05 + barrel / 2), (0.03, 0.03, barrel)), ((0, 0.06, 0.04), (0.05, 0.05, 0.08))],
                 WOOD_DARK: [((0, 0.0, -0.01), (0.035, 0.11, 0.05))]}
        return parts, (0, 0.06, 0.05 + barrel), (0.03, 0.07, 0.04), None, None
    if w["kind"] == "ranged":
        barrel = 0.65 if w["ammo"] == AMMO_RIFLE else 0.5
        stock = WOOD if w["index"] % 2 else WOOD_DARK
        parts = {STEEL: [((0, 0.05, 0.1 + barrel / 2), (0.035 if w["ammo"] == AMMO_RIFLE else 0.05, 0.035, barrel)),
                         ((0, 0.04, 0.05), (0.05, 0.06, 0.16))],
                 stock: [((0, 0.0, -0.2), (0.045, 0.09, 0.35)), ((0, 0.02, 0.3), (0.045, 0.03, 0.25))]}
        if name == "Shotgun_02":
            parts[stock].append(((0, 0.0, 0.4), (0.06, 0.05, 0.12)))
        return parts, (0, 0.05, 0.1 + barrel), (0.03, 0.06, 0.05), (0, 0.02, 0.35), None
    if w["kind"] == "melee" and w["index"] == 0:
        return {}, (0, 0, 0.05), None, None, (0, 0, 0.05)
    if w["kind"] == "melee":
        blade = {10: 0.2, 11: 0.14, 12: 0.45}[w["index"]]
        parts = {WOOD_DARK: [((0, 0, -0.02), (0.03, 0.03, 0.12))],
                 BLADE: [((0, 0, 0.04 + blade / 2), (0.008, 0.04 if w["index"] != 11 else 0.1, blade))]}
        return parts, (0, 0, 0.04 + blade * 0.7), None, None, (0, 0, 0.04 + blade / 2)
    parts = {RED: [((0, 0, 0.05), (0.04, 0.04, 0.2))], WOOD: [((0, 0, 0.17), (0.01, 0.01, 0.05))]}
    return parts, (0, 0, 0.15), None, None, None


def write_model(path, node, parts):
    g = Glb()
    prims = []
    for material in sorted(parts):
        b = MeshBuilder()
        for centre, size in parts[material]:
            b.box(centre, size)
        prims.append(b.primitive(g.add_material(material, color=COLOURS[material], roughness=0.6)))
    g.add_node(node, mesh=g.add_mesh(node, prims))
    g.write(path)


def build_weapon(resources, w, entry):
    name = w["name"]
    parts, muzzle, shell, left, trigger = shape(w)
    model_path = "Models/Weapons/" + name
    if parts:
        write_model(os.path.join(resources, model_path + ".glb"), name, parts)

    m = Template()
    root = m.obj(name + "_Model", layer=MAN_LAYER)
    if parts:
        m.mesh(root, model_path, name)
    shot_point = m.obj("ShotPoint", root, muzzle, layer=MAN_LAYER)
    shell_point = m.obj("ShellPoint", root, shell, (0, 90, 0), layer=MAN_LAYER) if shell else 0
    ik_left = m.obj("IK_Left", root, left, layer=MAN_LAYER) if left else 0
    collision = 0
    if trigger is not None:
        # hidden until the swing's kick-start event shows it; it hits once and hides itself
        hit = m.obj("Hit_Trigger", root, trigger, layer=MAN_LAYER, active=False)
        collider = m.comp(hit, "SphereCollider", {"is_trigger": True, "center": v3(0, 0, 0), "radius": 0.15,
                                                  "material": "PhysicMaterials/" + MATERIALS[w["material"]]})
        collision = m.comp(hit, "SC_Weapon_Collider", {"collider": collider})
    m.comp(root, "SC_Weapon_Object", {"IK_right": False, "pivot": 0, "IK_left": ik_left, "shot_point": shot_point,
                                      "shell_point": shell_point, "collision": collision})
    m.save(os.path.join(resources, "Prefabs", "Weapons", name + "_Model.json"))

    t = Template()
    # saved hidden: a weapon is holstered until its draw animation shows it
    weapon_root = t.obj(name, layer=MAN_LAYER, active=False)
    kind, fields = weapon_fields(w, entry)
    t.comp(weapon_root, kind, fields)
    t.save(os.path.join(resources, "Prefabs", "Weapons", name + ".json"))
    return "Prefabs/Weapons/" + name


# --- projectiles and the explosion ---------------------------------------------------------------------------------

PROJECTILES = [
    # name, model parts, explosion kind, radius, force, damage, fuse seconds
    ("Dynamite_Stick", {RED: [((0, 0, 0), (0.04, 0.04, 0.2))], WOOD: [((0, 0, 0.12), (0.01, 0.01, 0.05))]},
     EXPLOSION_DYNAMITE, 10, 1000, 100, 3.0),
    ("Fire_Bottle", {GLASS: [((0, 0, 0), (0.07, 0.07, 0.18))], WOOD: [((0, 0, 0.12), (0.02, 0.02, 0.06))]},
     EXPLOSION_FIRE, 5, 300, 40, 2.0),
]
PROJECTILE_LAYER = 0


def build_projectile(resources, name, parts, kind, radius, force, damage, fuse):
    model_path = "Models/Weapons/" + name
    write_model(os.path.join(resources, model_path + ".glb"), name, parts)
    t = Template()
    root = t.obj(name, layer=PROJECTILE_LAYER)
    t.mesh(root, model_path, name)
    t.objects[-1]["layer"] = PROJECTILE_LAYER
    body = t.comp(root, "Rigidbody", {"mass": 0.5, "drag": 0.1, "angular_drag": 0.5, "use_gravity": True,
                                      "is_kinematic": False, "collision_detection": 1})
    t.comp(root, "BoxCollider", {"is_trigger": False, "center": v3(0, 0, 0), "size": v3(0.05, 0.05, 0.22)})
    t.comp(root, "SC_Projectile", {"rigid_body": body, "explosion": kind, "radius": radius, "force": force,
                                   "damage": damage, "destroy_timer": fuse})
    t.save(os.path.join(resources, "Prefabs", "Projectiles", name + ".json"))
    return "Prefabs/Projectiles/" + name


def build_explosion(resources):
    """The burst: a fire ball and a light; the hub destroys it after 3 s."""
    g = Glb()
    b = MeshBuilder()
    b.sphere((0, 0, 0), 1.0, rings=6, sides=12)
    g.add_node("Explosion", mesh=g.add_mesh("Explosion", [b.primitive(
        g.add_material("Fire", color=(1.0, 0.55, 0.1, 1), roughness=1.0))]))
    g.write(os.path.join(resources, "Models", "Weapons", "Explosion.glb"))
    t = Template()
    root = t.obj("Explosion")
    ball = t.obj("Fire_Ball", root, (0, 1, 0))
    t.objects[-1]["scale"] = v3(2.5, 2.5, 2.5)
    t.comp(ball, "MeshFilter", {"mesh": "Models/Weapons/Explosion#Explosion"})
    t.comp(ball, "MeshRenderer", {"materials": []})
    t.comp(root, "Light", {"color": {"r": 1, "g": 0.6, "b": 0.2, "a": 1}, "intensity": 4, "range": 15})
    t.save(os.path.join(resources, "Prefabs", "Effects", "Explosion.json"))
    return "Prefabs/Effects/Explosion"


def write_physic_materials(resources):
    for name, friction, bounce in (("Flesh", 0.6, 0.0), ("Metall", 0.3, 0.1)):
        path = os.path.join(resources, "PhysicMaterials", name + ".json")
        with open(path, "w") as f:
            json.dump({"name": name, "dynamic_friction": friction, "static_friction": friction,
                       "bounciness": bounce}, f, indent=4)
            f.write("\n")


# --- the catalogue and the world scene -----------------------------------------------------------------------------

def update_catalogue(resources, weapon_paths, projectile_paths):
    path = os.path.join(resources, "SO_Library.json")
    with open(path) as f:
        library = json.load(f)
    weapons = library["collections"][0]["objects"]
    for index, prefab in weapon_paths.items():
        weapons[index]["prefab_resources"] = [{"path": prefab}]
    # the thrown bodies are the Projectile collection's own templates, by kind
    projectiles = library["collections"][16]
    for entry in projectiles["objects"]:
        entry.pop("prefab_resources", None)
    projectiles["prefab_resources"] = [{"path": prefab} for prefab in projectile_paths]
    with open(path, "w") as f:
        f.write(json.dumps(library, indent=2) + "\n")


def load_catalogue_weapons(resources):
    with open(os.path.join(resources, "SO_Library.json")) as f:
        return json.load(f)["collections"][0]["objects"]


# the weapon impact kind by weapon material row (0 none, 3 Metall, 7 Flesh) and target material: 0 dust,
# 1 sparks, 2 splinters, 3 blood, 4 splash (the hub's weapon_impacts)
DUST, SPARKS, SPLINTERS, BLOOD, SPLASH = 0, 1, 2, 3, 4
WEAPON_ROW_DEFAULT = [DUST, DUST, DUST, SPARKS, SPLINTERS, SPARKS, DUST, BLOOD, DUST, SPLASH]
WEAPON_ROW_FLESH = [DUST, DUST, DUST, DUST, SPLINTERS, DUST, DUST, BLOOD, DUST, SPLASH]
WEAPON_ROW_METALL = [DUST, SPARKS, SPARKS, SPARKS, SPLINTERS, SPARKS, DUST, BLOOD, DUST, SPLASH]

# the new player's weapons: bare hands, the first revolver, the knife and the dynamite, with their loads, and the
# revolver's reserve
NEW_PLAYER_WEAPONS = {"weapon": [0, 1, 10, 13], "weapon_ammo": [0, 6, 0, 3], "ammo": [24, 0, 0]}

# men standing in the street near the spawn (character template, position, facing)
STREET_MEN = [("Townsman", (-1.2, 0.0, 21.0), 180.0), ("Rancher", (1.8, 0.0, 23.0), 200.0),
              ("Townsman", (-3.8, 0.0, 24.0), 160.0)]


def root_of(i, parents):
    for _ in range(64):
        p = parents.get(i, 0)
        if p == 0:
            return i
        i = p
    return i


def update_scene(content, explosion_effect):
    path = os.path.join(content, "Scenes", "SC_World_Map_01.json")
    with open(path) as f:
        scene = json.load(f)
    objects = scene["objects"]
    parents = {o["id"]: o.get("parent", 0) for o in objects}
    ours = {root_of(o["id"], parents) for o in objects if ID_FIRST <= o["id"] <= ID_LAST}
    objects = [o for o in objects if root_of(o["id"], parents) not in ours]
    for o in objects:
        for c in o.get("components", []):
            fields = c.setdefault("fields", {})
            if c.get("type") == "Game":
                fields["explosions"] = [
                    {"effect_references": [], "sounds": []},
                    {"effect_references": [explosion_effect],
                     "sounds": [{"volume": 1.0, "clip": "Sounds/wp_explosion.wav"}]},
                    {"effect_references": [explosion_effect],
                     "sounds": [{"volume": 0.7, "clip": "Sounds/fx_fire_loop.wav"}]},
                ]
                rows = [WEAPON_ROW_DEFAULT] * 10
                rows[FLESH] = WEAPON_ROW_FLESH
                rows[METALL] = WEAPON_ROW_METALL
                fields.setdefault("physics", {})["material_mask_weapon"] = [{"values": r} for r in rows]
            if c.get("type") == "Player":
                record = fields.setdefault("player_data", {}).setdefault("data", {})
                record["weapon"] = dict(NEW_PLAYER_WEAPONS)
    ids = Ids("gen_combat", ID_FIRST, ID_LAST)
    # a hanging sign that falls over when an explosion shakes it
    sign, sign_events, sign_box = ids(), ids(), ids()
    board, board_mesh = ids(), ids()
    objects.append({"id": sign, "name": "Explosion Sign", "layer": 0, "active": True, "parent": 0,
                    "position": v3(4.5, 0.0, 19.0), "rotation": v3(0, 0, 0), "scale": v3(1, 1, 1),
                    "components": [{"type": "SC_Explosion_Events", "id": sign_events, "enabled": True,
                                    "fields": {"min_force": 100, "events": [
                                        {"target": board, "component": "GameObject", "method": "SetActive",
                                         "dynamic": False, "arguments": [{"bool": False}]}]}}]})
    objects.append({"id": board, "name": "Sign Board", "layer": 0, "active": True, "parent": sign,
                    "position": v3(0, 1.2, 0), "rotation": v3(0, 0, 0), "scale": v3(1, 1, 1),
                    "components": [{"type": "BoxCollider", "id": sign_box, "enabled": True,
                                    "fields": {"size": v3(1.2, 0.8, 0.1)}},
                                   {"type": "MeshFilter", "id": board_mesh, "enabled": True,
                                    "fields": {"mesh": "Models/Weapons/Sign#Sign"}},
                                   {"type": "MeshRenderer", "id": ids(), "enabled": True,
                                    "fields": {"materials": []}}]})
    scene["objects"] = objects + street_men(content, scene, ids)
    with open(path, "w") as f:
        json.dump(scene, f, indent=4)
        f.write("\n")


def street_men(content, scene, ids):
    """Copies of the world generator's placed men: the same template with the street's places."""
    try:
        import gen_world  # noqa: E402  the world's own way of copying a man template into the scene
    except Exception:
        return []
    hub = next((c["fields"] for o in scene["objects"] for c in o.get("components", []) if c["type"] == "Game"), {})
    resources = os.path.join(content, "Resources")
    saved = gen_world.MEN
    gen_world.MEN = STREET_MEN
    try:
        sources = gen_world.load_man_sources(resources, hub)
    finally:
        gen_world.MEN = saved

    class Sink:
        objects = []

    sink = Sink()
    sink.objects = []
    group = ids()
    placed = list(sources)
    base_block = gen_world.ID_BLOCKS["men"]
    gen_world.ID_BLOCKS["men"] = (ids.next, ID_LAST)
    try:
        gen_world.place_men(sink, group, placed)
    finally:
        gen_world.ID_BLOCKS["men"] = base_block
    return [{"id": group, "name": "Street Men", "layer": 0, "active": True, "parent": 0,
             "position": v3(0, 0, 0), "rotation": v3(0, 0, 0), "scale": v3(1, 1, 1), "components": []}] + sink.objects


def write_sign(resources):
    parts = {WOOD: [((0, 0, 0), (1.2, 0.8, 0.1))], STEEL: [((0, 0.45, 0), (1.3, 0.05, 0.05))]}
    write_model(os.path.join(resources, "Models", "Weapons", "Sign.glb"), "Sign", parts)


def main(argv):
    content = argv[0] if argv else os.path.join(HERE, "..", "..", "content")
    resources = os.path.join(content, "Resources")
    os.makedirs(os.path.join(resources, "Models", "Weapons"), exist_ok=True)
    entries = load_catalogue_weapons(resources)
    weapon_paths = {}
    for w in WEAPONS:
        weapon_paths[w["index"]] = build_weapon(resources, w, entries[w["index"]])
    projectile_paths = [build_projectile(resources, *p) for p in PROJECTILES]
    effect = build_explosion(resources)
    write_sign(resources)
    write_physic_materials(resources)
    update_catalogue(resources, weapon_paths, projectile_paths)
    update_scene(content, effect)
    print("combat ok: %d weapons, %d projectiles, %d explosion kinds" % (len(WEAPONS), len(PROJECTILES), 3))


if __name__ == "__main__":
    main(sys.argv[1:])
