# The monster train, a locomotive on eight jointed spider legs, in its two
# variants:
#   monster.glb, "StandardBody":  a dark engine whose boiler, cab and tender wear the body
#                   colour the game chooses (the slot material "MonsterBody",
#                   blue or red), one great yellow lamp for an eye, glowing
#                   cab windows, a toothed plough for a jaw.
#   monster_red.glb, "RedBody": the scary red one: blood red and black, a skull for a
#                   smokebox with two burning eyes, horns, a jaw of teeth,
#                   spikes down its back and on its knees.
# Both stand on the ground at the origin, facing +z, their body where the
# scene's collider is (3 x 3 x 14 m round y = 4). The parts that move:
# "Boiler", "Cab", "Tender" (the standard variant's colour, drawn in that
# order: their hides alone, the red one a slot too, "RedMonsterHide"; the
# iron, the chimneys and the plough are "Frame", what glows "Lights"), "Leg0".."Leg7" (hip pivots, in pairs left/right from back to
# front) each with "Leg<n>Knee" (the knee pivot) and "Leg<n>Foot" (where it
# touches the ground), and the steam outlets'
# places "SteamOutlet0", "SteamOutlet1" on the chimneys.
#   blender -b --factory-startup -P tools/models/monster.py
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402
from kit import Part, material  # noqa: E402

HIP_Y = 4.8
HIP_X = 1.3
HIP_Z = (-5.0, -1.8, 1.4, 4.6)
KNEE = (2.3, 1.9)    # out and up from the hip
FOOT = (3.9, -4.8)   # out and down from the hip: on the ground
SPREAD = (-1.4, -0.5, 0.5, 1.4)  # the feet reach back at the back, forward at the front


def legs(root, iron, joint, claw, spikes=None):
    for i in range(8):
        side = 1 if i % 2 else -1
        pair = i // 2
        z = HIP_Z[pair]
        spread = SPREAD[pair]
        hip = Part("Leg%d" % i)
        hip.sphere(0.42, joint, segments=8, rings=5)
        knee_at = (side * KNEE[0], KNEE[1], spread * 0.45)
        hip.rod((0, 0, 0), knee_at, 0.32, iron, segments=6, end_radius=0.24)
        # A hydraulic ram under the thigh, as engines have.
        hip.rod((side * 0.3, -0.35, 0), (side * KNEE[0] * 0.8, KNEE[1] * 0.8 - 0.3, spread * 0.36), 0.1, joint, segments=5)
        hip_obj = hip.build(root, (side * HIP_X, HIP_Y, z))
        knee = Part("Leg%dKnee" % i)
        knee.sphere(0.34, joint, segments=8, rings=5)
        foot = (side * (FOOT[0] - KNEE[0]), FOOT[1] - KNEE[1], spread * 0.55)
        mid = (foot[0] * 0.55, foot[1] * 0.55, foot[2] * 0.55)
        knee.rod((0, 0, 0), mid, 0.26, iron, segments=6, end_radius=0.2)
        knee.sphere(0.24, joint, center=mid, segments=6, rings=4)
        knee.rod(mid, foot, 0.2, claw, segments=6, end_radius=0.05)
        knee.cylinder(0.3, 0.18, claw, center=(foot[0], foot[1] + 0.09, foot[2]), segments=6, top_radius=0.12)
        if spikes:
            knee.rod((0, 0.2, 0), (side * 0.25, 1.2, 0), 0.14, spikes, segments=4, end_radius=0.0, smooth=False)
            knee.rod((mid[0], mid[1], mid[2]), (mid[0] + side * 0.6, mid[1] + 0.5, mid[2]), 0.1, spikes, segments=4,
                     end_radius=0.0, smooth=False)
        knee_obj = knee.build(hip_obj, knee_at)
        kit.empty("Leg%dFoot" % i, knee_obj, foot)


def chimneys(parent, frame, iron, x=0.8, y=5.3, z=4.5, flare=None):
    for cx in (-x, x):
        frame.cylinder(0.3, 1.0, iron, center=(cx, y + 0.5, z), segments=8)
        frame.cylinder(0.34, 0.25, flare or iron, center=(cx, y + 1.0, z), segments=8, top_radius=0.46)
    for k, cx in enumerate((-x, x)):
        kit.empty("SteamOutlet%d" % k, parent, (cx, y + 1.2, z))


