#!/usr/bin/env python3
"""The input timelines of the headless checks in the world scene, content/input/*.json.

A New Game spawns the man in the saloon (the town's spawn), so every run starts with the same prefix:
  New Game          the main menu's button (frame 10), then Continue on the character window and on the spawn window
                    (both at the bottom middle, frames 80 and 90); the pointer goes back to the middle (92)
  out of the saloon W held: straight ahead through the swinging doors onto the porch (east), a slight turn to the
                    right between the hitching rail and the trough before it, across the street, a turn to the right
                    down the street (south) to where the town's spawn stood in the street (about (0, 12)), and there
                    a half turn to face north as that spawn faced (look drags: 58 pixels turn a quarter)
and then the run's own events, their frames counted from the end of the prefix (RUN_START):
  saloon.json       the prefix's walk out, then on down the street (the freeze released, the interior streamed in)
  walk.json, shoot.json, crime.json, death.json, shop.json, shop_buy.json
                    the events of scripts/content/timelines/<name>.json (frames from 0)
  ride.json         a step to the left, to the horse up the street, mount, forward held while seated, dismount
  use.json          turned about to the door in the south, which each press of the use key opens or closes
The man's spawn point varies a little within its small area and the walk out is the same each time, so a run starts
within about a metre of the same place.
    python3 scripts/content/gen_timelines.py [path/to/content]
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCES = os.path.join(HERE, "timelines")
# the runs whose own events are kept as sources
SOURCED = ["walk", "shoot", "crime", "death", "shop", "shop_buy"]

# the pointer's rest in the middle of the screen, the place of Continue on both windows, the look drag's start
MIDDLE = [640, 373]
CONTINUE = [640, 73]
LOOK = [900, 360]
# look-drag pixels of a quarter turn (to the right for positive pixels)
QUARTER = 58

# The walk out of the saloon, W held over WALK_OUT (the interior streams in a few frames after the spawn): out of the
# doors onto the porch heading east, a little to the right (south-east) between the hitching rail and the trough
# before the porch, across the street, and a turn to the right (south) down the street between the saddled horse
# and the men standing by it. Look drags (frame, pixels) turn it while walking.
WALK_OUT = (150, 1595)
TURNS = [(385, 12), (805, 46)]
# then a half turn to face north, and the run's own frame 0
TURN_NORTH = (1610, 113)
RUN_START = 1640
# the ride's step to the left at its start, in line with the horse: a turn to the left and back
RIDE_STEP_LEFT = [(0, -11), (50, 11)]
# the saloon run: on down the street to short of the door that stands in it
SALOON_WALK = (150, 2400)


def frames_of(events):
    """{frame: [event, ...]} as the timeline's sorted frame list."""
    return [{"frame": f, "events": events[f]} for f in sorted(events)]


def add(events, frame, *items):
    events.setdefault(frame, []).extend(items)


def drag(events, frame, pixels):
    """A look drag of `pixels` to the right (one move between press and release); the pointer then rests in the
    middle again."""
    add(events, frame, {"mouse_move": LOOK}, {"mouse_down": 0})
    add(events, frame + 1, {"mouse_move": [LOOK[0] + pixels, LOOK[1]]})
    add(events, frame + 2, {"mouse_up": 0})
    add(events, frame + 3, {"mouse_move": MIDDLE})


def hold(events, key, span):
    add(events, span[0], {"key_down": key})
    add(events, span[1], {"key_up": key})


def new_game():
    events = {}
    add(events, 10, {"mouse_move": MIDDLE}, {"mouse_down": 0})
    add(events, 11, {"mouse_up": 0})
    add(events, 80, {"mouse_move": CONTINUE}, {"mouse_down": 0})
    add(events, 81, {"mouse_up": 0})
    add(events, 90, {"mouse_down": 0})
    add(events, 91, {"mouse_up": 0})
    add(events, 92, {"mouse_move": MIDDLE})
    return events


def walk_out(span):
    events = new_game()
    hold(events, "W", span)
    for frame, pixels in TURNS:
        drag(events, frame, pixels)
    return events


def prefix():
    """New Game and the walk out of the saloon to the street's old spawn, facing north."""
    events = walk_out(WALK_OUT)
    drag(events, *TURN_NORTH)
    return events


def with_run(own):
    """The prefix and a run's own events, shifted to start at RUN_START."""
    events = prefix()
    for f in own:
        if f["frame"] < 0:
            sys.exit("gen_timelines: a run's own frame lies before its start: %d" % f["frame"])
        add(events, RUN_START + f["frame"], *f["events"])
    return {"frames": frames_of(events)}


def saloon():
    return {"frames": frames_of(walk_out(SALOON_WALK))}


def use_run(turn_pixels, walk, presses, run=False, turns=()):
    """An optional look drag, W held over `walk` and the use key pressed every 20 frames over `presses` (frames of
    the run): the man's start varies a little, so he meets his target somewhere along the walk. `turns` are look
    drags (frame, pixels) while walking."""
    events = {}
    for frame, pixels in turns:
        drag(events, frame, pixels)
    if turn_pixels:
        add(events, 40, {"mouse_move": LOOK})
        add(events, 60, {"mouse_down": 0})
        add(events, 61, {"mouse_move": [LOOK[0] + turn_pixels, LOOK[1]]})
        add(events, 62, {"mouse_up": 0})
    hold(events, "W", walk)
    if run:
        hold(events, "LeftShift", walk)
    for f in range(presses[0], presses[1], 20):
        hold(events, "F", (f, f + 1))
    return frames_of(events)


def write_json(path, value):
    # one frame a line: the timelines stay readable and their diffs small
    lines = ",\n".join("        " + json.dumps(f) for f in value["frames"])
    text = "{\n    \"frames\": [\n" + lines + "\n    ]\n}\n"
    if not os.path.exists(path) or open(path).read() != text:
        with open(path, "w") as f:
            f.write(text)


def main(argv):
    content = argv[0] if argv else os.path.join(HERE, "..", "..", "content")
    folder = os.path.join(content, "input")
    os.makedirs(folder, exist_ok=True)
    write_json(os.path.join(folder, "saloon.json"), saloon())
    for name in SOURCED:
        with open(os.path.join(SOURCES, name + ".json")) as f:
            own = json.load(f)["frames"]
        write_json(os.path.join(folder, name + ".json"), with_run(own))
    # to the horse up the street (a step to the left, in line with it), mount, forward held while seated, dismount
    write_json(os.path.join(folder, "ride.json"),
               with_run(use_run(0, (0, 850), (50, 850), run=True, turns=RIDE_STEP_LEFT)))
    # turned about to the door in the south, which each press opens or closes
    write_json(os.path.join(folder, "use.json"), with_run(use_run(116, (90, 1250), (110, 1250))))
    print("timelines ok: the saloon run and %d runs after the walk out of the saloon" % (len(SOURCED) + 2))


if __name__ == "__main__":
    main(sys.argv[1:])
