# The player's steam train (locomotive.glb): a green engine with a black
# smokebox, red wheels and brass bands, a snow plough at the front, a cab
# with a firebox glowing in its backhead, and behind it the armoured wagon
# with the gun's turret and a water tank, its low walls with a gate from
# the cab and one down a ladder on each side.
#
# Root "Locomotive" (the rail's top at the origin, facing +z; the rails
# 1.5 m apart): "Body" holds what never moves; the running gear moves with the
# speed: "DriverAxle0".."DriverAxle2" (the first carries the crank pins; the
# small wheels, plain discs, are drawn with the body), "CouplingRodL/R"
# (resting on the crank pins), "MainRodL/R" (big ends on the pins, pointing
# +z, the crosshead on the small end), "CrossheadL/R" (where the small ends
# rest, the crossheads' slides).
# The cab's controls are roots of their own, each placed at its control's
# point: "EnginesSwitchBox", "EnginesOnLight", "EnginesOffLight" (the lamp and
# toggle of each state, at the lights' own places), "AccelerationStand",
# "AccelerationHandle" (its shaft along -x: the game turns it up and forward),
# "BrakesStand", "BrakesHandle" (shaft along +y), "UpgradesCase",
# "WeaponRackBoard", "GunSpotSign", and "GunMount" under the gun's pivot.
#   blender -b --factory-startup -P tools/models/locomotive.py
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402
from kit import Part, material  # noqa: E402

FLOOR = 3.0  # the cab's floor top, where the tutorial's cab spot puts the feet; the wagon's deck is level with it
GAUGE = 1.5
DRIVER_R, DRIVER_Z = 0.78, (4.7, 2.9, 6.5)  # the middle driver first: its pins carry the rods
BOGIE_R, BOGIE_Z = 0.42, (8.55, 9.55)
WAGON_R, WAGON_Z = 0.46, (-4.0, -5.3, -10.6, -11.9)
CRANK = 0.38
ROD_X, MAIN_X, CYL_X = 0.95, 1.06, 1.12
MAIN_LENGTH = 2.3
BOILER_R, BOILER_Y = 0.92, 2.6
ROOF_TOP = FLOOR + 2.73
PIVOT_HEIGHT = 2.75  # the gun's pivot above the turret's top
# The wagon's low armour walls (scenes/snow/Train.cpp makes them solid with
# the same measures): the front wall with its gate from the cab (the gap
# between -FRONT_GATE and FRONT_GATE), the side walls with a gate each
# (between the two z of SIDE_GATE) down a ladder.
WALL_HEIGHT = 0.7
WALL_FRONT, WALL_BACK = -2.3, -10.4
FRONT_GATE = 0.5
SIDE_GATE = (-5.1, -3.9)

GREEN = (0.1, 0.3, 0.2)
BLACK = (0.09, 0.09, 0.1)
RED = (0.66, 0.1, 0.07)
BRASS = (0.86, 0.66, 0.26)
STEEL = (0.45, 0.46, 0.5)
WOOD = (0.62, 0.44, 0.26)
DARKWOOD = (0.36, 0.23, 0.13)
OLIVE = (0.3, 0.33, 0.2)


def semicircle(r, n=8):
    return [(r * math.cos(math.pi * i / n), r * math.sin(math.pi * i / n)) for i in range(n + 1)]


def wheel(p, x, r, mats, spokes=True, crank=None):
    """One wheel at x on an axle (along x) through the part's origin; `crank`
    (y, z) puts a crank pin on its outer face."""
    red, black, steel = mats
    side = 1 if x > 0 else -1
    p.cylinder(r, 0.1, red, center=(x, 0, 0), axis="x", segments=12)
    p.cylinder(r + 0.035, 0.03, steel, center=(x - side * 0.06, 0, 0), axis="x", segments=12)  # flange, inside
    p.cylinder(r * 0.25, 0.16, black, center=(x + side * 0.03, 0, 0), axis="x", segments=8)  # hub
    if spokes:
        # The spokes stand out of the disc as darker bars, so the turning shows.
        for k in range(3):  # each bar two spokes across the wheel
            a = k * 60
            p.box((0.03, r * 1.7, 0.06), black, center=(x + side * 0.052, 0, 0), rot=(a, 0, 0))
    if crank:
        y, z = crank
        p.box((0.06, 0.22, 0.44), red, center=(x + side * 0.07, y * 0.5, z * 0.5),
              rot=(math.degrees(math.atan2(-y, z)) if (y or z) else 0, 0, 0))
        p.cylinder(0.07, 0.26, steel, center=(x + side * 0.14, y, z), axis="x", segments=8)


