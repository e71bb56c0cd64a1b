#!/usr/bin/env python3
"""Draws the achievement icons (assets/art/ach_*.svg): a round medal in a colour
of its own with a simple white emblem. Run from the repository root."""
import math
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "art")
W = "#ffffff"


def star(cx, cy, r_out, r_in, points=5, rot=-90):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / points)
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return f'<polygon points="{" ".join(pts)}" fill="{W}"/>'


def dot(cx, cy, r, fill=W):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}"/>'


def beam_dots(n):
    # n wolves' heads in a row, struck by one beam line
    out = [f'<rect x="14" y="45" width="68" height="6" rx="3" fill="{W}" fill-opacity="0.85"/>']
    step = 60 / (n - 1)
    for i in range(n):
        out.append(dot(18 + i * step, 48, 9))
    return "".join(out)


def sheep():
    return (dot(40, 52, 16) + dot(54, 46, 14) + dot(58, 58, 12) + dot(30, 44, 10) +
            f'<ellipse cx="70" cy="42" rx="9" ry="7" fill="#3b3b3b"/>'
            f'<rect x="36" y="64" width="5" height="12" fill="#3b3b3b"/><rect x="54" y="64" width="5" height="12" fill="#3b3b3b"/>')


def wolf_head(scale=1.0, fill=W):
    s = scale
    return (f'<g transform="translate(48 50) scale({s}) translate(-48 -50)">'
            f'<polygon points="26,36 34,14 44,32 52,32 62,14 70,36 66,64 48,76 30,64" fill="{fill}"/>'
            f'<circle cx="40" cy="46" r="3.5" fill="#333"/><circle cx="56" cy="46" r="3.5" fill="#333"/>'
            f'<polygon points="44,60 52,60 48,66" fill="#333"/></g>')


def cross():
    return f'<line x1="22" y1="22" x2="74" y2="74" stroke="#c62828" stroke-width="8" stroke-linecap="round"/>'


def shield(fill=W):
    return f'<path d="M48 16 L74 26 L72 50 Q68 70 48 80 Q28 70 24 50 L22 26 Z" fill="{fill}"/>'


def book():
    return (f'<path d="M18 28 Q34 22 47 30 L47 74 Q34 66 18 72 Z" fill="{W}"/>'
            f'<path d="M78 28 Q62 22 49 30 L49 74 Q62 66 78 72 Z" fill="{W}" fill-opacity="0.8"/>')


def target():
    return (dot(48, 48, 30) + dot(48, 48, 22, "#2e7d32") + dot(48, 48, 14) + dot(48, 48, 6, "#2e7d32"))


def palette():
    out = [f'<path d="M48 16 Q82 16 82 46 Q82 60 68 60 Q58 60 60 70 Q62 80 48 80 Q16 80 16 48 Q16 16 48 16 Z" fill="{W}"/>']
    for (x, y, c) in [(34, 34, "#e53935"), (50, 28, "#43a047"), (66, 38, "#1e88e5"), (30, 54, "#fdd835"), (42, 66, "#8e24aa")]:
        out.append(dot(x, y, 6, c))
    return "".join(out)


def box():
    return (f'<rect x="20" y="40" width="56" height="36" rx="4" fill="{W}"/>'
            f'<rect x="16" y="30" width="64" height="12" rx="3" fill="{W}" fill-opacity="0.85"/>'
            f'<rect x="44" y="30" width="8" height="46" fill="#6d4c41"/>')


def globe():
    return (dot(48, 48, 30) +
            f'<ellipse cx="48" cy="48" rx="13" ry="30" fill="none" stroke="#00838f" stroke-width="4"/>'
            f'<line x1="18" y1="48" x2="78" y2="48" stroke="#00838f" stroke-width="4"/>'
            f'<path d="M24 34 Q48 40 72 34 M24 62 Q48 56 72 62" fill="none" stroke="#00838f" stroke-width="3"/>')


def birds():
    out = []
    for (x, y, s) in [(30, 36, 1.0), (58, 30, 0.8), (52, 58, 1.1)]:
        out.append(f'<path d="M{x - 14 * s} {y} Q{x - 7 * s} {y - 9 * s} {x} {y} Q{x + 7 * s} {y - 9 * s} {x + 14 * s} {y}" '
                   f'fill="none" stroke="{W}" stroke-width="5" stroke-linecap="round"/>')
    return "".join(out)


def calendar(body):
    # A page of a wall calendar: two rings at the top, a coloured header, then `body`.
    return (f'<rect x="20" y="24" width="56" height="52" rx="6" fill="{W}"/>'
            f'<rect x="20" y="24" width="56" height="13" rx="6" fill="#ffffff" fill-opacity="0.7"/>'
            f'<rect x="31" y="16" width="6" height="14" rx="3" fill="{W}"/><rect x="59" y="16" width="6" height="14" rx="3" fill="{W}"/>'
            + body)


