#!/usr/bin/env python3
"""Writes the sample .j models of assets/ (text form 0.01 and binary form 0.02).

Shapes are built in the file's axes (z up); the loader keeps a file point (x, y, z) as
(x, z, -y), so a file direction -y is the programs' forward (+z) and file +z is up (+y).
Every triangle is wound so that (p1 - p0) x (p2 - p0) points away from the centre of the
convex piece it belongs to: outward normals, front faces seen from outside.

Run from the repository root: python3 tools/make_models.py
"""
import math
import os
import struct

DRAVIK = "assets/c/Pelloq/Dravik/models"
SUNDRAL = "assets/c/Pelloq/Sundral/models"
TEXTURES = "c:\\Pelloq\\Dravik\\textures\\"


class Mesh:
    def __init__(self, name, texture):
        self.name = name
        self.texture = texture
        self.verts = []  # (x, y, z)
        self.uv = []
        self.faces = []

    def triangle(self, points, uvs, centre):
        """Adds a triangle with its own three vertices, wound outward from centre."""
        a, b, c = points
        n = cross(sub(b, a), sub(c, a))
        mid = [(a[k] + b[k] + c[k]) / 3 for k in range(3)]
        if dot(n, sub(mid, centre)) < 0:
            points = [a, c, b]
            uvs = [uvs[0], uvs[2], uvs[1]]
        base = len(self.verts)
        self.verts.extend(points)
        self.uv.extend(uvs)
        self.faces.append((base, base + 1, base + 2))

    def quad(self, points, centre, uvs=((0, 0), (1, 0), (1, 1), (0, 1))):
        p = points
        self.triangle([p[0], p[1], p[2]], [uvs[0], uvs[1], uvs[2]], centre)
        self.triangle([p[0], p[2], p[3]], [uvs[0], uvs[2], uvs[3]], centre)


def sub(a, b):
    return [a[k] - b[k] for k in range(3)]


def dot(a, b):
    return sum(a[k] * b[k] for k in range(3))


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def box(mesh, lo, hi):
    centre = [(lo[k] + hi[k]) / 2 for k in range(3)]
    for axis in range(3):
        u, v = [k for k in range(3) if k != axis]
        for side in (lo[axis], hi[axis]):
            corners = []
            for cu, cv in ((lo[u], lo[v]), (hi[u], lo[v]), (hi[u], hi[v]), (lo[u], hi[v])):
                p = [0, 0, 0]
                p[axis], p[u], p[v] = side, cu, cv
                corners.append(p)
            mesh.quad(corners, centre)


def revolve(mesh, profile, segments, axis_frame):
    """A solid of revolution about the frame's axis. profile: (distance along the axis,
    radius) from one end to the other; a radius of 0 closes the end in a point."""
    origin, along, side1, side2 = axis_frame

    def point(t, r, angle):
        return [origin[k] + along[k] * t + r * (side1[k] * math.cos(angle) + side2[k] * math.sin(angle))
                for k in range(3)]

    ts = [t for t, _ in profile]
    centre = [origin[k] + along[k] * (min(ts) + max(ts)) / 2 for k in range(3)]
    for i in range(len(profile) - 1):
        (t0, r0), (t1, r1) = profile[i], profile[i + 1]
        for s in range(segments):
            a0 = 2 * math.pi * s / segments
            a1 = 2 * math.pi * (s + 1) / segments
            u0, u1 = s / segments, (s + 1) / segments
            v0, v1 = i / (len(profile) - 1), (i + 1) / (len(profile) - 1)
            p00, p01 = point(t0, r0, a0), point(t0, r0, a1)
            p10, p11 = point(t1, r1, a0), point(t1, r1, a1)
            if r0 > 0:
                mesh.triangle([p00, p01, p11], [(u0, v0), (u1, v0), (u1, v1)], centre)
            if r1 > 0:
                mesh.triangle([p00, p11, p10], [(u0, v0), (u1, v1), (u0, v1)], centre)
    # flat caps where an end is open
    for t, r in (profile[0], profile[-1]):
        if r == 0:
            continue
        middle = point(t, 0, 0)
        cap_centre = [centre[k] for k in range(3)]
        for s in range(segments):
            a0 = 2 * math.pi * s / segments
            a1 = 2 * math.pi * (s + 1) / segments
            mesh.triangle([middle, point(t, r, a0), point(t, r, a1)],
                          [(0.5, 0.5), (0.5 + 0.5 * math.cos(a0), 0.5 + 0.5 * math.sin(a0)),
                           (0.5 + 0.5 * math.cos(a1), 0.5 + 0.5 * math.sin(a1))], cap_centre)