def running_gear(root, m):
    red, black, steel, brass = m["red"], m["black"], m["steel"], m["brass"]
    x = GAUGE * 0.5 + 0.05
    for i, z in enumerate(DRIVER_Z):
        a = Part("DriverAxle%d" % i, smooth_angle=30)
        a.cylinder(0.09, 2 * x, steel, axis="x", segments=8)
        # Left pin ahead of the axle, right pin a quarter turn on (below it).
        wheel(a, -x, DRIVER_R, (red, black, steel), crank=(0, CRANK))
        wheel(a, x, DRIVER_R, (red, black, steel), crank=(-CRANK, 0))
        a.build(root, (0, DRIVER_R, z))
    # The rods: the coupling rod joins the three drivers' pins; the main rod
    # runs from the middle driver's pin to the crosshead.
    span = DRIVER_Z[2] - DRIVER_Z[1]
    for side, sx, pin in (("L", -1, (0, CRANK)), ("R", 1, (-CRANK, 0))):
        rod = Part("CouplingRod" + side)
        rod.box((0.05, 0.12, span + 0.3), steel, center=(0, 0, (DRIVER_Z[1] + DRIVER_Z[2]) * 0.5 - DRIVER_Z[0]))
        for dz in (DRIVER_Z[1] - DRIVER_Z[0], 0, DRIVER_Z[2] - DRIVER_Z[0]):
            rod.cylinder(0.09, 0.07, steel, center=(0, 0, dz), axis="x", segments=8)
        rod.build(root, (sx * ROD_X, DRIVER_R + pin[0], DRIVER_Z[0] + pin[1]))
        main = Part("MainRod" + side)
        main.box((0.06, 0.14, MAIN_LENGTH), red, center=(0, 0, MAIN_LENGTH * 0.5))
        main.cylinder(0.11, 0.08, steel, axis="x", segments=8)
        main.box((0.14, 0.2, 0.3), steel, center=(0, 0, MAIN_LENGTH))
        main.cylinder(0.05, 0.9, steel, center=(0, 0, MAIN_LENGTH + 0.5), axis="z", segments=6)
        main.build(root, (sx * MAIN_X, DRIVER_R + pin[0], DRIVER_Z[0] + pin[1]))
        # Where the small end rests with the pin where it is now.
        dy = -pin[0]
        head_z = DRIVER_Z[0] + pin[1] + math.sqrt(MAIN_LENGTH ** 2 - dy ** 2)
        # The crosshead rides on the rod's small end, its piston rod into the cylinder.
        kit.empty("Crosshead" + side, root, (sx * MAIN_X, DRIVER_R, head_z))


def gate_post(b, at, m):
    """A post at the side of a gate in the wagon's walls, a little above
    them, with a yellow cap that shows the way through."""
    x, z = at
    b.box((0.12, WALL_HEIGHT + 0.1, 0.12), m["black"], center=(x, FLOOR + (WALL_HEIGHT + 0.1) * 0.5, z))
    b.box((0.16, 0.06, 0.16), m["yellow"], center=(x, FLOOR + WALL_HEIGHT + 0.1, z))