def week_of_ticks():
    # Seven days played: seven filled marks in rows of four and three.
    out = []
    for i in range(7):
        x = 30 + (i % 4) * 12 + (6 if i >= 4 else 0)
        y = 48 + (i // 4) * 14
        out.append(dot(x, y, 4.5, "#00897b"))
    return "".join(out)


def top_of_day():
    # A short podium with the winner's star above its tall middle step.
    return (f'<rect x="22" y="56" width="16" height="20" fill="{W}" fill-opacity="0.85"/>'
            f'<rect x="40" y="44" width="16" height="32" fill="{W}"/>'
            f'<rect x="58" y="62" width="16" height="14" fill="{W}" fill-opacity="0.85"/>'
            + star(48, 30, 12, 5))


def number(text_paths):
    return text_paths


FIFTY = ('<path d="M22 26 L44 26 L44 34 L30 34 L30 44 Q46 42 46 58 Q46 74 30 74 Q22 74 18 70 L22 63 Q26 66 30 66 '
         'Q37 66 37 58 Q37 51 30 51 Q25 51 22 53 Z" fill="#ffffff"/>'
         '<path d="M66 26 Q52 26 52 50 Q52 74 66 74 Q80 74 80 50 Q80 26 66 26 Z M66 34 Q72 34 72 50 Q72 66 66 66 '
         'Q60 66 60 50 Q60 34 66 34 Z" fill="#ffffff" fill-rule="evenodd"/>')

X10 = ('<path d="M16 34 L24 34 L30 44 L36 34 L44 34 L34 50 L44 66 L36 66 L30 56 L24 66 L16 66 L26 50 Z" fill="#ffffff"/>'
       '<rect x="50" y="30" width="8" height="36" fill="#ffffff"/>'
       '<path d="M72 30 Q62 30 62 48 Q62 66 72 66 Q82 66 82 48 Q82 30 72 30 Z M72 37 Q76 37 76 48 Q76 59 72 59 '
       'Q68 59 68 48 Q68 37 72 37 Z" fill="#ffffff" fill-rule="evenodd"/>')

ICONS = {
    "ach_tutorial": ("#5c6bc0", book()),
    "ach_practice": ("#2e7d32", target()),
    "ach_three": ("#ef6c00", beam_dots(3)),
    "ach_four": ("#d84315", beam_dots(4)),
    "ach_multiplier": ("#8e24aa", X10),
    "ach_close_call": ("#c62828", wolf_head(0.85) + '<path d="M20 80 L76 80" stroke="#ffffff" stroke-width="5" stroke-linecap="round"/>'),
    "ach_mega_wolf": ("#4e342e", wolf_head(1.12) + star(74, 22, 10, 4.5)),
    "ach_palette": ("#6d4c41", palette()),
    "ach_items": ("#f9a825", box()),
    "ach_backgrounds": ("#00838f", globe()),
    "ach_animals": ("#0277bd", birds()),
    "ach_round": ("#37474f", FIFTY),
    "ach_no_items": ("#558b2f", box() + cross()),
    "ach_no_shield": ("#1565c0", shield() + cross()),
    "ach_challenge": ("#ff8f00", star(48, 50, 30, 13)),
    "ach_insanity": ("#ad1457", star(48, 50, 30, 13) + star(48, 50, 14, 6, rot=-54)),
    "ach_daily_week": ("#00897b", calendar(week_of_ticks())),
    "ach_daily_top": ("#f57f17", top_of_day()),
}


def medal(color, emblem):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">'
            '<defs><radialGradient id="g" cx="35%" cy="30%" r="75%">'
            f'<stop offset="0%" stop-color="#ffffff" stop-opacity="0.35"/><stop offset="100%" stop-color="#000000" stop-opacity="0.15"/>'
            '</radialGradient></defs>'
            f'<circle cx="48" cy="48" r="46" fill="{color}"/>'
            '<circle cx="48" cy="48" r="46" fill="url(#g)"/>'
            '<circle cx="48" cy="48" r="41" fill="none" stroke="#ffffff" stroke-opacity="0.6" stroke-width="3"/>'
            f'{emblem}</svg>\n')


def main():
    for name, (color, emblem) in ICONS.items():
        with open(os.path.join(OUT, name + ".svg"), "w") as f:
            f.write(medal(color, emblem))
    # The locked look: a grey medal with a padlock.
    lock = ('<rect x="30" y="44" width="36" height="30" rx="5" fill="#ffffff"/>'
            '<path d="M37 44 L37 36 Q37 24 48 24 Q59 24 59 36 L59 44" fill="none" stroke="#ffffff" stroke-width="7"/>'
            '<circle cx="48" cy="57" r="5" fill="#8a8f96"/>')
    with open(os.path.join(OUT, "ach_locked.svg"), "w") as f:
        f.write(medal("#8a8f96", lock))


if __name__ == "__main__":
    main()