X = [1, 0, 0]
Y = [0, 1, 0]
Z = [0, 0, 1]


def neg(v):
    return [-c for c in v]


def frame(origin, along):
    """An axis frame whose axis is `along` (a unit file axis)."""
    others = [a for a in (X, Y, Z) if abs(dot(a, along)) < 0.5]
    return origin, along, others[0], others[1]


def fmt(x):
    text = "%.6f" % x
    text = text.rstrip("0")
    return text + "0" if text.endswith(".") else text


def write_text(path, meshes):
    lines = ["Tindercap 0.01"]
    for m in meshes:
        lines.append("%s {" % m.name)
        lines.append("  Geometry {")
        lines.append("    %d;" % len(m.verts))
        lines += ["    %s, %s, %s;" % tuple(fmt(c) for c in v) for v in m.verts]
        lines.append("    %d;" % len(m.faces))
        lines += ["    %d, %d, %d;" % f for f in m.faces]
        lines.append("  }")
        if m.texture:
            lines.append("  TextureInfo {")
            lines.append("    %d;" % len(m.uv))
            lines += ["    %s, %s;" % (fmt(u), fmt(v)) for u, v in m.uv]
            lines.append("    TextureName %s%s" % (TEXTURES, m.texture))
            lines.append("  }")
        lines.append("}")
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def chunk(tag, body):
    # tag, a version word, the body's length, the body
    return struct.pack("<HHI", tag, 1, len(body)) + body


def write_binary(path, meshes):
    out = b"Tindercap 0.02\n"
    first = True
    for m in meshes:
        if not first:
            out += b"\n"
        first = False
        out += m.name.encode() + b"\0" + struct.pack("<H", 4)
        body = struct.pack("<H", len(m.verts))
        body += b"".join(struct.pack("<3f", *v) for v in m.verts)
        body += struct.pack("<H", len(m.faces))
        body += b"".join(struct.pack("<3H", *f) for f in m.faces)
        out += chunk(1, body) + struct.pack("<H", 5)
        if m.texture:
            body = struct.pack("<H", len(m.uv)) + b"".join(struct.pack("<2f", *p) for p in m.uv)
            body += struct.pack("<H", 2) + (TEXTURES + m.texture).encode() + b"\0"
            out += chunk(3, body) + struct.pack("<H", 0)
        out += struct.pack("<H", 5)
    out += b"\n\0" + struct.pack("<H", 0)  # the record that ends the object list
    with open(path, "wb") as f:
        f.write(out)


def cube():
    m = Mesh("Cube", "Bricks.bmp")
    box(m, [-8, -8, -8], [8, 8, 8])
    return [m]


def wedge():
    m = Mesh("Wedge", "Bricks.bmp")
    # a ramp: full height at file y = +8, down to the floor at y = -8
    a, b = [-8, -8, -8], [8, -8, -8]
    c, d = [8, 8, -8], [-8, 8, -8]
    e, f = [8, 8, 8], [-8, 8, 8]
    centre = [0, 2, -3]
    m.quad([a, b, c, d], centre)          # floor
    m.quad([d, c, e, f], centre)          # back wall
    m.quad([a, b, e, f], centre)          # slope
    m.triangle([b, c, e], [(0, 0), (1, 0), (1, 1)], centre)
    m.triangle([a, d, f], [(0, 0), (1, 0), (1, 1)], centre)
    return [m]


