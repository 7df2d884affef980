"""The sample world's scene as a generator that owns one block of object ids sees it.

    world = WorldBlock(argv, "gen_loot", 34000, 34999, "the loot")
    ... world.ground.height(x, z), world.boxes, world.resources ...
    world.write(objects)

Reading keeps every object outside the block (what the generator wrote last time is dropped), refuses with a message
naming the generator an object or component outside the block that has an id inside it, and finds the ground from
the colliders kept (the terrain, and the boxes that steps and porches stand on).

Every generator takes its ids from an `Ids` block and writes its points and sizes with `v3`:

    ids = Ids("gen_loot", 34000, 34999)
    {"id": ids(), "position": v3(x, y, z)}
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

WORLD_SCENE = "SC_World_Map_01"


def v3(x, y, z, places=4):
    """A point, direction or size as the scenes write it, to a tenth of a millimetre (`places` decimals; None writes
    the values as they are)."""
    if places is None:
        return {"x": x, "y": y, "z": z}
    return {"x": round(x, places), "y": round(y, places), "z": round(z, places)}


class Ids:
    """The ids first..last of one block, handed out in order; past the last the generator `name` stops with a
    message."""

    def __init__(self, name, first, last):
        self.name, self.first, self.next, self.last = name, first, first, last

    def __call__(self):
        if self.next > self.last:
            sys.exit("%s: the id block %d-%d is full" % (self.name, self.first, self.last))
        self.next += 1
        return self.next - 1


class WorldBlock:
    def __init__(self, argv, name, first, last, what):
        self.first, self.last = first, last
        self.content = argv[0] if argv else os.path.join(HERE, "..", "..", "content")
        self.resources = os.path.join(self.content, "Resources")
        self.scene_path = os.path.join(self.content, "Scenes", WORLD_SCENE + ".json")
        with open(self.scene_path) as f:
            self.scene = json.load(f)
        self.kept = [o for o in self.scene["objects"] if not self.owns(o["id"])]
        taken = {o["id"] for o in self.kept} | {c["id"] for o in self.kept for c in o.get("components", [])}
        if any(self.owns(i) for i in taken):
            sys.exit("%s: an object outside %s has an id in %d-%d" % (name, what, first, last))
        import gen_traffic as gt  # the collider footprints and the ground; it imports the generators that import this

        self.boxes, steps = gt.collider_boxes({"objects": self.kept})
        self.ground = gt.Ground(self.resources, steps)

    def owns(self, i):
        return self.first <= i <= self.last

    def write(self, objects):
        """The scene with the kept objects and then the block's `objects`."""
        import gen_world as gw

        self.scene["objects"] = self.kept + objects
        gw.write_json(self.scene_path, self.scene)