def standard():
    body_colour = material("MonsterBody", (0.18, 0.25, 0.55), slot=True)
    iron = material("MonsterIron", (0.12, 0.11, 0.13))
    legs_mat = material("MonsterLegs", (0.1, 0.08, 0.1))
    joint = material("MonsterJoints", (0.42, 0.22, 0.12))
    claw = material("MonsterClaws", (0.2, 0.19, 0.2))
    lamp = material("MonsterLamp", (1.0, 0.85, 0.4), glow=True)
    eyes = material("MonsterEyes", (1.0, 0.18, 0.06), glow=True)
    windows = material("MonsterCabGlow", (1.0, 0.45, 0.1), glow=True)
    teeth = material("MonsterTeeth", (0.85, 0.83, 0.75))
    root = kit.empty("StandardBody")
    # What does not change colour or move, and what glows, as one node each:
    # the hides alone stay apart (their colour is swapped).
    frame = Part("Frame")
    lights = Part("Lights")

    boiler = Part("Boiler")
    boiler.cylinder(1.3, 7.0, body_colour, center=(0, 4.2, 3.0), axis="z", segments=14)
    boiler.cylinder(0.75, 0.9, body_colour, center=(0, 5.55, 2.2), segments=10, top_radius=0.55)  # dome
    boiler.sphere(0.55, body_colour, center=(0, 6.0, 2.2), segments=10, rings=4, scale=(1, 0.5, 1))
    for z in (0.2, 1.6, 3.6, 5.6):
        frame.cylinder(1.36, 0.2, iron, center=(0, 4.2, z), axis="z", segments=14)
    # The smokebox: the face, a great lamp for an eye, two red ones beside it.
    frame.cylinder(1.38, 1.1, iron, center=(0, 4.2, 7.0), axis="z", segments=14)
    frame.cylinder(1.2, 0.1, legs_mat, center=(0, 4.2, 7.58), axis="z", segments=14)
    lights.cylinder(0.5, 0.3, lamp, center=(0, 4.55, 7.7), axis="z", segments=10)
    frame.cylinder(0.62, 0.2, iron, center=(0, 4.55, 7.62), axis="z", segments=10)
    for x in (-0.75, 0.75):
        lights.cylinder(0.2, 0.2, eyes, center=(x, 4.9, 7.62), axis="z", segments=8)
    # The plough under the face, its teeth forward.
    frame.wedge((2.8, 1.4, 1.8), iron, center=(0, 2.9, 8.2))
    for k in range(7):
        x = -1.2 + k * 0.4
        frame.cylinder(0.14, 0.6, teeth, center=(x, 2.35, 9.25), axis="z", segments=4, top_radius=0.0, smooth=False)
    boiler.build(root)
    chimneys(root, frame, iron)

    cab = Part("Cab")
    cab.box((3.0, 3.2, 3.0), body_colour, center=(0, 4.4, -2.0))
    frame.box((3.3, 0.25, 3.4), iron, center=(0, 6.1, -2.0))
    for x in (-1.51, 1.51):
        lights.box((0.05, 0.9, 1.4), windows, center=(x, 5.0, -1.8))
    lights.box((1.0, 0.7, 0.05), windows, center=(-0.8, 5.2, -0.49))
    lights.box((1.0, 0.7, 0.05), windows, center=(0.8, 5.2, -0.49))
    cab.build(root)

    tender = Part("Tender")
    tender.box((2.8, 2.2, 4.0), body_colour, center=(0, 3.8, -5.5))
    frame.frustum((2.5, 3.6), (1.4, 2.4), 0.6, iron, center=(0, 4.9, -5.5))  # coal
    frame.box((2.9, 0.25, 4.1), iron, center=(0, 4.85, -5.5))
    lights.cylinder(0.22, 0.15, eyes, center=(0, 4.2, -7.55), axis="z", segments=8)
    tender.build(root)

    frame.box((2.4, 0.5, 15.0), iron, center=(0, 2.75, 0.5))
    # Old wheels hang under the frame: it was a train once.
    for z in (-6.0, -4.6, 1.2, 2.8, 4.4):
        for x in (-0.95, 0.95):
            frame.cylinder(0.5, 0.16, legs_mat, center=(x, 2.2, z), axis="x", segments=10)
    frame.build(root)
    lights.build(root)
    legs(root, legs_mat, joint, claw)
    kit.empty("FrontViewPoint", root, (0, 4.5, 16.0))


