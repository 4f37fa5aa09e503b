#!/usr/bin/env python3
"""Writes the demo's robot: app/mqo/meka.mqo and its texture app/mqo/00tex_master.BMP.

The robot is built from subdivided boxes, cylinders and spheres, each mapped
onto one region of a 256 x 256 texture atlas that this script also paints.
Standard library only; the output is deterministic, so rerunning the script
reproduces the committed files byte for byte.

    python3 tools/make_robot_assets.py [output-folder]
"""

import math
import os
import struct
import sys

TEX_SIZE = 256

# Atlas regions in pixels, (left, top, right, bottom), top-down like the UVs
# of a Metasequoia file (v = 0 is the top row of the image).
REGIONS = {
    "panel": (0, 0, 128, 128),
    "face": (128, 0, 256, 128),
    "chest": (0, 128, 128, 256),
    "joint": (128, 128, 192, 192),
    "vent": (192, 128, 256, 192),
    "stripe": (128, 192, 256, 256),
    "eye": (150, 46, 174, 66),
}

# name, colour (r, g, b, a), dif, amb, emi, spc, power
MATERIALS = [
    ("armor", (0.92, 0.93, 0.96, 1.0), 0.80, 0.60, 0.00, 0.40, 30.0),
    ("joint", (0.45, 0.46, 0.50, 1.0), 0.80, 0.50, 0.00, 0.70, 60.0),
    ("visor", (1.00, 1.00, 1.00, 1.0), 0.80, 0.60, 0.35, 0.90, 90.0),
    ("accent", (1.00, 0.90, 0.55, 1.0), 0.85, 0.60, 0.00, 0.50, 40.0),
    ("shadow", (0.00, 0.00, 0.00, 0.5), 0.00, 1.00, 0.00, 0.00, 0.0),
]
ARMOR, JOINT, VISOR, ACCENT, SHADOW = range(5)

# The whole robot is scaled so that it stands about 10.5 units tall with its
# middle near the origin.
ROBOT_SCALE = 0.78
ROBOT_LIFT = -0.6


# ---------------------------------------------------------------- geometry

class Mesh:
    """Vertices and faces of one Metasequoia object.

    Faces are kept counter-clockwise seen from outside; the writer reverses
    them because Metasequoia stores its faces clockwise.
    """

    def __init__(self):
        self.vertices = []
        self.faces = []  # (vertex indices, material, uvs)
        self._lookup = {}

    def new_part(self):
        """Parts never share vertices with each other."""
        self._lookup = {}

    def vertex(self, p):
        key = tuple(round(c, 5) for c in p)
        index = self._lookup.get(key)
        if index is None:
            index = len(self.vertices)
            self.vertices.append(key)
            self._lookup[key] = index
        return index

    def face(self, points, material, uvs):
        indices = [self.vertex(p) for p in points]
        if len(set(indices)) != len(indices):
            return  # collapsed corner (sphere poles): keep it a triangle instead
        self.faces.append((indices, material, uvs))


def region_uv(region, s, t):
    """s, t in 0..1 across the region (t = 0 at its top) -> atlas UV."""
    left, top, right, bottom = REGIONS[region]
    inset = 1.5  # keeps linear filtering away from the neighbouring region
    u = (left + inset + s * (right - left - 2 * inset)) / TEX_SIZE
    v = (top + inset + t * (bottom - top - 2 * inset)) / TEX_SIZE
    return (u, v)


def add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def scale(a, k):
    return tuple(x * k for x in a)