def light_bulb():
    glass = Mesh("Glass", "FloorTiles.jpg")
    profile = [(-2, 1.6), (0, 2.8), (2.5, 3.6), (5, 3.0), (7, 0)]
    revolve(glass, profile, 12, frame([0, 0, 0], Z))
    base = Mesh("Socket", "Concrete.png")
    revolve(base, [(-5, 1.5), (-2, 1.6)], 12, frame([0, 0, 0], Z))
    return [glass, base]


def starting_point():
    # a flat disc on the floor with an arrow cone pointing forward (file -y)
    disc = Mesh("Pad", "Concrete.png")
    revolve(disc, [(0, 6), (0.5, 6)], 16, frame([0, 0, 0], Z))
    arrow = Mesh("Arrow", "Bricks.bmp")
    revolve(arrow, [(0, 2.5), (8, 0)], 12, frame([0, 0, 2.5], neg(Y)))
    return [disc, arrow]


def way_point():
    m = Mesh("Marker", "FloorTiles.jpg")
    # an octahedron on a thin post
    top = 10.0
    revolve(m, [(top - 3, 0), (top, 3), (top + 3, 0)], 4, frame([0, 0, 0], Z))
    post = Mesh("Post", "Concrete.png")
    revolve(post, [(0, 0.5), (top - 3, 0.5)], 6, frame([0, 0, 0], Z))
    return [m, post]


def cone(name, direction, texture):
    m = Mesh(name, texture)
    # 16 units (screen pixels in the gizmo) long, base at the model origin
    revolve(m, [(0, 5), (16, 0)], 12, frame([0, 0, 0], direction))
    return [m]


def track_wheel():
    rim = Mesh("Wheel", "Concrete.png")
    # radius 1 about the file x axis (the programs' sideways axis), 1 wide
    revolve(rim, [(-0.5, 1.0), (0.5, 1.0)], 16, frame([0, 0, 0], X))
    hub = Mesh("Hub", "Bricks.bmp")
    revolve(hub, [(-0.6, 0.35), (0.6, 0.35)], 8, frame([0, 0, 0], X))
    return [rim, hub]


def tread_link():
    m = Mesh("Link", "Concrete.png")
    # in the programs' axes: x -1..1 across, y -0.5..0.5 up, z -1..1 along the belt;
    # file (x, y, z) = (x, -z, y)
    box(m, [-1, -1, -0.5], [1, 1, 0.2])
    ridge = Mesh("Grouser", "Concrete.png")
    box(ridge, [-1, -0.3, 0.2], [1, 0.3, 0.5])
    return [m, ridge]


def main():
    os.makedirs(DRAVIK, exist_ok=True)
    os.makedirs(SUNDRAL, exist_ok=True)
    write_text(os.path.join(DRAVIK, "cube.j"), cube())
    write_text(os.path.join(DRAVIK, "wedge.j"), wedge())
    write_text(os.path.join(DRAVIK, "lightbulb.j"), light_bulb())
    write_text(os.path.join(DRAVIK, "startingpoint.j"), starting_point())
    write_text(os.path.join(DRAVIK, "WayPoint.j"), way_point())
    # gizmo cones: red along +x, green along -y, blue along +z in the programs' axes
    write_text(os.path.join(DRAVIK, "redcone.j"), cone("RedCone", X, "red.bmp"))
    write_text(os.path.join(DRAVIK, "greencone.j"), cone("GreenCone", neg(Z), "green.bmp"))
    write_binary(os.path.join(DRAVIK, "bluecone.j"), cone("BlueCone", neg(Y), "blue.bmp"))
    write_binary(os.path.join(SUNDRAL, "trackwheel.j"), track_wheel())
    write_binary(os.path.join(SUNDRAL, "tread.j"), tread_link())


if __name__ == "__main__":
    main()
