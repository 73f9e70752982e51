# The train's four weapons and the rocket (weapons.glb). Each weapon's root
# is at the gun's pivot, its barrel along +z, the muzzle 1.95 m ahead:
#   "MachineGunOne"    a water-cooled machine gun with a shield and an ammo box
#   "RocketsLauncher"  an open-fronted pod: the rocket shown in it slides out
#                      when it fires (the scene's tube sits 1.1 m ahead)
#   "FireThrower"      two fuel tanks, a hose and a long nozzle with a pilot light
#   "SuperMachineGun"  six barrels on "RotationSection", which spins about +z
# and "R65Rocket", nose along -x (0.45 m), exhaust at +x, as the game flies it.
# The rack and the tables show the same models, smaller.
#   blender -b --factory-startup -P tools/models/weapons.py
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402
from kit import Part, material  # noqa: E402

MUZZLE = 1.95


def cradle(p, m):
    """The yoke the pivot turns, under every weapon."""
    p.box((0.56, 0.08, 0.3), m["dark"], center=(0, -0.24, 0))
    for x in (-0.26, 0.26):
        p.box((0.06, 0.3, 0.24), m["dark"], center=(x, -0.1, 0))
    p.cylinder(0.06, 0.62, m["steel"], axis="x", segments=8)


def grips(p, m, z=-0.5):
    for x in (-0.12, 0.12):
        p.rod((x, 0, z + 0.12), (x, -0.05, z - 0.08), 0.03, m["dark"], segments=6)
        p.sphere(0.04, m["wood"], center=(x, -0.06, z - 0.1), segments=6, rings=4)


def machine_gun(m):
    p = Part("MachineGunOne")
    cradle(p, m)
    p.box((0.26, 0.26, 0.85), m["gun"], center=(0, 0.04, 0.05))
    p.cylinder(0.085, 1.1, m["gun"], center=(0, 0.05, 1.0), axis="z", segments=10)  # water jacket
    for z in (0.55, 1.0, 1.45):
        p.cylinder(0.095, 0.04, m["dark"], center=(0, 0.05, z), axis="z", segments=10)
    p.cylinder(0.035, 0.45, m["dark"], center=(0, 0.05, 1.75), axis="z", segments=8)
    p.cylinder(0.055, 0.08, m["dark"], center=(0, 0.05, MUZZLE - 0.04), axis="z", segments=8)
    p.box((0.2, 0.26, 0.34), m["olive"], center=(-0.25, -0.02, 0.1))  # ammo box
    p.box((0.1, 0.04, 0.2), m["brass"], center=(-0.12, 0.08, 0.1))  # belt
    p.box((0.8, 0.5, 0.04), m["olive"], center=(0, 0.0, 0.5))  # shield
    p.box((0.02, 0.1, 0.02), m["dark"], center=(0, 0.22, 0.32))  # sight
    grips(p, m)
    p.build()


def rocket(m, name="R65Rocket"):
    p = Part(name)
    p.cylinder(0.08, 0.66, m["rocket"], center=(0.04, 0, 0), axis="x", segments=8)
    p.cylinder(0.08, 0.2, m["nose"], center=(-0.39, 0, 0), axis="x", segments=8, top_radius=0.0, rot=(0, 0, 180))
    for a in (0, 90, 180, 270):
        p.box((0.14, 0.16, 0.02), m["dark"], center=(0.36, 0, 0), rot=(a, 0, 0))
    p.cylinder(0.06, 0.06, m["dark"], center=(0.4, 0, 0), axis="x", segments=8)
    return p


def rockets_launcher(m):
    p = Part("RocketsLauncher")
    cradle(p, m)
    # A square pod, open at the front, 0.42 m across, its rocket in the middle.
    for cx, cy, sx, sy in ((0, 0.25, 0.46, 0.04), (0, -0.15, 0.46, 0.04), (-0.21, 0.05, 0.04, 0.42), (0.21, 0.05, 0.04, 0.42)):
        p.box((sx, sy, 1.9), m["olive"], center=(cx, cy, 0.75))
    p.box((0.46, 0.44, 0.06), m["dark"], center=(0, 0.05, -0.2))
    for z in (0.0, 1.68):
        p.box((0.5, 0.48, 0.06), m["dark"], center=(0, 0.05, z))
    p.box((0.22, 0.06, 0.04), m["yellow"], center=(0, 0.28, 1.5))  # a warning stripe
    p.box((0.08, 0.16, 0.2), m["dark"], center=(0.3, 0.1, 0.1))  # sight box
    grips(p, m, z=-0.35)
    p.build()


