# Shared helpers for the Ka2048 art generator (writes plain SVG files under art/).
import math
import os

ART = os.path.abspath(os.path.join(os.path.dirname(__file__), '..'))
WRITTEN = []

_uid = [0]


def uid(prefix='g'):
    _uid[0] += 1
    return '%s%d' % (prefix, _uid[0])


def write(rel, w, h, body, scale=1):
    """scale > 1 rasterises the w x h drawing at that many pixels per unit (for a picture that
    is shown stretched far beyond its drawing size)."""
    path = os.path.join(ART, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    s = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
         % (w * scale, h * scale, w, h))
    s += body.strip() + '\n</svg>\n'
    with open(path, 'w') as f:
        f.write(s)
    WRITTEN.append(rel)


# ---------------------------------------------------------------- colours
def rgb(h):
    h = h.lstrip('#')
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def hexc(c):
    return '#%02X%02X%02X' % tuple(max(0, min(255, int(round(v)))) for v in c)


def mul(h, g):
    """Tint colour h multiplied by grey level g (0..255) or by another colour."""
    a = rgb(h)
    if isinstance(g, str):
        b = rgb(g)
    else:
        b = (g, g, g)
    return hexc([a[i] * b[i] / 255.0 for i in range(3)])


def mix(h1, h2, t):
    a, b = rgb(h1), rgb(h2)
    return hexc([a[i] + (b[i] - a[i]) * t for i in range(3)])


def lighten(h, t):
    return mix(h, '#FFFFFF', t)


def darken(h, t):
    return mix(h, '#000000', t)


# ---------------------------------------------------------------- gradients / filters
def lingrad(id_, stops, x1=0, y1=0, x2=0, y2=1):
    s = '<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">' % (id_, x1, y1, x2, y2)
    for st in stops:
        off, col = st[0], st[1]
        op = st[2] if len(st) > 2 else 1
        s += '<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (off, col, op)
    return s + '</linearGradient>'


def radgrad(id_, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
    fx = cx if fx is None else fx
    fy = cy if fy is None else fy
    s = '<radialGradient id="%s" cx="%s" cy="%s" r="%s" fx="%s" fy="%s">' % (id_, cx, cy, r, fx, fy)
    for st in stops:
        off, col = st[0], st[1]
        op = st[2] if len(st) > 2 else 1
        s += '<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (off, col, op)
    return s + '</radialGradient>'


def blur(id_, sd):
    return ('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
            '<feGaussianBlur stdDeviation="%s"/></filter>' % (id_, sd))


def defs(*items):
    return '<defs>' + ''.join(items) + '</defs>'


# ---------------------------------------------------------------- shapes
def rrect(x, y, w, h, r, extra=''):
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" ry="%s" %s/>' % (x, y, w, h, r, r, extra)


def circle(cx, cy, r, extra=''):
    return '<circle cx="%s" cy="%s" r="%s" %s/>' % (f(cx), f(cy), f(r), extra)


def f(v):
    return ('%.2f' % v).rstrip('0').rstrip('.')


def star_path(cx, cy, r1, r2, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + i * 180.0 / n)
        pts.append('%s,%s' % (f(cx + r * math.cos(a)), f(cy + r * math.sin(a))))
    return 'M' + ' L'.join(pts) + ' Z'


def rounded_star_path(cx, cy, r1, r2, n=5, rot=-90, k=0.18):
    """Star whose points are slightly rounded (quadratic corners)."""
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    m = len(pts)
    d = ''
    for i in range(m):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % m]
        a = (p1[0] + (p0[0] - p1[0]) * k, p1[1] + (p0[1] - p1[1]) * k)
        b = (p1[0] + (p2[0] - p1[0]) * k, p1[1] + (p2[1] - p1[1]) * k)
        d += ('M' if i == 0 else ' L') + '%s,%s Q%s,%s %s,%s' % (f(a[0]), f(a[1]), f(p1[0]), f(p1[1]), f(b[0]), f(b[1]))
    return d + ' Z'


def four_star_path(cx, cy, r, w):
    """Four-point sparkle star: long points radius r, waist w."""
    d = 'M%s,%s' % (f(cx), f(cy - r))
    d += ' Q%s,%s %s,%s' % (f(cx + w * 0.25), f(cy - w * 0.25), f(cx + r), f(cy))
    d += ' Q%s,%s %s,%s' % (f(cx + w * 0.25), f(cy + w * 0.25), f(cx), f(cy + r))
    d += ' Q%s,%s %s,%s' % (f(cx - w * 0.25), f(cy + w * 0.25), f(cx - r), f(cy))
    d += ' Q%s,%s %s,%s Z' % (f(cx - w * 0.25), f(cy - w * 0.25), f(cx), f(cy - r))
    return d