def body(root, m):
    green, black, red, brass, steel = m["green"], m["black"], m["red"], m["brass"], m["steel"]
    wood, darkwood, olive, fire = m["wood"], m["darkwood"], m["olive"], m["fire"]
    lamp, glass = m["lamp"], m["glass"]
    b = Part("Body", smooth_angle=35)
    # Frames inside the wheels, the running boards and their red valance.
    for sx in (-1, 1):
        b.box((0.08, 0.75, 12.6), black, center=(sx * 0.55, 1.1, 4.0))
        b.box((0.5, 0.08, 12.3), black, center=(sx * 1.1, 1.51, 4.15))
        b.box((0.04, 0.2, 12.3), red, center=(sx * 1.35, 1.42, 4.15))
    b.box((1.0, 0.08, 12.3), black, center=(0, 1.51, 4.15))
    # Splashers over the drivers.
    for z in DRIVER_Z:
        for sx in (-1, 1):
            b.prism(semicircle(DRIVER_R + 0.06), 0.16, green, center=(sx * 0.78, DRIVER_R, z), rot=(0, 90, 0))
    # Cylinders at the front, the crossheads' guide bars behind them.
    for sx in (-1, 1):
        b.cylinder(0.3, 1.2, green, center=(sx * CYL_X, DRIVER_R, 8.3), axis="z", segments=10)
        for dz in (7.7, 8.9):
            b.cylinder(0.33, 0.06, brass, center=(sx * CYL_X, DRIVER_R, dz), axis="z", segments=10)
        for dy in (-0.13, 0.13):
            b.box((0.04, 0.04, 1.6), steel, center=(sx * MAIN_X, DRIVER_R + dy, 6.9))
        b.box((0.3, 0.7, 0.1), black, center=(sx * 1.0, 1.1, 7.75))  # guide bars' bracket
    # The boiler, its bands, domes, the smokebox and the chimney.
    b.cylinder(BOILER_R, 6.95, green, center=(0, BOILER_Y, 5.43), axis="z", segments=12)
    for z in (3.3, 5.2, 7.1):
        b.cylinder(BOILER_R + 0.02, 0.08, brass, center=(0, BOILER_Y, z), axis="z", segments=12)
    b.cylinder(0.36, 0.5, green, center=(0, 3.5, 6.1), segments=10, top_radius=0.3)
    b.sphere(0.3, brass, center=(0, 3.75, 6.1), segments=10, rings=4, scale=(1, 0.55, 1))
    b.cylinder(0.3, 0.4, green, center=(0, 3.45, 4.3), segments=10, top_radius=0.26)
    b.sphere(0.26, green, center=(0, 3.65, 4.3), segments=10, rings=4, scale=(1, 0.5, 1))
    b.cylinder(BOILER_R + 0.05, 1.25, black, center=(0, BOILER_Y, 9.52), axis="z", segments=12)
    b.cylinder(0.8, 0.08, black, center=(0, BOILER_Y, 10.18), axis="z", segments=12)
    b.cylinder(0.1, 0.1, brass, center=(0, BOILER_Y, 10.25), axis="z", segments=8)
    b.box((1.2, 0.5, 1.2), black, center=(0, 1.75, 9.5))  # saddle
    b.cylinder(0.27, 1.0, black, center=(0, 3.9, 9.55), segments=10)
    b.cylinder(0.3, 0.22, black, center=(0, 4.45, 9.55), segments=10, top_radius=0.38)
    b.cylinder(0.39, 0.05, brass, center=(0, 4.58, 9.55), segments=10)
    # The headlamp over the smokebox door, glowing ahead.
    b.box((0.42, 0.42, 0.36), black, center=(0, 3.72, 10.0))
    b.cylinder(0.15, 0.06, lamp, center=(0, 3.72, 10.19), axis="z", segments=10)
    b.cylinder(0.06, 0.25, brass, center=(0.35, 3.7, 2.2), segments=6, top_radius=0.04)  # whistle
    # Buffer beam, buffers and the snow plough.
    b.box((2.7, 0.5, 0.2), red, center=(0, 1.2, 10.4))
    for sx in (-0.85, 0.85):
        b.cylinder(0.1, 0.3, steel, center=(sx, 1.2, 10.65), axis="z", segments=8)
        b.cylinder(0.2, 0.06, steel, center=(sx, 1.2, 10.82), axis="z", segments=10)
    for sx in (-1, 1):
        b.box((1.55, 0.85, 0.08), red, center=(sx * 0.66, 0.55, 10.85), rot=(25, sx * 32, 0))
    b.box((0.14, 0.85, 0.2), red, center=(0, 0.55, 11.3), rot=(25, 0, 0))

    # The cab on its base: floor, front sheet round two windows, side sheets
    # round the way in, the roof. Green outside, wood inside.
    b.box((2.8, 0.1, 3.9), darkwood, center=(0, FLOOR - 0.05, 0))
    fz = 1.93
    sill, lintel, top = FLOOR + 1.4, FLOOR + 2.1, FLOOR + 2.55
    front = [((-1.45, 1.45), (1.55, sill)), ((-1.45, -1.15), (sill, lintel)), ((-0.4, 0.4), (sill, lintel)),
             ((1.15, 1.45), (sill, lintel)), ((-1.45, 1.45), (lintel, top))]
    for (x0, x1), (y0, y1) in front:
        b.box((x1 - x0, y1 - y0, 0.08), green, center=((x0 + x1) * 0.5, (y0 + y1) * 0.5, fz))
        if y1 > FLOOR:
            ya = max(y0, FLOOR)
            b.box((x1 - x0, y1 - ya, 0.02), wood, center=((x0 + x1) * 0.5, (ya + y1) * 0.5, fz - 0.05))
    for sx in (-1, 1):
        # Front part with a window, then the way in (z -0.4 .. 0.8), then the back part.
        sill = FLOOR + 1.25
        pieces = [((0.8, 1.97), (1.55, sill)), ((0.8, 0.95), (sill, FLOOR + 1.95)), ((1.75, 1.97), (sill, FLOOR + 1.95)),
                  ((0.8, 1.97), (FLOOR + 1.95, top)), ((-1.95, -0.4), (1.55, top)), ((-0.4, 0.8), (1.55, FLOOR))]
        for (z0, z1), (y0, y1) in pieces:
            b.box((0.07, y1 - y0, z1 - z0), green, center=(sx * 1.42, (y0 + y1) * 0.5, (z0 + z1) * 0.5))
            ya = max(y0, FLOOR)
            if y1 > ya:
                b.box((0.02, y1 - ya, z1 - z0), wood, center=(sx * 1.37, (ya + y1) * 0.5, (z0 + z1) * 0.5))
        b.box((0.1, top - 1.5, 0.1), green, center=(sx * 1.42, (top + 1.5) * 0.5, -0.4))
        for z in (-0.33, 0.73):
            b.cylinder(0.025, FLOOR + 0.15, brass, center=(sx * 1.5, (FLOOR + 3.45) * 0.5, z), segments=6)
        # The steps up to the way in, a ladder up the base.
        steps = [0.65 + 0.45 * k for k in range(int((FLOOR - 0.95) / 0.45) + 1)]
        for y in steps:
            b.box((0.35, 0.05, 1.0), steel, center=(sx * 1.6, y, 0.2))
        rise = steps[-1] - 0.2
        b.box((0.05, rise, 0.05), steel, center=(sx * 1.76, 0.35 + rise * 0.5, -0.28))
        b.box((0.05, rise, 0.05), steel, center=(sx * 1.76, 0.35 + rise * 0.5, 0.68))
    b.box((2.8, FLOOR - 1.55, 0.08), green, center=(0, (FLOOR + 1.55) * 0.5, -1.93))  # the base's back
    b.box((3.3, 0.12, 4.5), black, center=(0, ROOF_TOP - 0.12, -0.05))
    b.box((2.0, 0.12, 4.5), black, center=(0, ROOF_TOP - 0.06, -0.05))
    # The backhead: the firebox's face with its glowing door, gauges and pipes.
    b.box((1.9, 1.45, 0.08), black, center=(0, FLOOR + 0.72, 1.84))
    b.box((0.44, 0.3, 0.03), brass, center=(0, FLOOR + 0.37, 1.8))
    b.box((0.34, 0.08, 0.04), fire, center=(0, FLOOR + 0.37, 1.785))
    for gx in (-0.35, 0.35):
        b.cylinder(0.11, 0.05, brass, center=(gx, FLOOR + 1.25, 1.8), axis="z", segments=12)
        b.cylinder(0.09, 0.06, glass, center=(gx, FLOOR + 1.25, 1.79), axis="z", segments=12)
    b.cylinder(0.03, 1.5, brass, center=(0, FLOOR + 1.5, 1.82), axis="x", segments=6)

    # The wagon: hull, deck, frames, low armour walls, the turret's ring, a water tank.
    b.box((2.7, FLOOR - 1.65, 11.2), green, center=(0, (FLOOR + 1.35) * 0.5, -7.8))
    b.box((2.75, 0.15, 11.2), steel, center=(0, FLOOR - 0.075, -7.8))
    for sx in (-1, 1):
        b.box((0.12, 0.45, 11.2), black, center=(sx * 1.1, 1.7, -7.8))
        # The side walls, each with a gate down a ladder to the ground.
        for z0, z1 in ((WALL_BACK, SIDE_GATE[0]), (SIDE_GATE[1], WALL_FRONT)):
            b.box((0.08, WALL_HEIGHT, z1 - z0), olive, center=(sx * 1.34, FLOOR + WALL_HEIGHT * 0.5, (z0 + z1) * 0.5))
        for z in [-2.6 - 0.8 * k for k in range(11)]:
            if not SIDE_GATE[0] - 0.1 < z < SIDE_GATE[1] + 0.1:
                b.box((0.02, 0.04, 0.04), black, center=(sx * 1.385, FLOOR + 0.58, z))
        for z in SIDE_GATE:
            gate_post(b, (sx * 1.34, z), m)
        # The ladder's rungs between its two rails, like the cab's steps.
        mid, width = (SIDE_GATE[0] + SIDE_GATE[1]) * 0.5, SIDE_GATE[1] - SIDE_GATE[0] - 0.3
        for y in [0.65 + 0.45 * k for k in range(int((FLOOR - 0.95) / 0.45) + 1)]:
            b.box((0.3, 0.05, width), steel, center=(sx * 1.52, y, mid))
        for z in (mid - width * 0.5, mid + width * 0.5):
            b.box((0.05, FLOOR - 0.35, 0.05), steel, center=(sx * 1.66, (FLOOR + 0.35) * 0.5, z))
    # The front wall, with the gate from the cab: a post at each side, its
    # leaf swung back against the wall on the right, a tread plate between.
    for sx in (-1, 1):
        b.box((1.375 - FRONT_GATE, WALL_HEIGHT, 0.08), olive,
              center=(sx * (1.375 + FRONT_GATE) * 0.5, FLOOR + WALL_HEIGHT * 0.5, WALL_FRONT - 0.05))
        gate_post(b, (sx * FRONT_GATE, WALL_FRONT - 0.05), m)
    leaf_z = WALL_FRONT - 0.15
    for y in (FLOOR + 0.12, FLOOR + 0.62):
        b.box((0.8, 0.05, 0.04), steel, center=(FRONT_GATE + 0.42, y, leaf_z))
    for k in range(5):
        b.box((0.03, 0.5, 0.03), steel, center=(FRONT_GATE + 0.1 + k * 0.17, FLOOR + 0.37, leaf_z))
    for y in (FLOOR + 0.15, FLOOR + 0.6):
        b.cylinder(0.03, 0.1, black, center=(FRONT_GATE, y, leaf_z + 0.03), segments=6)
    b.box((2 * FRONT_GATE, 0.02, 0.5), m["tread"], center=(0, FLOOR + 0.01, WALL_FRONT - 0.05))
    b.cylinder(1.05, 0.3, black, center=(0, FLOOR + 0.15, -7.5), segments=12)
    b.box((2.5, 1.2, 2.7), green, center=(0, FLOOR + 0.6, -11.85))
    b.cylinder(0.25, 0.12, brass, center=(0.6, FLOOR + 1.26, -11.3), segments=8)
    b.box((2.54, 0.05, 2.74), brass, center=(0, FLOOR + 1.0, -11.85))
    for z in (-8.9, -6.1):
        b.box((0.6, 0.4, 0.45), olive, center=(0.9, FLOOR + 0.2, z))
        b.box((0.62, 0.06, 0.47), black, center=(0.9, FLOOR + 0.3, z))
    b.box((2.7, 0.5, 0.2), red, center=(0, 1.2, -13.35))
    for sx in (-0.85, 0.85):
        b.cylinder(0.1, 0.3, steel, center=(sx, 1.2, -13.6), axis="z", segments=8)
        b.cylinder(0.2, 0.06, steel, center=(sx, 1.2, -13.77), axis="z", segments=10)
    b.box((0.2, 0.2, 0.1), m["taillamp"], center=(-1.0, FLOOR - 0.45, -13.45))
    # The bogie's and the wagon's wheels: plain discs, drawn with the body
    # (turning, they would look the same).
    x = GAUGE * 0.5 + 0.05
    for r, zs, mats in ((BOGIE_R, BOGIE_Z, (red, black, steel)), (WAGON_R, WAGON_Z, (black, steel, steel))):
        for z in zs:
            b.cylinder(0.07, 2 * x, steel, center=(0, r, z), axis="x", segments=6)
            for sx in (-x, x):
                side = 1 if sx > 0 else -1
                b.cylinder(r, 0.1, mats[0], center=(sx, r, z), axis="x", segments=12)
                b.cylinder(r + 0.035, 0.03, steel, center=(sx - side * 0.06, r, z), axis="x", segments=12)
                b.cylinder(r * 0.3, 0.14, mats[1], center=(sx + side * 0.03, r, z), axis="x", segments=6)
    b.build(root)


