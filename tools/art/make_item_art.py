#!/usr/bin/env python3
"""Writes the item art (icons and effect sprites) into assets/art. Run from the repo root."""
import math
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "art")


def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'<defs>{defs}</defs>\n{body}\n</svg>\n')


def write(name, text):
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(text)


def radial(id_, stops):
    s = "".join(f'<stop offset="{o}%" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
    return f'<radialGradient id="{id_}" cx="50%" cy="50%" r="50%">{s}</radialGradient>'


def linear(id_, x1, y1, x2, y2, stops):
    s = "".join(f'<stop offset="{o}%" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
    return f'<linearGradient id="{id_}" x1="{x1}%" y1="{y1}%" x2="{x2}%" y2="{y2}%">{s}</linearGradient>'


def badge(inner, rim="#ffffff", fill_top="#3b4a6b", fill_bot="#1f2740"):
    """A round token every item shares, so a lying item reads as something to tap."""
    defs = linear("bg", 0, 0, 0, 100, [(0, fill_top, 1), (100, fill_bot, 1)])
    body = (f'<circle cx="64" cy="64" r="58" fill="url(#bg)" stroke="{rim}" stroke-width="6"/>'
            f'<ellipse cx="52" cy="34" rx="30" ry="14" fill="#ffffff" fill-opacity="0.18"/>' + inner)
    return svg(128, 128, body, defs)


def star_path(cx, cy, r_out, r_in, points=5, rot=-90):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / points)
        pts.append(f"{cx + r * math.cos(a):.1f} {cy + r * math.sin(a):.1f}")
    return "M" + " L".join(pts) + " Z"


def wand_icon(color, dark):
    inner = (
        # the slash the wand leaves, in its colour
        f'<path d="M22 92 Q52 40 104 30" fill="none" stroke="{color}" stroke-width="14" stroke-linecap="round" stroke-opacity="0.85"/>'
        f'<path d="M26 90 Q54 44 100 34" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round" stroke-opacity="0.8"/>'
        # the wand itself
        '<path d="M36 100 L80 56" stroke="#5a3a22" stroke-width="10" stroke-linecap="round"/>'
        '<path d="M36 100 L80 56" stroke="#a0703f" stroke-width="5" stroke-linecap="round"/>'
        f'<path d="{star_path(84, 50, 20, 8)}" fill="{color}" stroke="{dark}" stroke-width="3" stroke-linejoin="round"/>'
        '<circle cx="80" cy="46" r="4" fill="#ffffff" fill-opacity="0.9"/>')
    return badge(inner)


def shield_icon():
    inner = (
        '<circle cx="64" cy="66" r="36" fill="#8fe3ff" fill-opacity="0.35" stroke="#bff3ff" stroke-width="5"/>'
        '<path d="M64 40 L86 48 L84 72 Q78 88 64 94 Q50 88 44 72 L42 48 Z" fill="#3fb6e8" stroke="#ffffff" stroke-width="4" stroke-linejoin="round"/>'
        '<path d="M64 48 L78 53 L77 70 Q73 81 64 85 Z" fill="#ffffff" fill-opacity="0.35"/>'
        '<path d="M40 50 Q46 38 58 34" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round" stroke-opacity="0.8"/>')
    return badge(inner)


def slow_icon():
    inner = (
        '<rect x="58" y="20" width="12" height="12" rx="3" fill="#d9a93a" stroke="#7a5a12" stroke-width="2"/>'
        '<circle cx="64" cy="18" r="6" fill="none" stroke="#d9a93a" stroke-width="4"/>'
        '<circle cx="64" cy="70" r="36" fill="#f2c14e" stroke="#7a5a12" stroke-width="4"/>'
        '<circle cx="64" cy="70" r="29" fill="#fffaf0" stroke="#c99a2e" stroke-width="2"/>'
        + "".join(f'<rect x="62.5" y="43" width="3" height="7" fill="#5a4a2a" transform="rotate({a} 64 70)"/>' for a in range(0, 360, 30))
        + '<path d="M64 70 L64 50" stroke="#2b2b2b" stroke-width="4" stroke-linecap="round"/>'
        '<path d="M64 70 L78 78" stroke="#2b2b2b" stroke-width="5" stroke-linecap="round"/>'
        '<circle cx="64" cy="70" r="4" fill="#c0392b"/>'
        '<path d="M36 56 Q40 44 50 38" fill="none" stroke="#ffffff" stroke-width="3" stroke-linecap="round" stroke-opacity="0.8"/>')
    return badge(inner)


def gust_icon():
    inner = (
        '<path d="M24 52 L78 52 Q96 52 96 38 Q96 26 84 26 Q74 26 74 36" fill="none" stroke="#ffffff" stroke-width="9" stroke-linecap="round"/>'
        '<path d="M20 70 L92 70 Q108 70 108 84 Q108 98 94 98 Q84 98 84 88" fill="none" stroke="#cdeeff" stroke-width="9" stroke-linecap="round"/>'
        '<path d="M30 86 L64 86" fill="none" stroke="#ffffff" stroke-width="7" stroke-linecap="round" stroke-opacity="0.8"/>'
        '<path d="M40 36 Q46 28 56 30 Q50 38 40 36 Z" fill="#7ccf5a" stroke="#3f7f2a" stroke-width="2"/>')
    return badge(inner)


def shield_bubble():
    defs = radial("b", [(0, "#bff3ff", 0.05), (70, "#8fe3ff", 0.18), (92, "#bff3ff", 0.55), (100, "#ffffff", 0.9)])
    body = ('<circle cx="128" cy="128" r="124" fill="url(#b)"/>'
            '<circle cx="128" cy="128" r="121" fill="none" stroke="#ffffff" stroke-width="5" stroke-opacity="0.7"/>'
            '<path d="M48 86 Q70 40 122 28" fill="none" stroke="#ffffff" stroke-width="10" stroke-linecap="round" stroke-opacity="0.55"/>'
            '<ellipse cx="186" cy="196" rx="18" ry="8" fill="#ffffff" fill-opacity="0.35" transform="rotate(-40 186 196)"/>')
    return svg(256, 256, body, defs)


def shield_inner():
    defs = radial("g", [(0, "#e8fbff", 0.5), (60, "#8fe3ff", 0.25), (100, "#8fe3ff", 0)])
    return svg(256, 256, '<circle cx="128" cy="128" r="126" fill="url(#g)"/>', defs)


def shield_shimmer(i, n):
    # A bright band that sweeps over the bubble from the top left to the bottom right.
    t = i / (n - 1)
    off = -90 + 180 * t
    defs = linear("s", 0, 0, 100, 0, [(0, "#ffffff", 0), (50, "#ffffff", 0.85), (100, "#ffffff", 0)])
    body = (f'<g transform="rotate(45 128 128) translate({off:.1f} 0)">'
            f'<rect x="108" y="-40" width="40" height="336" fill="url(#s)"/></g>')
    # nanosvg has no clipPath: keep the band inside the bubble by masking corners with nothing,
    # so the band is shortened to the bubble's chord at that offset.
    half = math.sqrt(max(0.0, 118 ** 2 - off ** 2))
    body = (f'<g transform="rotate(45 128 128)">'
            f'<rect x="{128 + off - 16:.1f}" y="{128 - half:.1f}" width="32" height="{2 * half:.1f}" rx="16" fill="url(#s)"/></g>')
    return svg(256, 256, body, defs)


def clock_face():
    defs = radial("f", [(0, "#fffdf5", 0.95), (85, "#fff3d6", 0.9), (100, "#e8c46a", 0.9)])
    ticks = "".join(
        f'<rect x="124" y="{22 if a % 90 == 0 else 28}" width="{8 if a % 90 == 0 else 5}" height="{22 if a % 90 == 0 else 14}" '
        f'rx="2" fill="#5a4a2a" transform="rotate({a} 128 128)"/>' for a in range(0, 360, 30))
    body = ('<circle cx="128" cy="128" r="122" fill="#d9a93a" stroke="#7a5a12" stroke-width="6"/>'
            '<circle cx="128" cy="128" r="106" fill="url(#f)" stroke="#c99a2e" stroke-width="3"/>' + ticks +
            '<circle cx="128" cy="128" r="96" fill="none" stroke="#c99a2e" stroke-width="1.5" stroke-dasharray="3 7"/>'
            '<path d="M40 90 Q56 44 104 30" fill="none" stroke="#ffffff" stroke-width="8" stroke-linecap="round" stroke-opacity="0.6"/>')
    return svg(256, 256, body, defs)


def clock_hand(length, width, color):
    # Drawn pointing up from the centre of a square, so it turns about the picture's middle.
    s = 256
    c = s / 2
    body = (f'<path d="M{c - width / 2:.1f} {c + 14} L{c - width / 2:.1f} {c - length + width} L{c} {c - length} '
            f'L{c + width / 2:.1f} {c - length + width} L{c + width / 2:.1f} {c + 14} Z" fill="{color}"/>'
            f'<circle cx="{c}" cy="{c}" r="{width * 0.9:.1f}" fill="{color}"/>'
            f'<circle cx="{c}" cy="{c}" r="{width * 0.35:.1f}" fill="#c0392b"/>')
    return svg(s, s, body)


def clock_glow():
    defs = radial("g", [(0, "#fff4c2", 0.9), (45, "#ffd36b", 0.45), (100, "#ffb347", 0)])
    return svg(256, 256, '<circle cx="128" cy="128" r="128" fill="url(#g)"/>', defs)


def gust_front():
    defs = linear("w", 0, 0, 100, 0, [(0, "#ffffff", 0), (70, "#e8f6ff", 0.35), (100, "#ffffff", 0.75)])
    arcs = "".join(
        f'<path d="M{150 - 30 * k} {40 + 110 * k} Q{190 - 30 * k} {95 + 110 * k} {150 - 30 * k} {150 + 110 * k}" fill="none" '
        f'stroke="#ffffff" stroke-width="{10 - 2 * (k % 2)}" stroke-linecap="round" stroke-opacity="{0.8 - 0.12 * (k % 3):.2f}"/>'
        for k in range(7))
    swirls = "".join(
        f'<path d="M{60 + 20 * (k % 3)} {90 + 120 * k} q40 -30 80 0 q20 20 0 34" fill="none" stroke="#ffffff" '
        f'stroke-width="5" stroke-linecap="round" stroke-opacity="0.55"/>' for k in range(6))
    body = f'<path d="M0 0 L160 0 Q210 430 160 860 L0 860 Z" fill="url(#w)"/>{arcs}{swirls}'
    return svg(220, 860, body, defs)


def bird(frame):
    # A small dark swallow; frame 0 wings up, frame 1 wings down.
    wing = "M32 30 Q18 8 2 12 Q18 20 26 34 Z" if frame == 0 else "M32 30 Q16 44 2 50 Q18 36 26 30 Z"
    wing2 = "M36 30 Q52 6 66 8 Q52 20 42 34 Z" if frame == 0 else "M36 30 Q54 46 66 50 Q50 36 42 30 Z"
    body = (f'<path d="{wing}" fill="#2d3340"/><path d="{wing2}" fill="#3a4252"/>'
            '<ellipse cx="34" cy="32" rx="12" ry="6" fill="#2d3340"/>'
            '<path d="M22 32 L10 28 L12 32 L10 36 Z" fill="#2d3340"/>'
            '<circle cx="42" cy="30" r="1.8" fill="#ffffff"/>'
            '<path d="M46 31 L51 32 L46 33 Z" fill="#e0a030"/>')
    return svg(68, 60, body)


def leaf():
    body = ('<path d="M4 32 Q20 2 60 8 Q50 46 4 32 Z" fill="#7ccf5a" stroke="#3f7f2a" stroke-width="3" stroke-linejoin="round"/>'
            '<path d="M8 30 Q30 22 54 12" fill="none" stroke="#3f7f2a" stroke-width="2"/>')
    return svg(64, 40, body)


def orb():
    defs = radial("o", [(0, "#ffffff", 1), (30, "#ffffff", 0.95), (60, "#ffffff", 0.45), (100, "#ffffff", 0)])
    return svg(96, 96, '<circle cx="48" cy="48" r="48" fill="url(#o)"/>', defs)


def slash():
    # A crescent cut, long along x; the pivot sits at its left end.
    defs = linear("c", 0, 0, 100, 0, [(0, "#ffffff", 0), (35, "#ffffff", 1), (100, "#ffffff", 0.9)])
    body = '<path d="M0 34 Q120 -6 240 30 Q120 14 0 34 Z" fill="url(#c)"/>'
    return svg(240, 40, body, defs)


def slash_glow():
    defs = linear("c", 0, 0, 100, 0, [(0, "#ffffff", 0), (40, "#ffffff", 0.6), (100, "#ffffff", 0)])
    body = '<path d="M0 40 Q120 -10 240 36 Q120 30 0 40 Z" fill="url(#c)"/>'
    return svg(240, 50, body, defs)


def shock_icon():
    inner = (
        '<path d="M70 16 L36 70 L60 70 L48 112 L92 52 L66 52 L80 16 Z" fill="#ffe14d" stroke="#b8860b" stroke-width="4" stroke-linejoin="round"/>'
        '<path d="M70 22 L46 64 L56 64" fill="none" stroke="#ffffff" stroke-width="3" stroke-linecap="round" stroke-opacity="0.8"/>'
        '<path d="M22 40 L30 46 M104 84 L96 78 M26 90 L34 84 M102 36 L94 42" stroke="#fff6b0" stroke-width="4" stroke-linecap="round"/>')
    return badge(inner)


def bolt(seed):
    # A jagged bolt from the top of a tall picture down to its bottom centre, with a glow.
    import random
    rnd = random.Random(seed)
    w, h = 160, 900
    x, y = w / 2 + rnd.uniform(-30, 30), 0.0
    pts = [(x, y)]
    while y < h - 40:
        y += rnd.uniform(40, 90)
        x = max(25, min(w - 25, x + rnd.uniform(-38, 38)))
        pts.append((x, y))
    pts.append((w / 2, h))
    d = "M" + " L".join(f"{px:.1f} {py:.1f}" for px, py in pts)
    branch = ""
    for k in range(2):
        i = rnd.randrange(1, len(pts) - 2)
        bx, by = pts[i]
        ex, ey = bx + rnd.choice([-1, 1]) * rnd.uniform(30, 55), by + rnd.uniform(60, 120)
        branch += f'<path d="M{bx:.1f} {by:.1f} L{(bx + ex) / 2 + rnd.uniform(-10, 10):.1f} {(by + ey) / 2:.1f} L{ex:.1f} {ey:.1f}" fill="none" stroke="#fff7c0" stroke-width="4" stroke-linejoin="round"/>'
    body = (f'<path d="{d}" fill="none" stroke="#ffe14d" stroke-width="22" stroke-opacity="0.35" stroke-linejoin="round"/>'
            f'<path d="{d}" fill="none" stroke="#fff4a0" stroke-width="10" stroke-linejoin="round"/>'
            f'<path d="{d}" fill="none" stroke="#ffffff" stroke-width="4" stroke-linejoin="round"/>' + branch)
    return svg(w, h, body)


def flash(strength):
    defs = radial("f", [(0, "#ffffff", strength), (35, "#fff8d0", strength * 0.6), (100, "#fff0a0", 0)])
    return svg(256, 256, '<circle cx="128" cy="128" r="128" fill="url(#f)"/>', defs)


def blank():
    # The last frame of a one-shot flash: all but invisible (a picture of nothing is refused).
    return svg(8, 8, '<circle cx="4" cy="4" r="1" fill="#ffffff" fill-opacity="0.02"/>')


def fairy_body(wing_up, casting):
    # A small glowing fairy: a soft halo, translucent wings, a pink dress and a wand.
    defs = radial("h", [(0, "#fff6c0", 0.9), (50, "#ffd6f0", 0.35), (100, "#ffd6f0", 0)])
    wy = -18 if wing_up else 10
    wings = (f'<ellipse cx="40" cy="{48 + wy / 2:.0f}" rx="22" ry="{30 if wing_up else 22}" fill="#d8f4ff" fill-opacity="0.75" '
             f'stroke="#9fdcff" stroke-width="2" transform="rotate(-25 40 {48 + wy / 2:.0f})"/>'
             f'<ellipse cx="88" cy="{48 + wy / 2:.0f}" rx="22" ry="{30 if wing_up else 22}" fill="#d8f4ff" fill-opacity="0.75" '
             f'stroke="#9fdcff" stroke-width="2" transform="rotate(25 88 {48 + wy / 2:.0f})"/>')
    arm = ('<path d="M74 62 L104 40" stroke="#f3c9a8" stroke-width="5" stroke-linecap="round"/>'
           '<path d="M104 40 L116 26" stroke="#8a5a2a" stroke-width="4" stroke-linecap="round"/>'
           f'<path d="{star_path(118, 22, 12 if casting else 8, 5 if casting else 3)}" fill="#ffe14d" stroke="#ffffff" stroke-width="2"/>'
           if casting else
           '<path d="M74 64 L92 78" stroke="#f3c9a8" stroke-width="5" stroke-linecap="round"/>'
           '<path d="M92 78 L100 92" stroke="#8a5a2a" stroke-width="4" stroke-linecap="round"/>'
           f'<path d="{star_path(101, 95, 8, 3)}" fill="#ffe14d"/>')
    body = ('<circle cx="64" cy="64" r="62" fill="url(#h)"/>' + wings +
            '<path d="M64 58 L48 100 Q64 108 80 100 Z" fill="#ff7ab8" stroke="#c2407e" stroke-width="3" stroke-linejoin="round"/>'
            '<circle cx="64" cy="44" r="15" fill="#f8dcc4" stroke="#c89a7a" stroke-width="2"/>'
            '<path d="M48 40 Q52 24 66 26 Q80 26 80 42 Q72 32 60 36 Q54 38 48 40 Z" fill="#ffd24d" stroke="#c9981a" stroke-width="2"/>'
            '<circle cx="59" cy="45" r="2.2" fill="#3a2a3a"/><circle cx="69" cy="45" r="2.2" fill="#3a2a3a"/>'
            '<path d="M60 51 Q64 54 68 51" fill="none" stroke="#c2407e" stroke-width="2" stroke-linecap="round"/>' + arm)
    return svg(128, 128, body, defs)


def fairy_icon():
    inner = ('<circle cx="64" cy="64" r="40" fill="#ffd6f0" fill-opacity="0.25"/>'
             '<ellipse cx="46" cy="52" rx="16" ry="24" fill="#d8f4ff" fill-opacity="0.85" stroke="#9fdcff" stroke-width="2" transform="rotate(-25 46 52)"/>'
             '<ellipse cx="82" cy="52" rx="16" ry="24" fill="#d8f4ff" fill-opacity="0.85" stroke="#9fdcff" stroke-width="2" transform="rotate(25 82 52)"/>'
             '<path d="M64 60 L50 96 Q64 102 78 96 Z" fill="#ff7ab8" stroke="#c2407e" stroke-width="3" stroke-linejoin="round"/>'
             '<circle cx="64" cy="46" r="13" fill="#f8dcc4" stroke="#c89a7a" stroke-width="2"/>'
             '<path d="M51 42 Q55 28 66 30 Q78 30 78 44 Q70 36 60 39 Z" fill="#ffd24d"/>'
             f'<path d="{star_path(98, 30, 10, 4)}" fill="#ffe14d" stroke="#ffffff" stroke-width="2"/>')
    return badge(inner)


def fireball():
    defs = radial("c", [(0, "#ffffff", 1), (30, "#fff09a", 1), (65, "#ff9a2e", 0.9), (100, "#ff4a1a", 0)])
    body = ('<path d="M0 48 Q40 24 96 34 Q120 48 96 62 Q40 72 0 48 Z" fill="#ff7a1a" fill-opacity="0.55"/>'
            '<circle cx="96" cy="48" r="30" fill="url(#c)"/>')
    return svg(128, 96, body, defs)


def trap_icon():
    inner = ('<ellipse cx="64" cy="92" rx="40" ry="12" fill="#b07cff" fill-opacity="0.55" stroke="#e0c8ff" stroke-width="3"/>'
             '<path d="M40 94 Q30 60 50 40 Q44 64 58 88" fill="#3f8f3a" stroke="#1f5a1c" stroke-width="3" stroke-linejoin="round"/>'
             '<path d="M64 96 Q60 50 78 24 Q76 60 72 92" fill="#4fae46" stroke="#1f5a1c" stroke-width="3" stroke-linejoin="round"/>'
             '<path d="M84 94 Q100 66 92 46 Q106 64 92 92" fill="#3f8f3a" stroke="#1f5a1c" stroke-width="3" stroke-linejoin="round"/>'
             '<circle cx="58" cy="60" r="4" fill="#ff7ab8"/><circle cx="80" cy="44" r="4" fill="#ffe14d"/>')
    return badge(inner)


def tree(tall):
    h = 420 if tall else 300
    w = 240
    trunk_top = h * 0.45
    body = (f'<path d="M{w / 2 - 18} {h} L{w / 2 - 12} {trunk_top} L{w / 2 + 12} {trunk_top} L{w / 2 + 18} {h} Z" fill="#7a4a26" stroke="#4a2a12" stroke-width="4"/>'
            f'<path d="M{w / 2} {trunk_top + 40} L{w / 2 - 50} {trunk_top - 10}" stroke="#7a4a26" stroke-width="10" stroke-linecap="round"/>'
            f'<path d="M{w / 2} {trunk_top + 60} L{w / 2 + 55} {trunk_top}" stroke="#7a4a26" stroke-width="10" stroke-linecap="round"/>')
    blobs = [(w / 2, trunk_top * 0.55, 90), (w / 2 - 60, trunk_top * 0.85, 62), (w / 2 + 62, trunk_top * 0.8, 64),
             (w / 2, trunk_top * 0.25 if tall else trunk_top * 0.3, 60)]
    for cx, cy, r in blobs:
        body += f'<circle cx="{cx:.0f}" cy="{cy:.0f}" r="{r}" fill="#3f9a3a" stroke="#1f5a1c" stroke-width="5"/>'
    for cx, cy, r in blobs[:3]:
        body += f'<circle cx="{cx - r * 0.3:.0f}" cy="{cy - r * 0.3:.0f}" r="{r * 0.35:.0f}" fill="#6cc85a" fill-opacity="0.7"/>'
    body += ''.join(f'<circle cx="{x}" cy="{y}" r="5" fill="#fff6a0" fill-opacity="0.9"/>' for x, y in [(80, 90), (160, 120), (120, 40), (60, 150)])
    return svg(w, h, body)


def summon_circle():
    defs = radial("g", [(0, "#e8d8ff", 0.0), (70, "#b07cff", 0.35), (88, "#e0c8ff", 0.9), (100, "#b07cff", 0)])
    runes = "".join(f'<path d="M128 22 L134 34 L122 34 Z" fill="#f4ecff" transform="rotate({a} 128 128)"/>' for a in range(0, 360, 30))
    body = ('<circle cx="128" cy="128" r="126" fill="url(#g)"/>'
            '<circle cx="128" cy="128" r="100" fill="none" stroke="#f4ecff" stroke-width="4" stroke-dasharray="18 10"/>'
            '<circle cx="128" cy="128" r="70" fill="none" stroke="#d6bcff" stroke-width="3"/>'
            f'<path d="{star_path(128, 128, 66, 26, 6)}" fill="none" stroke="#f4ecff" stroke-width="3"/>' + runes)
    return svg(256, 256, body, defs)


def vines(frame):
    # Vines wrapping a wolf-sized space; later frames climb higher.
    h = [0.45, 0.75, 1.0][frame]
    body = ""
    for k, (x0, bend) in enumerate([(30, 40), (70, -30), (115, 35), (160, -40), (190, 25)]):
        top = 170 - 150 * h * (0.8 + 0.2 * ((k * 37) % 5) / 4)
        body += (f'<path d="M{x0} 170 Q{x0 + bend} {(170 + top) / 2:.0f} {x0 + bend / 2:.0f} {top:.0f}" fill="none" stroke="#2f7a2a" stroke-width="12" stroke-linecap="round"/>'
                 f'<path d="M{x0} 170 Q{x0 + bend} {(170 + top) / 2:.0f} {x0 + bend / 2:.0f} {top:.0f}" fill="none" stroke="#5cb84a" stroke-width="5" stroke-linecap="round"/>'
                 f'<ellipse cx="{x0 + bend * 0.7:.0f}" cy="{(170 + top) / 2:.0f}" rx="10" ry="5" fill="#6cc85a" transform="rotate(-30 {x0 + bend * 0.7:.0f} {(170 + top) / 2:.0f})"/>')
    if frame == 2:
        body += '<path d="M20 120 Q100 80 200 118" fill="none" stroke="#2f7a2a" stroke-width="10" stroke-linecap="round"/>'
        body += '<path d="M20 120 Q100 80 200 118" fill="none" stroke="#5cb84a" stroke-width="4" stroke-linecap="round"/>'
    return svg(220, 180, body)


def vines_cracks():
    body = ''.join(f'<path d="{d}" fill="none" stroke="#f6ffe8" stroke-width="4" stroke-linecap="round"/>' for d in [
        "M40 150 L55 120 L48 96 L62 70", "M110 160 L100 128 L116 100 L104 64", "M170 150 L160 118 L176 90",
        "M30 118 L70 104 L92 112", "M130 96 L160 88 L190 104"])
    return svg(220, 180, body)


def main():
    write("slashRedIcon", wand_icon("#ff3b3b", "#8a1010"))
    write("slashGreenIcon", wand_icon("#3bdc4a", "#126a1a"))
    write("slashBlueIcon", wand_icon("#3b7bff", "#0f2f8a"))
    write("shieldIcon", shield_icon())
    write("slowIcon", slow_icon())
    write("gustIcon", gust_icon())
    write("item_shield_bubble", shield_bubble())
    write("item_shield_inner", shield_inner())
    for i in range(6):
        write(f"item_shield_shimmer_{i}", shield_shimmer(i, 6))
    write("item_clock_face", clock_face())
    write("item_clock_hour", clock_hand(62, 14, "#2b2b2b"))
    write("item_clock_minute", clock_hand(92, 9, "#3a3a3a"))
    write("item_clock_glow", clock_glow())
    write("item_gust_front", gust_front())
    write("item_bird_0", bird(0))
    write("item_bird_1", bird(1))
    write("item_leaf", leaf())
    write("item_orb", orb())
    write("item_slash", slash())
    write("item_slash_glow", slash_glow())
    write("shockIcon", shock_icon())
    for i in range(3):
        write(f"item_bolt_{i}", bolt(11 + i))
    for i, a in enumerate([1.0, 0.6, 0.3]):
        write(f"item_flash_{i}", flash(a))
    write("item_blank", blank())
    write("fairyIcon", fairy_icon())
    write("item_fairy_fly_0", fairy_body(True, False))
    write("item_fairy_fly_1", fairy_body(False, False))
    write("item_fairy_cast_0", fairy_body(True, True))
    write("item_fireball", fireball())
    write("trapIcon", trap_icon())
    write("item_tree_short", tree(False))
    write("item_tree_tall", tree(True))
    write("item_summon_circle", summon_circle())
    for i in range(3):
        write(f"item_vines_{i}", vines(i))
    write("item_vines_cracks", vines_cracks())


if __name__ == "__main__":
    main()