def box(mesh, lo, hi, material, regions, divisions=4):
    """Axis-aligned box from corner lo to hi, every side a grid of quads.

    regions maps a side name (front, back, left, right, top, bottom) to an
    atlas region; the side's image is upright when seen from outside.
    """
    mesh.new_part()
    (x0, y0, z0), (x1, y1, z1) = lo, hi
    # side: origin, s axis, t axis (t runs downwards on the image)
    sides = {
        "front": ((x0, y1, z1), (x1 - x0, 0, 0), (0, y0 - y1, 0)),
        "back": ((x1, y1, z0), (x0 - x1, 0, 0), (0, y0 - y1, 0)),
        "right": ((x1, y1, z1), (0, 0, z0 - z1), (0, y0 - y1, 0)),
        "left": ((x0, y1, z0), (0, 0, z1 - z0), (0, y0 - y1, 0)),
        "top": ((x0, y1, z0), (x1 - x0, 0, 0), (0, 0, z1 - z0)),
        "bottom": ((x0, y0, z1), (x1 - x0, 0, 0), (0, 0, z0 - z1)),
    }
    n = divisions
    for side, (origin, s_axis, t_axis) in sides.items():
        region = regions.get(side, regions.get("default", "panel"))
        side_material = material
        if isinstance(region, tuple):
            region, side_material = region
        for i in range(n):
            for j in range(n):
                corners = []
                uvs = []
                # counter-clockwise from outside: (s, t) order is clockwise in
                # image space because t points down.
                for ds, dt in ((0, 1), (1, 1), (1, 0), (0, 0)):
                    s = (i + ds) / n
                    t = (j + dt) / n
                    corners.append(add(origin, add(scale(s_axis, s), scale(t_axis, t))))
                    uvs.append(region_uv(region, s, t))
                mesh.face(corners, side_material, uvs)


def axis_frame(axis):
    """Unit vectors (along, a, b) with a x b = along."""
    if axis == "y":
        return (0, 1, 0), (0, 0, 1), (1, 0, 0)
    if axis == "x":
        return (1, 0, 0), (0, 1, 0), (0, 0, 1)
    return (0, 0, 1), (1, 0, 0), (0, 1, 0)


def cylinder(mesh, centre, axis, radius, length, material, region,
             cap_region=None, segments=24, rings=4, cap_material=None):
    """Closed cylinder around centre along axis ("x", "y" or "z")."""
    mesh.new_part()
    along, a, b = axis_frame(axis)

    def point(angle, h, r):
        ring = add(scale(a, math.cos(angle) * r), scale(b, math.sin(angle) * r))
        return add(centre, add(ring, scale(along, h)))

    h0, h1 = -length / 2, length / 2
    for k in range(rings):
        ha = h0 + (h1 - h0) * k / rings
        hb = h0 + (h1 - h0) * (k + 1) / rings
        for i in range(segments):
            a0 = 2 * math.pi * i / segments
            a1 = 2 * math.pi * (i + 1) / segments
            s0, s1 = i / segments, (i + 1) / segments
            ta, tb = 1 - k / rings, 1 - (k + 1) / rings
            corners = [point(a0, ha, radius), point(a1, ha, radius),
                       point(a1, hb, radius), point(a0, hb, radius)]
            uvs = [region_uv(region, s0, ta), region_uv(region, s1, ta),
                   region_uv(region, s1, tb), region_uv(region, s0, tb)]
            # the angle grows from a towards b, to the right of a viewer
            # outside, so these corners already run counter-clockwise
            mesh.face(corners, material, uvs)
    cap_region = cap_region or region
    cap_material = material if cap_material is None else cap_material
    for h, top in ((h1, True), (h0, False)):
        middle = add(centre, scale(along, h))
        for i in range(segments):
            a0 = 2 * math.pi * i / segments
            a1 = 2 * math.pi * (i + 1) / segments
            corners = [middle, point(a0, h, radius), point(a1, h, radius)]
            uvs = [region_uv(cap_region, 0.5, 0.5),
                   region_uv(cap_region, 0.5 + 0.5 * math.cos(a0), 0.5 + 0.5 * math.sin(a0)),
                   region_uv(cap_region, 0.5 + 0.5 * math.cos(a1), 0.5 + 0.5 * math.sin(a1))]
            if top:
                mesh.face(corners, cap_material, uvs)
            else:
                mesh.face(corners[::-1], cap_material, uvs[::-1])


