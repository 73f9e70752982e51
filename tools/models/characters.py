# The three people, each told apart at a glance:
#   wendel.glb  Wendel the guide: tall and straight, a long green greatcoat,
#               red scarf, brown fur hat with ear flaps, a satchel.
#   orrin.glb   Orrin: short and broad, a puffy navy parka with a fur-trimmed
#               hood, a big white beard, an orange knit cap.
#   tobiah.glb  Tobiah, the half-mad third man: tall, thin and stooped, a
#               ragged mustard coat with purple patches, wild white hair,
#               goggles pushed up on his forehead.
# Each file has one root, "Figure" (feet at the origin, facing +z), with the
# nodes the scene swings while the figure walks: "LegL", "LegR" (pivots at
# the hips) and "ArmL", "ArmR" (pivots at the shoulders); "Body" holds the
# rest.
#   blender -b --factory-startup -P tools/models/characters.py
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402
from kit import Part, material  # noqa: E402
from mathutils import Vector  # noqa: E402

SKIN = (0.86, 0.66, 0.52)
EYE = (0.08, 0.06, 0.06)


def face(body, head_y, head_z, r, skin, brow=None):
    """Head, nose and eyes, facing +z."""
    sk = material("Skin", skin)
    body.sphere(r, sk, center=(0, head_y, head_z), segments=8, rings=6, scale=(0.92, 1.08, 0.98))
    body.box((0.045, 0.06, 0.06), sk, center=(0, head_y - 0.01, head_z + r * 0.95))
    eye = material("Eye", EYE)
    for x in (-0.045, 0.045):
        body.box((0.03, 0.025, 0.02), eye, center=(x, head_y + 0.03, head_z + r * 0.88))
        if brow:
            body.box((0.05, 0.015, 0.02), material("Brow", brow), center=(x, head_y + 0.065, head_z + r * 0.86))


def limbs(root, hip_x, hip_y, shoulder_x, shoulder_y, leg, arm, shoulder_z=0.0):
    """The four swinging limbs: `leg` and `arm` add a limb's shapes to a Part
    in its pivot's frame (x > 0 is outward for the side given)."""
    for side, sx in (("L", -1), ("R", 1)):
        p = Part("Leg" + side)
        leg(p, sx)
        p.build(root, (sx * hip_x, hip_y, 0))
        p = Part("Arm" + side)
        arm(p, sx)
        p.build(root, (sx * shoulder_x, shoulder_y, shoulder_z))


def wendel():
    kit.reset()
    coat = material("Greatcoat", (0.16, 0.34, 0.2))
    coat_dark = material("GreatcoatCuff", (0.1, 0.22, 0.13))
    scarf = material("Scarf", (0.78, 0.12, 0.1))
    fur = material("FurHat", (0.42, 0.27, 0.14))
    trousers = material("Trousers", (0.3, 0.29, 0.3))
    boots = material("Boots", (0.07, 0.06, 0.06))
    leather = material("Leather", (0.45, 0.28, 0.12))
    brass = material("Buttons", (0.85, 0.68, 0.2))
    root = kit.empty("Figure")
    body = Part("Body")
    # Greatcoat: skirt to the knees, chest, collar.
    body.frustum((0.56, 0.4), (0.44, 0.28), 0.55, coat, center=(0, 0.42, 0))
    body.frustum((0.44, 0.28), (0.52, 0.3), 0.5, coat, center=(0, 0.96, 0))
    body.box((0.46, 0.07, 0.3), leather, center=(0, 0.98, 0))  # belt
    body.box((0.08, 0.07, 0.04), brass, center=(0, 0.98, 0.15))
    for y in (1.08, 1.2, 1.32):
        for x in (-0.08, 0.08):
            body.box((0.035, 0.035, 0.03), brass, center=(x, y, 0.155))
    # Scarf round the neck, one end down the chest.
    body.cylinder(0.12, 0.1, scarf, center=(0, 1.49, 0.0), segments=8)
    body.box((0.09, 0.32, 0.04), scarf, center=(0.1, 1.32, 0.16), rot=(0, 0, -6))
    # Satchel on the right hip, its strap across the chest.
    body.box((0.08, 0.26, 0.22), leather, center=(0.3, 0.86, 0.02))
    body.box((0.05, 0.62, 0.025), leather, center=(0.03, 1.22, 0.15), rot=(0, 0, 38))
    face(body, 1.64, 0.0, 0.12, SKIN, brow=(0.35, 0.3, 0.28))
    body.box((0.1, 0.025, 0.03), material("Moustache", (0.55, 0.52, 0.5)), center=(0, 1.605, 0.115))
    # Fur hat with ear flaps.
    body.cylinder(0.14, 0.13, fur, center=(0, 1.77, 0), segments=10)
    body.cylinder(0.15, 0.05, fur, center=(0, 1.72, 0), segments=10)
    for x in (-0.14, 0.14):
        body.box((0.04, 0.14, 0.12), fur, center=(x, 1.64, -0.01))
    body.build(root)

    def leg(p, sx):
        p.rod((0, 0.02, 0), (0, -0.8, 0), 0.085, trousers, segments=6, end_radius=0.07)
        p.box((0.15, 0.13, 0.3), boots, center=(0, -0.86, 0.05))

    def arm(p, sx):
        p.sphere(0.085, coat, center=(0, 0, 0), segments=6, rings=4)
        p.rod((0, 0, 0), (sx * 0.04, -0.52, 0.02), 0.075, coat, segments=6, end_radius=0.07)
        p.cylinder(0.08, 0.07, coat_dark, center=(sx * 0.04, -0.5, 0.02), segments=6)
        p.sphere(0.06, material("Mittens", (0.5, 0.1, 0.08)), center=(sx * 0.045, -0.6, 0.03), segments=6, rings=4)

    limbs(root, 0.11, 0.9, 0.29, 1.4, leg, arm)
    kit.export("wendel.glb")


