# What the model scripts share: shapes written in the game's own axes
# (x right, y up, z forward, metres, angles in degrees as the game turns
# things: yaw, then pitch, then roll), flat-coloured materials, and the export
# to glTF 2.0 under assets/models/.
#
# Not run by itself: each model script imports it. They run in Blender's
# background mode (Debian package `blender`, which also wants python3-numpy),
# from any folder (the files land in assets/models/ of this checkout):
#   blender -b --factory-startup -P tools/models/build_all.py
#   blender -b --factory-startup -P tools/models/characters.py
#
# Colours are the game's colours as they are (no colour-space conversion):
# the loader bakes them into vertex colours. A material made with slot=True is
# one the scene may swap (the monster's body colour); glow=True draws unlit in
# its colour (lamps, lights). Objects become the file's nodes: one per part
# the game moves, named as the scene looks them up, with no rotation of their
# own, so the game's angles are the only ones on them.
import math
import os
import sys

import bmesh
import bpy
from mathutils import Matrix, Vector

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "assets", "models")


def to_blender(p):
    # The game's axes (x right, y up, z forward) in Blender's (z up, -y front),
    # so the exporter's y-up file reads back as the game wrote it.
    return Vector((-p[0], -p[2], p[1]))


def rotation(euler):
    # The game's order: yaw about y, then pitch about x, then roll about z.
    x, y, z = (math.radians(a) for a in euler)
    return Matrix.Rotation(y, 3, "Y") @ Matrix.Rotation(x, 3, "X") @ Matrix.Rotation(z, 3, "Z")


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    _materials.clear()


_materials = {}


def material(name, color, glow=False, slot=False, alpha=None):
    if name in _materials:
        return _materials[name]
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    rgba = (color[0], color[1], color[2], 1.0 if alpha is None else alpha)
    bsdf.inputs["Base Color"].default_value = rgba
    bsdf.inputs["Roughness"].default_value = 0.85
    bsdf.inputs["Metallic"].default_value = 0.0
    if glow:
        bsdf.inputs["Emission"].default_value = rgba
        bsdf.inputs["Emission Strength"].default_value = 1.0
    if alpha is not None:
        bsdf.inputs["Alpha"].default_value = alpha
        m.blend_method = "BLEND"
    if slot:
        m["slot"] = 1
    m.use_backface_culling = True  # one-sided in the file
    _materials[name] = m
    return m