def controls(m):
    black, brass, red, steel = m["black"], m["brass"], m["red"], m["steel"]
    # Each stand reaches down to the floor from its control, however high
    # that is: bright steel and ivory against the dark backhead.
    def pedestal(p, width=0.1, top=0.0):
        p.box((width, 1.4, width), steel, center=(0, top - 0.7, 0))

    box = Part("EnginesSwitchBox")
    box.box((0.42, 0.48, 0.1), black, center=(0, 0.24, 0.08))
    box.box((0.36, 0.42, 0.02), m["ivory"], center=(0, 0.24, 0.02))
    box.box((0.32, 0.05, 0.02), brass, center=(0, 0.43, 0.005))
    for x in (-0.08, 0.08):
        box.cylinder(0.05, 0.03, steel, center=(x, 0.3, 0.005), axis="z", segments=10)
    pedestal(box, top=0.02)
    box.build()
    for name, x, colour, up in (("EnginesOnLight", -0.08, m["on"], True), ("EnginesOffLight", 0.08, m["off"], False)):
        light = Part(name)
        light.sphere(0.045, colour, center=(0, 0, -0.02), segments=8, rings=4)
        # The toggle between the lamps, thrown toward the state shown.
        toggle_x = -x
        light.box((0.06, 0.06, 0.04), steel, center=(toggle_x, -0.16, -0.02))
        tip = (toggle_x, -0.16 + (0.13 if up else -0.13), -0.08)
        light.rod((toggle_x, -0.16, -0.03), tip, 0.018, steel, segments=6)
        light.sphere(0.03, m["yellow"], center=tip, segments=6, rings=4)
        light.build()

    def quadrant(name, a0, a1):
        p = Part(name)
        pts = [(0, 0)] + [(0.4 * math.cos(math.radians(a)), 0.4 * math.sin(math.radians(a)))
                          for a in range(int(a0), int(a1) + 1, 5)]
        # The sector lies in the lever's plane (y, z), beside its shaft on the
        # side away from the driver, who stands to the right.
        p.prism(pts, 0.025, brass, center=(-0.05, 0.05, 0), rot=(0, -90, 0))
        p.cylinder(0.06, 0.14, black, center=(0, 0.05, 0), axis="x", segments=10)
        pedestal(p, top=0.05)
        p.build()

    # The regulator sweeps from 45 degrees up ahead to 15; the brake from up to 40 back.
    quadrant("AccelerationStand", 10, 50)
    h = Part("AccelerationHandle")
    h.rod((0, 0, 0), (-0.42, 0, 0), 0.024, steel, segments=6)
    h.sphere(0.055, m["ivory"], center=(-0.45, 0, 0), segments=8, rings=5)
    h.box((0.05, 0.06, 0.06), brass, center=(-0.3, 0, 0))
    h.build()
    quadrant("BrakesStand", 90, 140)
    h = Part("BrakesHandle")
    h.rod((0, 0, 0), (0, 0.42, 0), 0.024, red, segments=6)
    h.sphere(0.06, red, center=(0, 0.45, 0), segments=8, rings=5)
    h.build()

    case = Part("UpgradesCase")
    case.box((0.5, 0.45, 0.62), m["case"], center=(0, -0.28, 0))
    case.box((0.52, 0.1, 0.64), m["case"], center=(0, 0.0, 0))
    for z in (-0.22, 0.22):
        case.box((0.53, 0.56, 0.04), black, center=(0, -0.23, z))
    case.box((0.08, 0.04, 0.3), black, center=(0, 0.07, 0))  # handle
    case.box((0.02, 0.12, 0.12), brass, center=(0.26, -0.1, 0))  # lock
    case.build()

    rack = Part("WeaponRackBoard")
    rack.box((0.05, 0.7, 1.2), m["darkwood"], center=(0.25, 0, 0))
    for z in (-0.45, -0.15, 0.15, 0.45):
        rack.box((0.2, 0.03, 0.03), brass, center=(0.15, -0.28, z))
        rack.box((0.2, 0.03, 0.03), brass, center=(0.15, 0.18, z))
    rack.build()

    # What marks the way to the gun: a round sign with a gun sight.
    sign = Part("GunSpotSign")
    sign.cylinder(0.03, 0.5, black, center=(0.0, -0.3, 0), segments=6)
    sign.cylinder(0.16, 0.03, m["yellow"], center=(0, 0.05, 0), axis="z", segments=14)
    sign.cylinder(0.11, 0.035, black, center=(0, 0.05, 0), axis="z", segments=14)
    sign.box((0.2, 0.025, 0.04), m["yellow"], center=(0, 0.05, 0))
    sign.box((0.025, 0.2, 0.04), m["yellow"], center=(0, 0.05, 0))
    sign.build()

    mount = Part("GunMount")
    mount.cylinder(0.8, 0.14, steel, center=(0, 0.07, 0), segments=12)
    mount.cylinder(0.2, PIVOT_HEIGHT - 0.35, black, center=(0, 0.14 + (PIVOT_HEIGHT - 0.35) * 0.5, 0), segments=10)
    mount.cylinder(0.32, 0.12, steel, center=(0, PIVOT_HEIGHT - 0.3, 0), segments=12)
    mount.box((0.5, 0.06, 0.4), black, center=(0, 1.1, -0.5))  # the gunner's step
    mount.build()