def sphere(mesh, centre, radius, material, region, segments=16, stacks=10,
           squash=(1.0, 1.0, 1.0)):
    """UV sphere; the poles become triangles."""
    mesh.new_part()

    def point(i, k):
        theta = math.pi * k / stacks          # 0 at the top
        phi = 2 * math.pi * i / segments
        p = (math.sin(theta) * math.sin(phi), math.cos(theta),
             math.sin(theta) * math.cos(phi))
        return add(centre, tuple(c * radius * s for c, s in zip(p, squash)))

    for k in range(stacks):
        for i in range(segments):
            corners = [point(i, k + 1), point(i + 1, k + 1), point(i + 1, k), point(i, k)]
            uvs = [region_uv(region, i / segments, (k + 1) / stacks),
                   region_uv(region, (i + 1) / segments, (k + 1) / stacks),
                   region_uv(region, (i + 1) / segments, k / stacks),
                   region_uv(region, i / segments, k / stacks)]
            if k == 0:
                keep = [0, 1, 2]          # top pole: corners 2 and 3 coincide
            elif k == stacks - 1:
                keep = [0, 2, 3]          # bottom pole: corners 0 and 1 coincide
            else:
                keep = [0, 1, 2, 3]
            mesh.face([corners[n] for n in keep], material, [uvs[n] for n in keep])


def build_robot():
    mesh = Mesh()
    plain = {"default": "panel"}
    for side in (-1, 1):
        x = 1.25 * side
        # feet, toes and legs
        box(mesh, (x - 0.8, -6.0, -0.9), (x + 0.8, -5.4, 1.5), ARMOR,
            {"default": "panel", "front": ("stripe", ACCENT)}, divisions=3)
        box(mesh, (x - 0.6, -5.4, -0.6), (x + 0.6, -3.2, 0.6), ARMOR,
            {"default": "panel", "front": ("vent", JOINT)}, divisions=4)
        cylinder(mesh, (x, -3.0, 0.0), "x", 0.55, 1.3, JOINT, "joint",
                 cap_region="stripe", cap_material=ACCENT)
        box(mesh, (x - 0.5, -2.8, -0.5), (x + 0.5, -1.0, 0.5), ARMOR, plain, divisions=3)
        # arms: shoulder, upper arm, elbow, forearm, hand with fingers
        ax = 2.95 * side
        sphere(mesh, (ax, 3.55, 0.0), 0.95, ACCENT, "stripe",
               squash=(1.0, 0.85, 1.0))
        cylinder(mesh, (ax, 2.3, 0.0), "y", 0.42, 1.6, JOINT, "joint")
        sphere(mesh, (ax, 1.35, 0.0), 0.5, JOINT, "joint", segments=12, stacks=8)
        box(mesh, (ax - 0.55, -0.7, -0.55), (ax + 0.55, 1.1, 0.55), ARMOR,
            {"default": "panel", "front": ("stripe", ACCENT)}, divisions=3)
        box(mesh, (ax - 0.45, -1.3, -0.4), (ax + 0.45, -0.7, 0.4), JOINT,
            {"default": "joint"}, divisions=2)
        for f in (-0.25, 0.25):
            box(mesh, (ax - 0.12 + f * side, -1.75, -0.12),
                (ax + 0.12 + f * side, -1.3, 0.12), JOINT, {"default": "joint"},
                divisions=1)
        # ears with a small stripe disc on the outside
        cylinder(mesh, (1.45 * side, 5.5, 0.0), "x", 0.35, 0.3, JOINT, "joint",
                 cap_region="stripe", cap_material=ACCENT, segments=16, rings=1)
    # pelvis, waist, torso with back pack, neck, head, antenna
    box(mesh, (-1.95, -1.0, -0.9), (1.95, 0.0, 0.9), JOINT,
        {"default": "joint", "front": ("vent", JOINT)}, divisions=4)
    cylinder(mesh, (0.0, 0.3, 0.0), "y", 1.05, 0.6, JOINT, "joint", rings=2, segments=28)
    box(mesh, (-2.3, 0.6, -1.3), (2.3, 4.0, 1.3), ARMOR,
        {"default": "panel", "front": "chest", "back": ("vent", JOINT)}, divisions=6)
    box(mesh, (-1.4, 1.2, -1.9), (1.4, 3.6, -1.3), JOINT,
        {"default": "vent", "back": ("stripe", ACCENT)}, divisions=3)
    cylinder(mesh, (0.0, 4.25, 0.0), "y", 0.5, 0.5, JOINT, "joint", rings=2, segments=16)
    box(mesh, (-1.3, 4.5, -1.1), (1.3, 6.5, 1.1), ARMOR,
        {"default": "panel", "front": ("face", VISOR)}, divisions=5)
    cylinder(mesh, (0.0, 7.0, 0.0), "y", 0.08, 1.0, JOINT, "joint", segments=8, rings=2)
    sphere(mesh, (0.0, 7.6, 0.0), 0.22, VISOR, "eye", segments=12, stacks=8)
    return mesh