def red():
    blood = material("RedMonsterHide", (0.62, 0.06, 0.05), slot=True)
    dark = material("RedMonsterBlack", (0.07, 0.05, 0.05))
    bone = material("RedMonsterBone", (0.9, 0.86, 0.74))
    joint = material("RedMonsterJoints", (0.3, 0.04, 0.04))
    eyes = material("RedMonsterEyes", (1.0, 0.82, 0.1), glow=True)
    fire = material("RedMonsterFire", (1.0, 0.35, 0.05), glow=True)
    root = kit.empty("RedBody")
    frame = Part("Frame")
    lights = Part("Lights")

    boiler = Part("Boiler")
    boiler.cylinder(1.35, 7.2, blood, center=(0, 4.2, 3.0), axis="z", segments=14)
    for z in (0.0, 1.8, 3.6, 5.4):
        frame.cylinder(1.42, 0.25, dark, center=(0, 4.2, z), axis="z", segments=14)
    # A skull for a face: brow, sockets with burning eyes, a snout, horns.
    frame.sphere(1.45, bone, center=(0, 4.3, 7.0), segments=12, rings=8, scale=(1.0, 0.95, 0.8))
    frame.box((2.6, 0.35, 0.6), bone, center=(0, 5.25, 7.9))
    for x in (-0.6, 0.6):
        frame.cylinder(0.36, 0.3, dark, center=(x, 4.7, 8.05), axis="z", segments=8)
        lights.cylinder(0.2, 0.3, eyes, center=(x, 4.7, 8.15), axis="z", segments=8)
        frame.rod((x * 1.6, 5.3, 7.4), (x * 3.2, 6.9, 8.6), 0.3, bone, segments=6, end_radius=0.0, smooth=False)
    frame.cylinder(0.25, 0.3, dark, center=(0, 4.1, 8.15), axis="z", segments=3, top_radius=0.25)
    # The jaw, open, a row of teeth above and below.
    frame.wedge((2.6, 0.9, 1.8), dark, center=(0, 3.0, 8.3))
    frame.box((2.4, 0.3, 1.4), bone, center=(0, 2.45, 8.2))
    for k in range(8):
        x = -1.05 + k * 0.3
        frame.cylinder(0.12, 0.5, bone, center=(x, 3.4, 8.7 - abs(x) * 0.3), segments=4, top_radius=0.0, smooth=False,
                        rot=(180, 0, 0))
        frame.cylinder(0.11, 0.45, bone, center=(x + 0.15, 2.8, 8.7 - abs(x) * 0.3), segments=4, top_radius=0.0,
                        smooth=False)
    # Spikes down the spine.
    for z in (-0.2, 1.2, 2.6, 4.0, 5.4):
        frame.cylinder(0.28, 1.0, bone, center=(0, 5.95, z), segments=5, top_radius=0.0, smooth=False, rot=(-20, 0, 0))
    boiler.build(root)
    chimneys(root, frame, dark, flare=fire)

    cab = Part("Cab")
    cab.box((3.1, 3.3, 3.0), blood, center=(0, 4.45, -2.0))
    frame.box((3.5, 0.3, 3.5), dark, center=(0, 6.2, -2.0))
    for x in (-1.56, 1.56):
        lights.box((0.05, 0.8, 1.4), fire, center=(x, 5.0, -1.8))
    for x in (-1.4, 1.4):
        frame.cylinder(0.24, 1.1, bone, center=(x, 6.8, -2.0), segments=5, top_radius=0.0, smooth=False, rot=(0, 0, -x * 12))
    cab.build(root)

    tender = Part("Tender")
    tender.box((2.9, 2.3, 4.2), blood, center=(0, 3.85, -5.5))
    frame.box((3.0, 0.3, 4.3), dark, center=(0, 5.05, -5.5))
    for z in (-6.8, -5.5, -4.2):
        frame.cylinder(0.26, 0.9, bone, center=(0, 5.6, z), segments=5, top_radius=0.0, smooth=False, rot=(-25, 0, 0))
    # A tail of spikes at the back.
    frame.rod((0, 3.8, -7.6), (0, 4.9, -9.2), 0.45, dark, segments=6, end_radius=0.0)
    tender.build(root)

    frame.box((2.5, 0.55, 15.5), dark, center=(0, 2.75, 0.6))
    frame.build(root)
    lights.build(root)
    legs(root, dark, joint, blood, spikes=bone)
    kit.empty("FrontViewPoint", root, (0, 4.5, 17.0))


def build():
    kit.reset()
    standard()
    kit.export("monster.glb")
    kit.reset()
    red()
    kit.export("monster_red.glb")


if __name__ == "__main__":
    kit.main(build)