class Part:
    """The triangles of one node, built from simple shapes in the node's own
    frame (the game's axes)."""

    def __init__(self, name, smooth_angle=50.0):
        self.name = name
        self.smooth_angle = smooth_angle
        self.verts = []
        self.faces = []  # (vertex indices, material, smooth)
        self.mats = []

    def _mat(self, m):
        if m not in self.mats:
            self.mats.append(m)
        return self.mats.index(m)

    def _add(self, points, faces, mat, smooth, center=(0, 0, 0), rot=None):
        r = rotation(rot) if rot else None
        base = len(self.verts)
        c = Vector(center)
        for p in points:
            v = Vector(p)
            if r is not None:
                v = r @ v
            self.verts.append(v + c)
        mi = self._mat(mat)
        for f in faces:
            self.faces.append(([base + i for i in f], mi, smooth))
        return self

    def box(self, size, mat, center=(0, 0, 0), rot=None):
        x, y, z = (s * 0.5 for s in size)
        pts = [(-x, -y, -z), (x, -y, -z), (x, y, -z), (-x, y, -z), (-x, -y, z), (x, -y, z), (x, y, z), (-x, y, z)]
        faces = [(0, 1, 2, 3), (4, 7, 6, 5), (0, 4, 5, 1), (3, 2, 6, 7), (0, 3, 7, 4), (1, 5, 6, 2)]
        return self._add(pts, faces, mat, False, center, rot)

    def frustum(self, bottom, top, height, mat, center=(0, 0, 0), rot=None, shift=(0, 0)):
        """A box tapering from `bottom` (x, z sizes) at y = 0 to `top` at y =
        height, the top moved by `shift` (x, z); `center` is the bottom's centre."""
        bx, bz = bottom[0] * 0.5, bottom[1] * 0.5
        tx, tz = top[0] * 0.5, top[1] * 0.5
        sx, sz = shift
        pts = [(-bx, 0, -bz), (bx, 0, -bz), (bx, 0, bz), (-bx, 0, bz),
               (-tx + sx, height, -tz + sz), (tx + sx, height, -tz + sz), (tx + sx, height, tz + sz), (-tx + sx, height, tz + sz)]
        faces = [(0, 1, 2, 3), (4, 7, 6, 5), (0, 4, 5, 1), (1, 5, 6, 2), (2, 6, 7, 3), (3, 7, 4, 0)]
        return self._add(pts, faces, mat, False, center, rot)

    def cylinder(self, radius, length, mat, center=(0, 0, 0), axis="y", segments=8, top_radius=None, smooth=True,
                 rot=None, start_angle=None):
        """A prism round `axis` through `center`, `length` long; a cone or a
        tapered rod with `top_radius` (the +axis end)."""
        top = radius if top_radius is None else top_radius
        h = length * 0.5
        a0 = math.pi / segments if start_angle is None else math.radians(start_angle)
        ring = [(math.cos(a0 + 2 * math.pi * i / segments), math.sin(a0 + 2 * math.pi * i / segments)) for i in range(segments)]
        pts = [(c * radius, -h, s * radius) for c, s in ring] + [(c * top, h, s * top) for c, s in ring]
        faces = [tuple(range(segments)), tuple(range(2 * segments - 1, segments - 1, -1))]
        faces += [(i, (i + 1) % segments, segments + (i + 1) % segments, segments + i) for i in range(segments)]
        if top == 0:
            pts = pts[:segments] + [(0, h, 0)]
            faces = [tuple(range(segments))] + [(i, (i + 1) % segments, segments) for i in range(segments)]
        to_axis = {"y": (0, 0, 0), "x": (0, 0, -90), "z": (90, 0, 0)}[axis]
        r = rotation(to_axis)
        if rot:
            r = rotation(rot) @ r
        pts = [tuple(r @ Vector(p)) for p in pts]
        return self._add(pts, faces, mat, smooth, center, None)

    def rod(self, a, b, radius, mat, segments=6, end_radius=None, smooth=True):
        """A round rod from point a to point b (tapering to `end_radius` at b)."""
        a, b = Vector(a), Vector(b)
        d = b - a
        length = d.length
        if length < 1e-6:
            return self
        y = d.normalized()
        helper = Vector((0, 0, 1)) if abs(y.z) < 0.9 else Vector((1, 0, 0))
        x = y.cross(helper).normalized()
        z = x.cross(y)
        m = Matrix((x, y, z)).transposed()
        top = radius if end_radius is None else end_radius
        a0 = math.pi / segments
        ring = [(math.cos(a0 + 2 * math.pi * i / segments), math.sin(a0 + 2 * math.pi * i / segments)) for i in range(segments)]
        pts = [(c * radius, 0, s * radius) for c, s in ring] + [(c * top, length, s * top) for c, s in ring]
        faces = [tuple(range(segments)), tuple(range(2 * segments - 1, segments - 1, -1))]
        faces += [(i, (i + 1) % segments, segments + (i + 1) % segments, segments + i) for i in range(segments)]
        if top == 0:
            pts = pts[:segments] + [(0, length, 0)]
            faces = [tuple(range(segments))] + [(i, (i + 1) % segments, segments) for i in range(segments)]
        pts = [tuple(m @ Vector(p) + a) for p in pts]
        return self._add(pts, faces, mat, smooth)

    def sphere(self, radius, mat, center=(0, 0, 0), segments=8, rings=6, scale=(1, 1, 1), smooth=True, rot=None):
        pts = [(0, 1, 0)]
        for r in range(1, rings):
            phi = math.pi * r / rings
            for s in range(segments):
                t = 2 * math.pi * s / segments
                pts.append((math.sin(phi) * math.cos(t), math.cos(phi), math.sin(phi) * math.sin(t)))
        pts.append((0, -1, 0))
        last = len(pts) - 1
        faces = [(0, 1 + (s + 1) % segments, 1 + s) for s in range(segments)]
        for r in range(rings - 2):
            a, b = 1 + r * segments, 1 + (r + 1) * segments
            faces += [(a + s, a + (s + 1) % segments, b + (s + 1) % segments, b + s) for s in range(segments)]
        a = 1 + (rings - 2) * segments
        faces += [(a + s, a + (s + 1) % segments, last) for s in range(segments)]
        pts = [(p[0] * radius * scale[0], p[1] * radius * scale[1], p[2] * radius * scale[2]) for p in pts]
        return self._add(pts, faces, mat, smooth, center, rot)

    def wedge(self, size, mat, center=(0, 0, 0), rot=None):
        """A ramp: full height at -z, nothing at +z (a roof's half, a plough)."""
        x, y, z = (s * 0.5 for s in size)
        pts = [(-x, -y, -z), (x, -y, -z), (x, -y, z), (-x, -y, z), (-x, y, -z), (x, y, -z)]
        faces = [(0, 1, 2, 3), (0, 4, 5, 1), (3, 2, 5, 4), (0, 3, 4), (1, 5, 2)]
        return self._add(pts, faces, mat, False, center, rot)

    def prism(self, outline, depth, mat, center=(0, 0, 0), rot=None):
        """A flat outline (x, y points, convex, in order) given `depth` along z."""
        n = len(outline)
        h = depth * 0.5
        pts = [(x, y, -h) for x, y in outline] + [(x, y, h) for x, y in outline]
        faces = [tuple(range(n)), tuple(range(2 * n - 1, n - 1, -1))]
        faces += [(i, (i + 1) % n, n + (i + 1) % n, n + i) for i in range(n)]
        return self._add(pts, faces, mat, False, center, rot)

    def build(self, parent=None, at=(0, 0, 0)):
        """The node: a Blender object at `at` in its parent's frame."""
        if self.faces:
            me = bpy.data.meshes.new(self.name)
            bm = bmesh.new()
            bv = [bm.verts.new(to_blender(v)) for v in self.verts]
            for idx, mi, smooth in self.faces:
                try:
                    f = bm.faces.new([bv[i] for i in idx])
                except ValueError:
                    continue  # a degenerate face (a cone's point)
                f.material_index = mi
                f.smooth = smooth
            # Every shape is closed: its faces are turned to look outward.
            bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
            bm.to_mesh(me)
            bm.free()
            for m in self.mats:
                me.materials.append(m)
            me.use_auto_smooth = True
            me.auto_smooth_angle = math.radians(self.smooth_angle)
            obj = bpy.data.objects.new(self.name, me)
        else:
            obj = bpy.data.objects.new(self.name, None)
        bpy.context.scene.collection.objects.link(obj)
        if parent is not None:
            obj.parent = parent
        obj.location = to_blender(at)
        if obj.name != self.name:
            raise RuntimeError("two nodes named " + self.name)
        return obj


def empty(name, parent=None, at=(0, 0, 0)):
    return Part(name).build(parent, at)


def export(filename):
    os.makedirs(OUT, exist_ok=True)
    path = os.path.join(OUT, filename)
    bpy.ops.export_scene.gltf(
        filepath=path,
        export_format="GLB",
        export_extras=True,
        export_apply=True,
        export_texcoords=False,
        export_normals=True,
        export_colors=False,
        export_cameras=False,
        export_lights=False,
        export_animations=False,
        export_yup=True,
    )
    tris = 0
    for obj in bpy.context.scene.objects:
        if obj.type == "MESH":
            tris += sum(len(p.vertices) - 2 for p in obj.data.polygons)
    print("model: %s, %d triangles, %d bytes" % (filename, tris, os.path.getsize(path)))


def main(build):
    """Runs a script's build(), which makes and exports its files."""
    build()
    # Run as `blender -b -P`, Blender would go on to its own prompt otherwise.
    if bpy.app.background:
        sys.stdout.flush()
