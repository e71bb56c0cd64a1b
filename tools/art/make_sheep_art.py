#!/usr/bin/env python3
"""Writes the sheep's, the beam's and the play screen's SVG art into assets/art/.

The sheep is drawn in two layers of the same canvas: the wool (light greys, so the game's
tint shows the mixed colour on it) and the body (face, legs, eyes), which keeps its own
colours. Each pose is a handful of numbers; the frames of a clip are poses.
Run: python3 tools/art/make_sheep_art.py   (from the repository root)
"""
import math
import os
import random

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "art")
W, H = 240, 200  # sheep canvas, one pixel per world unit


def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'<defs>{defs}</defs>\n{body}</svg>\n')


def write(name, text):
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(text)


# ---------------------------------------------------------------------------------------
# the sheep

WOOL_DEFS = ('<radialGradient id="wool" cx="40%" cy="30%" r="75%">'
             '<stop offset="0%" stop-color="#ffffff"/><stop offset="70%" stop-color="#f2f2f2"/>'
             '<stop offset="100%" stop-color="#cfcfcf"/></radialGradient>')


def pose(**kw):
    p = dict(dy=0, dx=0, puff=1.0, frizz=0.0, headdx=0, headdy=0, tilt=0, eyes="open", mouth="smile",
             legs="stand", squash=1.0, seed=1)
    p.update(kw)
    return p


def wool_blobs(p):
    """Circles making the fleece: a ring of puffs round an oval, the tuft and the tail."""
    rng = random.Random(p["seed"])
    cx, cy = 105 + p["dx"], 92 - p["dy"]
    rx, ry = 70 * p["puff"], 44 * p["puff"] * p["squash"]
    blobs = [(cx, cy, 52 * p["puff"] * min(1, p["squash"] + 0.1))]
    n = 13
    for i in range(n):
        a = 2 * math.pi * i / n
        jitter = p["frizz"] * rng.uniform(-6, 6)
        r = 24 * p["puff"] + jitter * 0.5
        blobs.append((cx + rx * math.cos(a) + jitter, cy + ry * math.sin(a) + jitter * 0.6, r))
    blobs.append((cx - rx - 8, cy - 6, 14 * p["puff"]))  # tail
    hx, hy = head_centre(p)
    blobs.append((hx - 6, hy - 30, 15 + 2 * p["frizz"]))  # the tuft he is named after
    blobs.append((hx + 8, hy - 33, 12 + 2 * p["frizz"]))
    blobs.append((hx - 18, hy - 22, 11))
    return blobs


def head_centre(p):
    return 178 + p["dx"] + p["headdx"], 96 - p["dy"] + p["headdy"]