def build_shadow():
    """A flat disc under the feet: the reader must skip this object."""
    mesh = Mesh()
    segments = 24
    for i in range(segments):
        a0 = 2 * math.pi * i / segments
        a1 = 2 * math.pi * (i + 1) / segments
        corners = [(0.0, -6.02, 0.0),
                   (3.2 * math.cos(a0), -6.02, -2.4 * math.sin(a0)),
                   (3.2 * math.cos(a1), -6.02, -2.4 * math.sin(a1))]
        mesh.face(corners, SHADOW, [(0.5, 0.5), (0.5, 0.5), (0.5, 0.5)])
    return mesh


# ---------------------------------------------------------------- writing

def fmt(value, digits=4):
    text = "%.*f" % (digits, value)
    return "0." + "0" * digits if text == "-0." + "0" * digits else text


def object_lines(name, mesh, to_file):
    lines = ['Object "%s" {' % name,
             "\tdepth 0", "\tfolding 0", "\tscale 1.000000 1.000000 1.000000",
             "\trotation 0.000000 0.000000 0.000000",
             "\ttranslation 0.000000 0.000000 0.000000",
             "\tvisible 15", "\tlocking 0", "\tshading 1", "\tfacet 59.5",
             "\tcolor 0.898 0.498 0.698", "\tcolor_type 0",
             "\tvertex %d {" % len(mesh.vertices)]
    for p in mesh.vertices:
        q = to_file(p)
        lines.append("\t\t" + " ".join(fmt(c) for c in q))
    lines.append("\t}")
    lines.append("\tface %d {" % len(mesh.faces))
    for indices, material, uvs in mesh.faces:
        # Metasequoia faces run clockwise seen from the front
        indices = indices[::-1]
        uvs = uvs[::-1]
        uv_text = " ".join(fmt(c, 5) for uv in uvs for c in uv)
        lines.append("\t\t%d V(%s) M(%d) UV(%s)" % (
            len(indices), " ".join(str(i) for i in indices), material, uv_text))
    lines.append("\t}")
    lines.append("}")
    return lines


def mqo_text(robot, shadow):
    def robot_space(p):
        return (p[0] * ROBOT_SCALE, p[1] * ROBOT_SCALE + ROBOT_LIFT, p[2] * ROBOT_SCALE)

    lines = ["Metasequoia Document", "Format Text Ver 1.0", "",
             "Scene {",
             "\tpos 0.0000 0.0000 1500.0000",
             "\tlookat 0.0000 0.0000 0.0000",
             "\thead -0.5236", "\tpich 0.3491", "\tortho 0", "\tzoom2 5.0000",
             "\tamb 0.250 0.250 0.250",
             "\tdirlights 1 {",
             "\t\tlight {",
             "\t\t\tdir 0.408 0.408 0.816",
             "\t\t\tcolor 1.000 1.000 1.000",
             "\t\t}",
             "\t}",
             "}",
             "Material %d {" % len(MATERIALS)]
    for name, col, dif, amb, emi, spc, power in MATERIALS:
        lines.append('\t"%s" col(%s) dif(%s) amb(%s) emi(%s) spc(%s) power(%s) tex("00tex_master.BMP")'
                     % (name, " ".join(fmt(c, 3) for c in col), fmt(dif, 3), fmt(amb, 3),
                        fmt(emi, 3), fmt(spc, 3), fmt(power, 2)))
    lines.append("}")
    lines += object_lines("shadow01", shadow, robot_space)
    lines += object_lines("body01", robot, robot_space)
    lines.append("Eof")
    return "\r\n".join(lines) + "\r\n"