def orrin():
    kit.reset()
    parka = material("Parka", (0.14, 0.22, 0.5))
    parka_seam = material("ParkaSeam", (0.09, 0.14, 0.34))
    trim = material("FurTrim", (0.86, 0.8, 0.66))
    beard = material("Beard", (0.93, 0.93, 0.9))
    cap = material("KnitCap", (0.94, 0.45, 0.08))
    trousers = material("Trousers", (0.36, 0.24, 0.13))
    boots = material("Boots", (0.2, 0.12, 0.07))
    gloves = material("Gloves", (0.12, 0.12, 0.12))
    root = kit.empty("Figure")
    body = Part("Body")
    # A round, puffy parka: hem, belly, chest, quilted seams.
    body.frustum((0.62, 0.46), (0.68, 0.5), 0.3, parka, center=(0, 0.55, 0))
    body.frustum((0.68, 0.5), (0.6, 0.42), 0.5, parka, center=(0, 0.85, 0))
    for y in (0.7, 0.95, 1.15):
        body.box((0.7, 0.035, 0.52), parka_seam, center=(0, y, 0))
    body.box((0.04, 0.6, 0.03), parka_seam, center=(0, 1.0, 0.245))  # zip
    body.frustum((0.64, 0.5), (0.6, 0.46), 0.06, trim, center=(0, 0.52, 0))  # fur hem
    # Hood down on the back, fur round its edge.
    body.frustum((0.5, 0.22), (0.36, 0.16), 0.24, parka, center=(0, 1.3, -0.2))
    body.cylinder(0.17, 0.06, trim, center=(0, 1.36, -0.02), segments=10)
    face(body, 1.52, 0.04, 0.135, (0.9, 0.62, 0.5), brow=(0.92, 0.92, 0.9))
    # The beard, broad and long, down over the chest.
    body.frustum((0.16, 0.08), (0.3, 0.16), 0.34, beard, center=(0, 1.08, 0.25))
    body.box((0.3, 0.12, 0.14), beard, center=(0, 1.44, 0.14))
    body.box((0.16, 0.035, 0.05), beard, center=(0, 1.485, 0.18))
    # Knit cap with a turned-up brim and a pom-pom.
    body.cylinder(0.14, 0.12, cap, center=(0, 1.66, 0.01), segments=10, top_radius=0.11)
    body.cylinder(0.145, 0.05, cap, center=(0, 1.6, 0.01), segments=10)
    body.sphere(0.055, trim, center=(0, 1.75, 0.01), segments=6, rings=4)
    body.build(root)

    def leg(p, sx):
        p.rod((0, 0.02, 0), (0, -0.68, 0), 0.1, trousers, segments=6, end_radius=0.09)
        p.box((0.18, 0.15, 0.3), boots, center=(0, -0.74, 0.04))

    def arm(p, sx):
        p.sphere(0.12, parka, segments=6, rings=4)
        p.rod((0, 0, 0), (sx * 0.08, -0.45, 0.03), 0.11, parka, segments=6, end_radius=0.1)
        p.cylinder(0.105, 0.06, trim, center=(sx * 0.08, -0.45, 0.03), segments=6)
        p.sphere(0.07, gloves, center=(sx * 0.085, -0.54, 0.04), segments=6, rings=4)

    limbs(root, 0.14, 0.78, 0.37, 1.28, leg, arm)
    kit.export("orrin.glb")