def fire_thrower(m):
    p = Part("FireThrower")
    cradle(p, m)
    for x in (-0.14, 0.14):
        p.cylinder(0.12, 0.6, m["tank"], center=(x, 0.05, -0.15), axis="z", segments=10)
        p.sphere(0.12, m["tank"], center=(x, 0.05, 0.15), segments=10, rings=4)
        p.sphere(0.12, m["tank"], center=(x, 0.05, -0.45), segments=10, rings=4)
    p.rod((0, 0.05, 0.25), (0, 0.08, 0.6), 0.05, m["dark"], segments=6)
    p.cylinder(0.06, 1.25, m["gun"], center=(0, 0.08, 1.2), axis="z", segments=8)
    p.cylinder(0.09, 0.2, m["brass"], center=(0, 0.08, 1.8), axis="z", segments=8, top_radius=0.07)
    p.sphere(0.035, m["pilot"], center=(0, -0.02, MUZZLE - 0.05), segments=6, rings=4)
    p.rod((0, 0.02, 1.7), (0, -0.02, MUZZLE - 0.06), 0.012, m["dark"], segments=4)
    grips(p, m, z=-0.62)
    p.build()


def super_machine_gun(m):
    p = Part("SuperMachineGun")
    cradle(p, m)
    p.box((0.34, 0.32, 0.6), m["blue"], center=(0, 0.05, -0.05))
    p.cylinder(0.12, 0.25, m["dark"], center=(0, 0.05, 0.32), axis="z", segments=10)  # motor
    p.cylinder(0.2, 0.3, m["olive"], center=(-0.3, 0.0, -0.05), axis="x", segments=12)  # ammo drum
    p.rod((-0.2, 0.05, 0.05), (-0.05, 0.12, 0.2), 0.03, m["brass"], segments=4)
    grips(p, m, z=-0.45)
    p.box((0.02, 0.1, 0.02), m["dark"], center=(0, 0.27, 0.1))
    obj = p.build()
    section = Part("RotationSection")
    for k in range(6):
        a = math.radians(60 * k)
        x, y = 0.07 * math.cos(a), 0.07 * math.sin(a)
        section.cylinder(0.028, 1.5, m["gun"], center=(x, y, 0.85), axis="z", segments=6)
    for z in (0.35, 1.05, 1.55):
        section.cylinder(0.11, 0.05, m["dark"], center=(0, 0, z), axis="z", segments=10)
    section.cylinder(0.05, 0.1, m["dark"], center=(0, 0, 0.12), axis="z", segments=8)
    section.build(obj, (0, 0.05, 0.3))


def build():
    kit.reset()
    m = {
        "gun": material("Gunmetal", (0.27, 0.28, 0.31)),
        "dark": material("GunDark", (0.1, 0.1, 0.11)),
        "steel": material("GunSteel", (0.5, 0.51, 0.55)),
        "olive": material("GunOlive", (0.32, 0.36, 0.2)),
        "brass": material("GunBrass", (0.85, 0.65, 0.25)),
        "wood": material("GunWood", (0.45, 0.28, 0.14)),
        "rocket": material("RocketBody", (0.55, 0.57, 0.5)),
        "nose": material("RocketNose", (0.72, 0.14, 0.08)),
        "yellow": material("Stripe", (0.95, 0.78, 0.1)),
        "tank": material("FuelTanks", (0.7, 0.18, 0.08)),
        "blue": material("SuperBlue", (0.18, 0.22, 0.5)),
        "pilot": material("PilotLight", (0.4, 0.7, 1.0), glow=True),
    }
    machine_gun(m)
    rockets_launcher(m)
    fire_thrower(m)
    super_machine_gun(m)
    rocket(m).build()
    kit.export("weapons.glb")


if __name__ == "__main__":
    kit.main(build)