def wool_svg(p):
    blobs = wool_blobs(p)
    rim = "".join(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r + 4:.1f}" fill="#8f8f96"/>' for x, y, r in blobs)
    fill = "".join(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r:.1f}" fill="url(#wool)"/>' for x, y, r in blobs)
    # curls: soft grey arcs inside the fleece so it reads as wool, not a cloud
    rng = random.Random(p["seed"] + 7)
    cx, cy = 105 + p["dx"], 92 - p["dy"]
    curls = ""
    for _ in range(9):
        x = cx + rng.uniform(-55, 45) * p["puff"]
        y = cy + rng.uniform(-30, 30) * p["puff"]
        curls += (f'<path d="M{x - 7:.1f} {y:.1f} q 7 -9 14 0" fill="none" stroke="#d4d4d8" '
                  f'stroke-width="3" stroke-linecap="round"/>')
    return svg(W, H, rim + fill + curls, WOOL_DEFS)


def legs_svg(p):
    cx, base = 105 + p["dx"], 92 - p["dy"]
    xs = [cx - 48, cx - 22, cx + 22, cx + 46]
    out = ""
    for i, x in enumerate(xs):
        top = base + 30
        if p["legs"] == "stand":
            length, ang = 44, 0
        elif p["legs"] == "tremble":
            length, ang = 42, (-6 if i % 2 else 6)
        elif p["legs"] == "tuck":
            length, ang = 26, (-25 if i < 2 else 25)
        elif p["legs"] == "crouch":
            length, ang = 32, (-12 if i < 2 else 12)
        else:  # splay
            length, ang = 40, (-30 if i < 2 else 30)
        out += (f'<g transform="rotate({ang} {x} {top})"><rect x="{x - 7}" y="{top}" width="14" height="{length}" '
                f'rx="7" fill="#3d3440"/><rect x="{x - 8}" y="{top + length - 10}" width="16" height="11" rx="5" '
                f'fill="#221c25"/></g>')
    return out


def eyes_svg(p, hx, hy):
    out = ""
    for ex in (hx - 4, hx + 16):
        ey = hy - 4
        e = p["eyes"]
        if e == "open":
            out += (f'<ellipse cx="{ex + 1}" cy="{ey}" rx="6.5" ry="8" fill="#1b1720"/>'
                    f'<circle cx="{ex + 3}" cy="{ey - 3}" r="2.4" fill="#ffffff"/>')
        elif e == "blink":
            out += f'<path d="M{ex - 7} {ey} q 7 4 14 0" fill="none" stroke="#1b1720" stroke-width="3" stroke-linecap="round"/>'
        elif e == "happy":
            out += f'<path d="M{ex - 7} {ey + 2} q 7 -10 14 0" fill="none" stroke="#1b1720" stroke-width="3.5" stroke-linecap="round"/>'
        elif e == "fierce":
            out += (f'<ellipse cx="{ex + 1}" cy="{ey + 1}" rx="6.5" ry="7" fill="#1b1720"/>'
                    f'<circle cx="{ex + 3}" cy="{ey - 1}" r="2" fill="#ffffff"/>'
                    f'<path d="M{ex - 9} {ey - 10} L{ex + 9} {ey - 3} L{ex + 9} {ey - 13} L{ex - 9} {ey - 13} Z" fill="#f6e7d4"/>'
                    f'<path d="M{ex - 9} {ey - 10} L{ex + 9} {ey - 3}" stroke="#3a2c26" stroke-width="3" stroke-linecap="round"/>')
        elif e == "wide":
            out += (f'<ellipse cx="{ex}" cy="{ey - 1}" rx="9" ry="11" fill="#ffffff" stroke="#3a2c26" stroke-width="2.5"/>'
                    f'<circle cx="{ex + 1}" cy="{ey}" r="2.8" fill="#1b1720"/>')
        elif e == "x":
            out += (f'<path d="M{ex - 6} {ey - 6} L{ex + 6} {ey + 6} M{ex + 6} {ey - 6} L{ex - 6} {ey + 6}" '
                    f'stroke="#1b1720" stroke-width="3.5" stroke-linecap="round"/>')
    return out


def mouth_svg(p, hx, hy):
    m, mx, my = p["mouth"], hx + 10, hy + 18
    if m == "smile":
        return f'<path d="M{mx - 7} {my} q 7 7 14 0" fill="none" stroke="#1b1720" stroke-width="3" stroke-linecap="round"/>'
    if m == "grin":
        return f'<path d="M{mx - 9} {my - 2} q 9 14 18 0 Z" fill="#7a2636" stroke="#1b1720" stroke-width="2.5" stroke-linejoin="round"/>'
    if m == "open":
        return f'<ellipse cx="{mx + 2}" cy="{my + 1}" rx="8" ry="7" fill="#7a2636" stroke="#1b1720" stroke-width="2.5"/>'
    if m == "wobble":
        return (f'<path d="M{mx - 9} {my + 2} q 3 -4 6 0 q 3 4 6 0 q 3 -4 6 0" fill="none" stroke="#1b1720" '
                f'stroke-width="2.5" stroke-linecap="round"/>')
    return f'<ellipse cx="{mx}" cy="{my}" rx="5" ry="6" fill="#7a2636" stroke="#1b1720" stroke-width="2"/>'


def legs_layer_svg(p):
    return svg(W, H, legs_svg(p))


def body_svg(p):
    hx, hy = head_centre(p)
    head = (f'<g transform="rotate({p["tilt"]} {hx} {hy})">'
            f'<ellipse cx="{hx - 20}" cy="{hy - 12}" rx="15" ry="7" fill="#f6e7d4" stroke="#6b5648" stroke-width="2.5" transform="rotate(-25 {hx - 20} {hy - 12})"/>'
            f'<ellipse cx="{hx - 19}" cy="{hy - 12}" rx="9" ry="3.5" fill="#e89aa8" transform="rotate(-25 {hx - 19} {hy - 12})"/>'
            f'<ellipse cx="{hx + 6}" cy="{hy + 4}" rx="27" ry="31" fill="#f6e7d4" stroke="#6b5648" stroke-width="3"/>'
            f'<ellipse cx="{hx + 14}" cy="{hy + 16}" rx="15" ry="11" fill="#ecd2bd"/>'
            f'<circle cx="{hx - 9}" cy="{hy + 12}" r="5" fill="#f08aa0" fill-opacity="0.55"/>'
            f'<circle cx="{hx + 27}" cy="{hy + 10}" r="4" fill="#f08aa0" fill-opacity="0.55"/>'
            f'<ellipse cx="{hx + 19}" cy="{hy + 10}" rx="2.2" ry="1.6" fill="#1b1720"/>'
            + eyes_svg(p, hx, hy) + mouth_svg(p, hx, hy) + '</g>')
    return svg(W, H, head)


SHEEP_POSES = {
    "idle_0": pose(),
    "idle_1": pose(puff=1.03, squash=1.02, headdy=-2),
    "idle_blink": pose(eyes="blink"),
    "beam_0": pose(eyes="fierce", mouth="open", headdx=6, tilt=-4, dx=-3),
    "beam_1": pose(eyes="fierce", mouth="open", headdx=9, tilt=-6, dx=-5, puff=1.02),
    "scared_0": pose(eyes="wide", mouth="wobble", dx=-8, frizz=1.0, puff=1.06, legs="tremble", seed=3, headdx=-4),
    "scared_1": pose(eyes="wide", mouth="wobble", dx=-10, frizz=1.2, puff=1.08, legs="stand", seed=4, headdx=-5, headdy=2),
    "relieved_0": pose(eyes="happy", mouth="smile", dy=-3, squash=0.96, headdy=3),
    "relieved_1": pose(eyes="happy", mouth="grin", dy=0, headdy=1),
    "winintro_0": pose(eyes="happy", mouth="grin", dy=-6, squash=0.9, legs="crouch"),
    "win_0": pose(eyes="happy", mouth="grin", dy=22, legs="tuck", tilt=-8),
    "win_1": pose(eyes="happy", mouth="grin", dy=10, legs="splay", tilt=4),
    "death_0": pose(eyes="wide", mouth="o", frizz=1.5, puff=1.1, legs="splay", seed=5),
    "death_1": pose(eyes="x", mouth="o", frizz=2.2, puff=1.18, legs="splay", seed=6, tilt=8),
    "death_2": pose(eyes="x", mouth="o", frizz=3.0, puff=1.25, legs="splay", seed=7, tilt=-8),
}


def sheep():
    for name, p in SHEEP_POSES.items():
        write("sheep_wool_" + name, wool_svg(p))
        write("sheep_body_" + name, body_svg(p))
        write("sheep_legs_" + name, legs_layer_svg(p))
    write("sheep_shadow", svg(160, 40, '<ellipse cx="80" cy="20" rx="78" ry="18" fill="#1d3a14" fill-opacity="0.35"/>'))


# ---------------------------------------------------------------------------------------
# the beam, its glow and the effects

def beam():
    # white on transparent; the game tints it with the sheep's colour
    for i, (core, halo) in enumerate([(0.34, 0.9), (0.42, 1.0), (0.3, 0.8)]):
        d = ('<linearGradient id="b" x1="0%" y1="0%" x2="0%" y2="100%">'
             '<stop offset="0%" stop-color="#ffffff" stop-opacity="0"/>'
             f'<stop offset="{50 - core * 50:.0f}%" stop-color="#ffffff" stop-opacity="{halo * 0.7:.2f}"/>'
             '<stop offset="50%" stop-color="#ffffff" stop-opacity="1"/>'
             f'<stop offset="{50 + core * 50:.0f}%" stop-color="#ffffff" stop-opacity="{halo * 0.7:.2f}"/>'
             '<stop offset="100%" stop-color="#ffffff" stop-opacity="0"/></linearGradient>'
             '<linearGradient id="t" x1="0%" y1="0%" x2="100%" y2="0%">'
             '<stop offset="0%" stop-color="#ffffff" stop-opacity="1"/>'
             '<stop offset="92%" stop-color="#ffffff" stop-opacity="1"/>'
             '<stop offset="100%" stop-color="#ffffff" stop-opacity="0"/></linearGradient>')
        wobble = "".join(f' L{x} {48 + (6 + i * 2) * math.sin(x / 60 + i)}' for x in range(0, 1025, 32))
        body = (f'<rect x="0" y="0" width="1024" height="96" fill="url(#b)"/>'
                f'<path d="M0 48{wobble}" fill="none" stroke="#ffffff" stroke-width="{10 + 3 * i}" stroke-opacity="0.9"/>')
        write(f"beam_{i}", svg(1024, 96, body, d))
        g = ('<radialGradient id="g" cx="50%" cy="50%" r="50%">'
             '<stop offset="0%" stop-color="#ffffff" stop-opacity="0.9"/>'
             '<stop offset="100%" stop-color="#ffffff" stop-opacity="0"/></radialGradient>')
        write(f"beam_glow_{i}", svg(1024, 160, f'<ellipse cx="512" cy="80" rx="{500 - 10 * i}" ry="{60 + 10 * i}" fill="url(#g)"/>', g))
    gb = ('<radialGradient id="g" cx="50%" cy="50%" r="50%">'
          '<stop offset="0%" stop-color="#ffffff" stop-opacity="1"/><stop offset="35%" stop-color="#ffffff" stop-opacity="0.95"/>'
          '<stop offset="100%" stop-color="#ffffff" stop-opacity="0"/></radialGradient>')
    for i, r in enumerate([60, 64, 57]):
        rays = "".join(f'<path d="M64 64 L{64 + 62 * math.cos(a + 0.08):.1f} {64 + 62 * math.sin(a + 0.08):.1f} '
                       f'L{64 + 62 * math.cos(a - 0.08):.1f} {64 + 62 * math.sin(a - 0.08):.1f} Z" fill="#ffffff" fill-opacity="0.5"/>'
                       for a in [k * math.pi / 4 + i * 0.3 for k in range(8)])
        write(f"glowball_{i}", svg(128, 128, rays + f'<circle cx="64" cy="64" r="{r}" fill="url(#g)"/>', gb))

    write("ring_color", svg(128, 128, '<circle cx="64" cy="64" r="56" fill="none" stroke="#ffffff" stroke-width="8"/>'
                                      '<circle cx="64" cy="64" r="48" fill="none" stroke="#ffffff" stroke-width="3" stroke-opacity="0.5"/>'))
    write("ring_shock", svg(256, 256, '<circle cx="128" cy="128" r="112" fill="none" stroke="#fff6d0" stroke-width="14"/>'
                                      '<circle cx="128" cy="128" r="98" fill="none" stroke="#ffffff" stroke-width="4" stroke-opacity="0.6"/>'))
    write("spark", svg(64, 64, '<path d="M32 2 L38 26 L62 32 L38 38 L32 62 L26 38 L2 32 L26 26 Z" fill="#ffffff"/>'))
    write("streak", svg(96, 16, '<defs><linearGradient id="s" x1="0%" y1="0%" x2="100%" y2="0%">'
                                '<stop offset="0%" stop-color="#ffffff" stop-opacity="0"/>'
                                '<stop offset="100%" stop-color="#ffffff" stop-opacity="1"/></linearGradient></defs>'
                                '<rect x="0" y="3" width="96" height="10" rx="5" fill="url(#s)"/>'))
    for i, s in enumerate([0.6, 1.0, 1.25]):
        puffs = "".join(f'<circle cx="{64 + 34 * s * math.cos(a):.1f}" cy="{64 + 26 * s * math.sin(a):.1f}" r="{16 * s:.1f}" '
                        f'fill="#ffffff" fill-opacity="{1 - i * 0.3:.2f}"/>' for a in [k * math.pi / 3 + 0.4 for k in range(6)])
        write(f"puff_{i}", svg(128, 128, puffs))
    # the clips end on these, so a finished puff or blast leaves nothing on screen
    write("puff_3", svg(128, 128, '<circle cx="64" cy="64" r="2" fill="#ffffff" fill-opacity="0.01"/>'))
    write("explosion_5", svg(256, 256, '<circle cx="128" cy="128" r="2" fill="#ffffff" fill-opacity="0.01"/>'))
    # explosion: a hot core and a star of flame, growing and then breaking up
    for i, (r, k, op) in enumerate([(40, 0.5, 1), (80, 0.6, 1), (110, 0.7, 0.9), (118, 0.85, 0.6), (122, 1.0, 0.3)]):
        pts = []
        for j in range(24):
            a = j * math.pi / 12
            rr = r if j % 2 == 0 else r * k * 0.75
            pts.append(f"{128 + rr * math.cos(a):.1f},{128 + rr * math.sin(a):.1f}")
        d = ('<radialGradient id="e" cx="50%" cy="50%" r="50%"><stop offset="0%" stop-color="#fffbe6"/>'
             '<stop offset="45%" stop-color="#ffd84a"/><stop offset="100%" stop-color="#ff6a2a"/></radialGradient>')
        body = (f'<polygon points="{" ".join(pts)}" fill="url(#e)" fill-opacity="{op}"/>'
                f'<circle cx="128" cy="128" r="{r * 0.45:.1f}" fill="#ffffff" fill-opacity="{op * 0.9:.2f}"/>')
        write(f"explosion_{i}", svg(256, 256, body, d))


# ---------------------------------------------------------------------------------------
# the play screen

def disc(fill, rim, icon="", glow=False, pressed=False):
    d = ('<radialGradient id="hi" cx="50%" cy="25%" r="60%"><stop offset="0%" stop-color="#ffffff" stop-opacity="0.75"/>'
         '<stop offset="100%" stop-color="#ffffff" stop-opacity="0"/></radialGradient>')
    y = 4 if pressed else 0
    body = ('<ellipse cx="64" cy="70" rx="58" ry="56" fill="#000000" fill-opacity="0.25"/>' if not pressed else "")
    body += (f'<circle cx="64" cy="{62 + y}" r="56" fill="{rim}"/><circle cx="64" cy="{62 + y}" r="48" fill="{fill}"/>'
             f'<ellipse cx="64" cy="{40 + y}" rx="34" ry="20" fill="url(#hi)"/>' + icon.replace("$Y", str(y)))
    return svg(128, 128, body, d)


def ui():
    comps = {"r": ("#f0433a", "#a81e1e"), "g": ("#3ccf4e", "#1c8a2c"), "b": ("#3f7df2", "#1f47a8")}
    for k, (fill, rim) in comps.items():
        write(f"btn_{k}", disc(fill, rim))
        write(f"btn_{k}_down", disc(fill, "#ffffff", pressed=True))
    half = ('<g transform="translate(0 $Y)"><circle cx="64" cy="62" r="24" fill="none" stroke="#ffffff" stroke-width="6"/>'
            '<path d="M64 38 A24 24 0 0 0 64 86 Z" fill="#ffffff"/></g>')
    full = '<g transform="translate(0 $Y)"><circle cx="64" cy="62" r="26" fill="#ffffff"/></g>'
    write("btn_half", disc("#5b5566", "#34303c", half))
    write("btn_half_down", disc("#8a8399", "#ffffff", half, pressed=True))
    write("btn_full", disc("#5b5566", "#34303c", full))
    write("btn_full_down", disc("#8a8399", "#ffffff", full, pressed=True))
    cross = ('<g transform="translate(0 $Y)"><path d="M46 44 L82 80 M82 44 L46 80" stroke="#3a363f" stroke-width="10" '
             'stroke-linecap="round"/></g>')
    write("btn_clear", disc("#ffffff", "#d8d8de", cross))
    write("btn_clear_down", disc("#f0f0f4", "#ffffff", cross, pressed=True))
    write("btn_glow", svg(160, 160, '<defs><radialGradient id="g" cx="50%" cy="50%" r="50%">'
                                    '<stop offset="60%" stop-color="#ffffff" stop-opacity="0.9"/>'
                                    '<stop offset="100%" stop-color="#ffffff" stop-opacity="0"/></radialGradient></defs>'
                                    '<circle cx="80" cy="80" r="78" fill="url(#g)"/>'))
    write("slider_track", svg(64, 24, '<rect x="1" y="1" width="62" height="22" rx="11" fill="#2c2833" fill-opacity="0.75" '
                                      'stroke="#ffffff" stroke-opacity="0.8" stroke-width="2"/>'))
    write("slider_fill", svg(64, 24, '<rect x="3" y="3" width="58" height="18" rx="9" fill="#ffffff"/>'
                                     '<rect x="8" y="5" width="48" height="5" rx="2.5" fill="#ffffff" fill-opacity="0.6"/>'))
    write("slider_thumb", svg(48, 48, '<circle cx="24" cy="25" r="21" fill="#000000" fill-opacity="0.25"/>'
                                      '<circle cx="24" cy="23" r="20" fill="#ffffff" stroke="#3a363f" stroke-width="3"/>'
                                      '<circle cx="24" cy="23" r="8" fill="#d8d8de"/>'))
    write("panel_round", svg(64, 64, '<rect x="2" y="2" width="60" height="60" rx="18" fill="#ffffff"/>'))
    write("badge", svg(96, 96, '<circle cx="48" cy="48" r="44" fill="#ffffff"/>'
                               '<circle cx="48" cy="48" r="36" fill="none" stroke="#000000" stroke-opacity="0.15" stroke-width="4"/>'))


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    sheep()
    beam()
    ui()