def build():
    kit.reset()
    m = {
        "green": material("EngineGreen", GREEN),
        "black": material("EngineBlack", BLACK),
        "red": material("EngineRed", RED),
        "brass": material("Brass", BRASS),
        "steel": material("Steel", STEEL),
        "wood": material("CabWood", WOOD),
        "darkwood": material("Planks", DARKWOOD),
        "olive": material("Armour", OLIVE),
        "fire": material("Firebox", (1.0, 0.5, 0.12), glow=True),
        "lamp": material("Headlamp", (1.0, 0.93, 0.7), glow=True),
        "taillamp": material("TailLamp", (0.9, 0.1, 0.05), glow=True),
        "glass": material("GaugeFace", (0.92, 0.92, 0.86)),
        "on": material("EnginesOn", (0.15, 1.0, 0.25), glow=True),
        "off": material("EnginesOff", (1.0, 0.15, 0.08), glow=True),
        "yellow": material("Yellow", (0.95, 0.8, 0.1)),
        "tread": material("TreadPlate", (0.55, 0.56, 0.6)),
        "case": material("CaseOrange", (0.9, 0.48, 0.08)),
        "ivory": material("Ivory", (0.9, 0.86, 0.74)),
    }
    root = kit.empty("Locomotive")
    body(root, m)
    running_gear(root, m)
    controls(m)
    kit.export("locomotive.glb")


if __name__ == "__main__":
    kit.main(build)