def petal_path(cx, cy, r1, r2, width, angle):
    """A pointed petal from radius r1 to r2 around (cx, cy) at angle (deg, 0 = up)."""
    a = math.radians(angle - 90)
    ca, sa = math.cos(a), math.sin(a)
    px, py = -sa, ca

    def P(r, o):
        return (cx + ca * r + px * o, cy + sa * r + py * o)
    rm = (r1 + r2) / 2.0
    p0 = P(r1, 0)
    c1 = P(rm, width)
    p2 = P(r2, 0)
    c3 = P(rm, -width)
    return 'M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z' % (
        f(p0[0]), f(p0[1]), f(c1[0]), f(c1[1]), f(p2[0]), f(p2[1]), f(c3[0]), f(c3[1]), f(p0[0]), f(p0[1]))


def round_petal_path(cx, cy, r1, r2, width, angle):
    """Rounded (cubic) petal."""
    a = math.radians(angle - 90)
    ca, sa = math.cos(a), math.sin(a)
    px, py = -sa, ca

    def P(r, o):
        return (cx + ca * r + px * o, cy + sa * r + py * o)
    p0 = P(r1, 0)
    p2 = P(r2, 0)
    c1 = P(r1 + (r2 - r1) * 0.35, width * 1.25)
    c2 = P(r2 + (r2 - r1) * 0.05, width * 0.9)
    c3 = P(r2 + (r2 - r1) * 0.05, -width * 0.9)
    c4 = P(r1 + (r2 - r1) * 0.35, -width * 1.25)
    return 'M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z' % (
        f(p0[0]), f(p0[1]), f(c1[0]), f(c1[1]), f(c2[0]), f(c2[1]), f(p2[0]), f(p2[1]),
        f(c3[0]), f(c3[1]), f(c4[0]), f(c4[1]), f(p0[0]), f(p0[1]))


def polar(cx, cy, r, angle):
    a = math.radians(angle - 90)
    return cx + r * math.cos(a), cy + r * math.sin(a)


def arc_path(cx, cy, r, a0, a1):
    """Arc from angle a0 to a1 (deg, 0 = up, clockwise)."""
    x0, y0 = polar(cx, cy, r, a0)
    x1, y1 = polar(cx, cy, r, a1)
    large = 1 if (a1 - a0) % 360 > 180 else 0
    return 'M%s,%s A%s,%s 0 %d 1 %s,%s' % (f(x0), f(y0), f(r), f(r), large, f(x1), f(y1))


# ---------------------------------------------------------------- suits (100 x 100 box)
SUIT_PATHS = {
    'heart': 'M50,90 C44,84 6,60 6,32 C6,16 18,6 31,6 C40,6 47,12 50,20 C53,12 60,6 69,6 '
             'C82,6 94,16 94,32 C94,60 56,84 50,90 Z',
    'diamond': 'M50,3 Q66,30 86,50 Q66,70 50,97 Q34,70 14,50 Q34,30 50,3 Z',
    'spade': 'M50,4 C42,18 8,38 8,60 C8,74 19,82 30,82 C38,82 44,78 47,72 C46,82 42,89 33,96 '
             'L67,96 C58,89 54,82 53,72 C56,78 62,82 70,82 C81,82 92,74 92,60 C92,38 58,18 50,4 Z',
    'club': 'M50,6 C61,6 69,15 69,26 C69,31 67,35 64,39 C67,37 71,36 74,36 C85,36 93,45 93,56 '
            'C93,67 85,76 74,76 C65,76 58,71 54,64 C55,78 59,87 67,96 L33,96 C41,87 45,78 46,64 '
            'C42,71 35,76 26,76 C15,76 7,67 7,56 C7,45 15,36 26,36 C29,36 33,37 36,39 '
            'C33,35 31,31 31,26 C31,15 39,6 50,6 Z',
}
SUIT_RED = '#D7263D'
SUIT_BLACK = '#1E1E24'


def suit(name, cx, cy, size, fill, extra='', rot=0):
    s = size / 100.0
    return ('<path d="%s" fill="%s" transform="translate(%s %s) rotate(%s) scale(%s) translate(-50 -50)" %s/>'
            % (SUIT_PATHS[name], fill, f(cx), f(cy), rot, f(s), extra))


def suit_colour(name):
    return SUIT_RED if name in ('heart', 'diamond') else SUIT_BLACK


# ---------------------------------------------------------------- text (numbers only)
FONT = "font-family=\"DejaVu Sans\" font-weight=\"bold\""


def num_text(v, cx, cy, size, fill, extra=''):
    """Centred bold number; size shrinks for long numbers the way a label would fit."""
    s = str(v)
    fs = size
    if len(s) == 3:
        fs = size * 0.86
    elif len(s) >= 4:
        fs = size * 0.7
    return ('<text x="%s" y="%s" %s font-size="%s" text-anchor="middle" fill="%s" %s>%s</text>'
            % (f(cx), f(cy + fs * 0.36), FONT, f(fs), fill, extra, s))
