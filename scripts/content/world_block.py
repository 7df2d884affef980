"""The sample world's scene as a generator that owns one block of object ids sees it.

    world = WorldBlock(argv, "gen_loot", 34000, 34999, "the loot")
    ... world.ground.height(x, z), world.boxes, world.resources ...
    world.write(objects)

Reading keeps every object outside the block (what the generator wrote last time is dropped), refuses with a message
naming the generator an object or component outside the block that has an id inside it, and finds the ground from
the colliders kept (the terrain, and the boxes that steps and porches stand on).
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gen_traffic as gt  # noqa: E402
import gen_world as gw  # noqa: E402

WORLD_SCENE = "SC_World_Map_01"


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
        self.boxes, steps = gt.collider_boxes({"objects": self.kept})
        self.ground = gt.Ground(self.resources, steps)

    def owns(self, i):
        return self.first <= i <= self.last

    def write(self, objects):
        """The scene with the kept objects and then the block's `objects`."""
        self.scene["objects"] = self.kept + objects
        gw.write_json(self.scene_path, self.scene)