# ---------------------------------------------------------------- texture

class Canvas:
    def __init__(self, size):
        self.size = size
        self.pixels = [[(0, 0, 0)] * size for _ in range(size)]

    def put(self, x, y, colour):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.pixels[y][x] = tuple(max(0, min(255, int(c))) for c in colour)

    def get(self, x, y):
        return self.pixels[y][x]

    def rect(self, left, top, right, bottom, colour):
        for y in range(top, bottom):
            for x in range(left, right):
                self.put(x, y, colour)

    def disc(self, cx, cy, r, colour_at):
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if d <= r:
                    self.put(x, y, colour_at(d / r))

    def shade(self, left, top, right, bottom, factor):
        for y in range(top, bottom):
            for x in range(left, right):
                self.put(x, y, tuple(c * factor for c in self.get(x, y)))


def grain(x, y):
    """Small repeatable brushed-metal noise."""
    h = (x * 374761393 + y * 668265263) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h >> 8) & 0xFF) / 255.0 - 0.5


def metal(canvas, region, base, amount=10):
    left, top, right, bottom = region
    for y in range(top, bottom):
        for x in range(left, right):
            n = grain(x, y) * amount + grain(x // 3, y) * amount * 0.5
            canvas.put(x, y, tuple(c + n for c in base))


def bevel_panel(canvas, left, top, right, bottom):
    """A raised plate: light upper-left edge, dark lower-right edge, rivets."""
    canvas.shade(left, top, right, top + 2, 1.18)
    canvas.shade(left, top, left + 2, bottom, 1.18)
    canvas.shade(left, bottom - 2, right, bottom, 0.55)
    canvas.shade(right - 2, top, right, bottom, 0.55)
    for rx, ry in ((left + 6, top + 6), (right - 7, top + 6),
                   (left + 6, bottom - 7), (right - 7, bottom - 7)):
        canvas.disc(rx + 0.5, ry + 0.5, 2.6,
                    lambda d: (90, 92, 100) if d > 0.75 else (235, 236, 240))


def paint_panel(canvas):
    region = REGIONS["panel"]
    metal(canvas, region, (198, 204, 214))
    left, top, right, bottom = region
    half = (right - left) // 2
    for px in (left, left + half):
        for py in (top, top + half):
            bevel_panel(canvas, px + 1, py + 1, px + half - 1, py + half - 1)
    # a warning label on one plate
    canvas.rect(left + 12, top + 84, left + 52, top + 92, (60, 64, 74))
    canvas.rect(left + 14, top + 86, left + 30, top + 90, (230, 190, 40))


def paint_face(canvas):
    region = REGIONS["face"]
    metal(canvas, region, (205, 210, 220))
    left, top, right, bottom = region
    bevel_panel(canvas, left + 1, top + 1, right - 1, bottom - 1)
    # dark visor band across the face with two glowing eyes
    canvas.rect(left + 8, top + 36, right - 8, top + 76, (28, 32, 44))
    canvas.shade(left + 8, top + 36, right - 8, top + 38, 1.8)
    for ex in (left + 34, right - 34):
        canvas.disc(ex, top + 56, 13,
                    lambda d: (40 + 200 * (1 - d), 220 + 35 * (1 - d), 255) if d < 0.8
                    else (10, 90, 140))
        canvas.disc(ex - 4, top + 52, 3, lambda d: (255, 255, 255))
    # mouth grille
    for i in range(7):
        gx = left + 38 + i * 8
        canvas.rect(gx, top + 88, gx + 4, top + 112, (50, 54, 62))
    # forehead light strip
    canvas.rect(left + 44, top + 14, right - 44, top + 22, (230, 60, 40))


def paint_chest(canvas):
    region = REGIONS["chest"]
    metal(canvas, region, (200, 206, 216))
    left, top, right, bottom = region
    bevel_panel(canvas, left + 1, top + 1, right - 1, bottom - 1)
    # red band over the shoulders
    canvas.rect(left + 2, top + 10, right - 2, top + 26, (200, 40, 36))
    canvas.rect(left + 2, top + 26, right - 2, top + 29, (250, 250, 250))
    # round emblem with a V
    cx, cy = left + 64, top + 66
    canvas.disc(cx, cy, 22, lambda d: (40, 60, 120) if d > 0.85 else (240, 200, 40))
    for i in range(26):
        t = i / 25.0
        for w in range(-2, 3):
            canvas.put(int(cx - 12 + 12 * t) + w, int(cy - 10 + 20 * t), (40, 60, 120))
            canvas.put(int(cx + 12 - 12 * t) + w, int(cy - 10 + 20 * t), (40, 60, 120))
    # status lights and a vent
    for i, colour in enumerate(((60, 220, 90), (240, 200, 40), (230, 60, 40))):
        canvas.disc(left + 20 + i * 12, top + 102, 4, lambda d, c=colour: c)
    for i in range(4):
        canvas.rect(left + 70, top + 94 + i * 6, right - 14, top + 97 + i * 6, (50, 54, 62))


def paint_joint(canvas):
    region = REGIONS["joint"]
    metal(canvas, region, (96, 100, 110), amount=14)
    left, top, right, bottom = region
    for y in range(top + 4, bottom, 8):
        canvas.shade(left, y, right, y + 2, 0.5)
        canvas.shade(left, y + 2, right, y + 3, 1.4)


def paint_vent(canvas):
    region = REGIONS["vent"]
    metal(canvas, region, (70, 74, 84), amount=8)
    left, top, right, bottom = region
    for y in range(top + 6, bottom - 4, 9):
        canvas.rect(left + 6, y, right - 6, y + 5, (18, 20, 26))
        canvas.shade(left + 6, y + 5, right - 6, y + 6, 2.2)


def paint_stripe(canvas):
    region = REGIONS["stripe"]
    left, top, right, bottom = region
    for y in range(top, bottom):
        for x in range(left, right):
            band = ((x - left) + (y - top)) // 16 % 2
            base = (240, 190, 30) if band == 0 else (34, 34, 40)
            n = grain(x, y) * 8
            canvas.put(x, y, tuple(c + n for c in base))
    canvas.shade(left, top, right, top + 3, 0.6)
    canvas.shade(left, bottom - 3, right, bottom, 0.6)


def paint_texture():
    canvas = Canvas(TEX_SIZE)
    paint_panel(canvas)
    paint_face(canvas)
    paint_chest(canvas)
    paint_joint(canvas)
    paint_vent(canvas)
    paint_stripe(canvas)
    return canvas


def bmp_bytes(canvas):
    """24-bit bottom-up Windows bitmap."""
    size = canvas.size
    row_bytes = (size * 3 + 3) // 4 * 4
    image_bytes = row_bytes * size
    header = struct.pack("<2sIHHI", b"BM", 54 + image_bytes, 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 24, 0, image_bytes,
                       2835, 2835, 0, 0)
    rows = []
    for y in range(size - 1, -1, -1):
        row = bytearray()
        for r, g, b in canvas.pixels[y]:
            row += bytes((b, g, r))
        row += bytes(row_bytes - len(row))
        rows.append(bytes(row))
    return header + info + b"".join(rows)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "app", "mqo")
    os.makedirs(out, exist_ok=True)
    robot = build_robot()
    with open(os.path.join(out, "meka.mqo"), "wb") as f:
        f.write(mqo_text(robot, build_shadow()).encode("ascii"))
    with open(os.path.join(out, "00tex_master.BMP"), "wb") as f:
        f.write(bmp_bytes(paint_texture()))
    print("body01: %d vertices, %d faces" % (len(robot.vertices), len(robot.faces)))


if __name__ == "__main__":
    main()
