# What lies about (props.glb), each root centred where the scene puts the
# thing:
#   "HouseKey"        a big iron key with a red tag, lying flat (its
#                     0.03 m at its thickest, origin in its middle)
#   "PlatesBox"       a crate of metal plates, rope handles
#   "RocketsBox"      the locked ammunition chest: "Lid" (its hinge along the
#                     back top edge, the lid reaching +z) and "Contents" (two
#                     rockets in their cradle)
#   "MetalPlate"      a small stack of riveted plates
#   "K23Bomb"         a bomb with a timer whose lamp glows
#   "Table"           a plank table, its top 1 m up (origin on the floor)
#   "SwitchLeverStand", "SwitchLeverHandle"  a rail lever's stand and its
#                     handle (shaft along +y), origin on the ground / at the pivot
#   blender -b --factory-startup -P tools/models/props.py
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402
from kit import Part, material  # noqa: E402


def build():
    kit.reset()
    iron = material("Iron", (0.2, 0.2, 0.22))
    steel = material("PlateSteel", (0.62, 0.64, 0.68))
    rivet = material("Rivets", (0.36, 0.37, 0.4))
    wood = material("CrateWood", (0.66, 0.48, 0.27))
    dark = material("CrateDark", (0.38, 0.25, 0.14))
    red = material("TagRed", (0.78, 0.1, 0.08))
    olive = material("Olive", (0.33, 0.38, 0.2))
    brass = material("PropBrass", (0.86, 0.67, 0.27))
    rope = material("Rope", (0.8, 0.7, 0.5))
    lamp = material("TimerLamp", (1.0, 0.2, 0.1), glow=True)
    yellow = material("Hazard", (0.95, 0.78, 0.1))

    # Lying flat on what it rests on, its bit toward -z.
    key = Part("HouseKey")
    key.cylinder(0.06, 0.025, brass, axis="y", segments=10, center=(-0.1, 0, 0))
    key.cylinder(0.03, 0.03, iron, axis="y", segments=8, center=(-0.1, 0, 0))
    key.box((0.18, 0.02, 0.025), brass, center=(0.03, 0, 0))
    key.box((0.025, 0.02, 0.05), brass, center=(0.1, 0, -0.025))
    key.box((0.025, 0.02, 0.035), brass, center=(0.065, 0, -0.02))
    key.box((0.06, 0.005, 0.04), red, center=(-0.19, -0.01, -0.03), rot=(0, -30, 0))
    key.build()

    box = Part("PlatesBox")
    box.box((0.5, 0.28, 0.4), wood)
    for x in (-0.24, 0.24):
        box.box((0.03, 0.3, 0.42), dark, center=(x, 0, 0))
    box.box((0.52, 0.03, 0.42), dark, center=(0, 0.14, 0))
    for k in range(3):
        box.box((0.4, 0.02, 0.3), steel, center=(0, 0.16 + k * 0.022, 0), rot=(0, k * 8, 0))
    for x in (-0.27, 0.27):
        box.box((0.02, 0.05, 0.16), rope, center=(x, 0.05, 0))
    box.build()

    chest = kit.empty("RocketsBox")
    body = Part("RocketsBoxBody")
    body.box((1.0, 0.6, 0.7), olive)
    for x in (-0.45, 0.0, 0.45):
        body.box((0.06, 0.62, 0.72), iron, center=(x, 0, 0))
    body.box((0.16, 0.14, 0.04), yellow, center=(0, 0.15, 0.36))
    body.box((0.08, 0.1, 0.04), iron, center=(0, 0.22, 0.37))  # the lock
    body.build(chest)
    lid = Part("Lid")
    lid.box((1.02, 0.1, 0.72), olive, center=(0, 0.05, 0.35))
    lid.box((1.04, 0.04, 0.1), iron, center=(0, 0.1, 0.66))
    lid.build(chest, (0, 0.3, -0.35))
    contents = Part("Contents")
    for x in (-0.18, 0.18):
        contents.cylinder(0.08, 0.75, material("RocketBody", (0.55, 0.57, 0.5)), axis="x", segments=8,
                          center=(0, 0.12, x))
        contents.cylinder(0.08, 0.16, red, axis="x", segments=8, top_radius=0.0, center=(-0.45, 0.12, x),
                          rot=(0, 0, 180))
    contents.box((0.9, 0.06, 0.5), dark, center=(0, 0.02, 0))
    contents.build(chest)

    plate = Part("MetalPlate")
    for k in range(3):
        plate.box((0.62 - k * 0.05, 0.025, 0.62 - k * 0.05), steel, center=(0, -0.03 + k * 0.027, 0), rot=(0, k * 12, 0))
    for x in (-0.22, 0.22):
        for z in (-0.22, 0.22):
            plate.cylinder(0.025, 0.02, rivet, center=(x, 0.05, z), segments=6)
    plate.build()

    bomb = Part("K23Bomb")
    bomb.cylinder(0.13, 0.4, olive, center=(0, 0, 0), segments=10)
    for y in (-0.15, 0.15):
        bomb.cylinder(0.14, 0.04, iron, center=(0, y, 0), segments=10)
    bomb.box((0.16, 0.12, 0.06), iron, center=(0, 0.05, 0.14))
    bomb.cylinder(0.025, 0.03, lamp, center=(0.04, 0.07, 0.18), axis="z", segments=6)
    bomb.box((0.08, 0.03, 0.01), yellow, center=(-0.02, 0.02, 0.175))
    bomb.rod((0.05, 0.2, 0.0), (0.1, 0.3, 0.05), 0.01, red, segments=4)
    bomb.build()

    table = Part("Table")
    table.box((2.6, 0.08, 1.0), wood, center=(0, 0.96, 0))
    for k in range(4):
        table.box((0.02, 0.005, 1.0), dark, center=(-0.975 + k * 0.65, 1.0, 0))
    for x in (-1.2, 1.2):
        for z in (-0.4, 0.4):
            table.box((0.1, 0.92, 0.1), dark, center=(x, 0.46, z))
        table.box((0.08, 0.08, 0.8), dark, center=(x, 0.3, 0))
    table.build()

    stand = Part("SwitchLeverStand")
    stand.box((0.7, 0.3, 0.7), material("Concrete", (0.55, 0.55, 0.57)), center=(0, 0.15, 0))
    stand.box((0.3, 0.6, 0.3), iron, center=(0, 0.6, 0))
    stand.prism([(0, 0)] + [(0.55 * kx, 0.55 * ky) for kx, ky in ((0.9, 0.42), (0.6, 0.8), (0, 0.99),
                                                                   (-0.6, 0.8), (-0.9, 0.42))],
                0.04, yellow, center=(0, 0.9, 0.17))
    stand.box((0.06, 2.0, 0.06), iron, center=(0, 1.0, -0.25))  # the signal post behind
    stand.build()
    handle = Part("SwitchLeverHandle")
    handle.rod((0, 0, 0), (0, 0.85, 0), 0.03, steel, segments=6)
    handle.sphere(0.07, red, center=(0, 0.9, 0), segments=8, rings=5)
    handle.box((0.12, 0.08, 0.08), iron, center=(0, 0.05, 0))
    handle.build()
    kit.export("props.glb")


if __name__ == "__main__":
    kit.main(build)