def tobiah():
    kit.reset()
    coat = material("RaggedCoat", (0.8, 0.62, 0.14))
    patch = material("Patches", (0.48, 0.18, 0.52))
    hair = material("WildHair", (0.95, 0.95, 0.93))
    goggles = material("Goggles", (0.15, 0.12, 0.1))
    glass = material("GogglesGlass", (0.35, 0.75, 0.8))
    rags = material("Rags", (0.62, 0.55, 0.45))
    trousers = material("Trousers", (0.34, 0.15, 0.38))
    root = kit.empty("Figure")
    body = Part("Body")
    # A thin, stooped frame: the chest leans forward over the hips.
    body.frustum((0.4, 0.26), (0.34, 0.22), 0.45, coat, center=(0, 0.55, 0))
    body.frustum((0.34, 0.22), (0.42, 0.24), 0.55, coat, center=(0, 1.0, 0), shift=(0, 0.15))
    # The hem in tatters.
    for i, x in enumerate((-0.16, -0.06, 0.05, 0.15)):
        body.frustum((0.1, 0.26), (0.02, 0.2), -0.16 - 0.05 * (i % 2), coat, center=(x, 0.56, 0))
    body.box((0.12, 0.14, 0.03), patch, center=(-0.08, 1.2, 0.185), rot=(0, 0, 12))
    body.box((0.1, 0.1, 0.03), patch, center=(0.1, 0.72, 0.135), rot=(0, 0, -20))
    body.box((0.03, 0.12, 0.12), patch, center=(0.2, 1.25, 0.02))
    body.box((0.12, 0.1, 0.03), patch, center=(0.05, 0.85, -0.14))
    # Head thrust forward, hair sticking out every way.
    head = Vector((0, 1.7, 0.17))
    face(body, head.y, head.z, 0.11, (0.84, 0.7, 0.6))
    body.box((0.06, 0.09, 0.06), material("Stubble", (0.55, 0.5, 0.48)), center=(0, 1.6, 0.26))
    for yaw, pitch, length in ((0, -80, 0.24), (60, -45, 0.26), (-60, -45, 0.26), (115, -15, 0.24), (-115, -15, 0.24),
                               (165, -40, 0.24), (-165, -40, 0.24), (25, -20, 0.2), (-30, -25, 0.2), (180, 10, 0.2),
                               (90, 20, 0.18), (-90, 20, 0.18)):
        d = kit.rotation((pitch, yaw, 0)) @ Vector((0, 0, 1))
        body.rod(head + d * 0.06, head + d * (0.1 + length), 0.055, hair, segments=4, end_radius=0.0, smooth=False)
    # Goggles pushed up on the forehead.
    body.box((0.25, 0.045, 0.22), goggles, center=(0, 1.79, 0.17))
    for x in (-0.055, 0.055):
        body.cylinder(0.045, 0.05, glass, center=(x, 1.8, 0.28), axis="z", segments=8)
    body.build(root)

    def leg(p, sx):
        p.rod((0, 0.02, 0), (0, -0.86, 0.0), 0.06, trousers, segments=6, end_radius=0.05)
        p.box((0.08, 0.08, 0.03), patch if sx > 0 else rags, center=(0, -0.45, 0.06))
        p.box((0.12, 0.1, 0.26), rags, center=(0, -0.93, 0.05))

    def arm(p, sx):
        p.rod((0, 0, 0), (sx * 0.03, -0.62, 0.06), 0.055, coat, segments=6, end_radius=0.05)
        p.sphere(0.05, material("Skin", (0.84, 0.7, 0.6)), center=(sx * 0.035, -0.68, 0.07), segments=6, rings=4)

    limbs(root, 0.09, 0.98, 0.22, 1.46, leg, arm, shoulder_z=0.13)
    kit.export("tobiah.glb")


def build():
    wendel()
    orrin()
    tobiah()


if __name__ == "__main__":
    kit.main(build)
