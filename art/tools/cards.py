# Card faces. Every face function returns an SVG fragment drawn in a 150 x 200 box at the origin
# (overlays: 110 x 110), so the same design is reused by the deck pictures and tutorials.
from common import *

W, H, R = 150, 200, 18

# ------------------------------------------------------------------ colour family
def colour_body(t='#FFFFFF'):
    """White rounded tile shaded with greys only; t = preview tint (multiplied in)."""
    g = uid('cb')
    return (defs(lingrad(g, [(0, mul(t, 255)), (0.5, mul(t, 252)), (1, mul(t, 236))])) +
            rrect(0, 0, W, H, R, 'fill="%s"' % mul(t, 198)) +
            rrect(0, 0, W, H - 7, R, 'fill="url(#%s)"' % g) +
            rrect(7, 7, W - 14, H - 21, 12, 'fill="none" stroke="%s" stroke-width="1.5"' % mul(t, 240)))


def minimal_body(t='#FFFFFF'):
    return (rrect(0, 0, W, H, R, 'fill="%s"' % mul(t, 255)) +
            rrect(9, 9, W - 18, H - 18, 11, 'fill="none" stroke="%s" stroke-width="2"' % mul(t, 232)))


def paw(cx, cy, s, rot, fill):
    toes = [(-13, -13, 5.2, 6.2), (-4.5, -19, 5.6, 6.8), (4.5, -19, 5.6, 6.8), (13, -13, 5.2, 6.2)]
    d = '<g transform="translate(%s %s) rotate(%s) scale(%s)" fill="%s">' % (f(cx), f(cy), rot, f(s), fill)
    d += '<path d="M0,-6 C7,-6 14,1 14,7 C14,12 10,14 6,13 C3,12.3 2,11.5 0,11.5 C-2,11.5 -3,12.3 -6,13 C-10,14 -14,12 -14,7 C-14,1 -7,-6 0,-6 Z"/>'
    for x, y, rx, ry in toes:
        ang = math.degrees(math.atan2(x, -y)) * 0.6
        d += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" transform="rotate(%s %s %s)"/>' % (x, y, rx, ry, f(ang), x, y)
    return d + '</g>'


def bear_head(cx, cy, s, fill):
    return ('<g transform="translate(%s %s) scale(%s)" fill="%s">' % (f(cx), f(cy), f(s), fill) +
            '<circle cx="-12" cy="-11" r="7"/><circle cx="12" cy="-11" r="7"/>'
            '<ellipse cx="0" cy="2" rx="17" ry="15"/></g>')


def bear_body(t='#FFFFFF'):
    g = uid('bb')
    out = (defs(lingrad(g, [(0, mul(t, 255)), (0.5, mul(t, 251)), (1, mul(t, 236))])) +
           rrect(0, 0, W, H, R, 'fill="%s"' % mul(t, 198)) +
           rrect(0, 0, W, H - 7, R, 'fill="url(#%s)"' % g))
    items = [('paw', 28, 34, 0.78, -24), ('paw', 123, 30, 0.7, 22), ('head', 75, 30, 0.72, 0),
             ('paw', 27, 164, 0.72, -12), ('paw', 122, 160, 0.8, 26), ('paw', 75, 172, 0.55, 4)]
    sh, body, hl = mul(t, 214), mul(t, 234), mul(t, 255)
    for kind, x, y, s, r in items:
        if kind == 'paw':
            out += paw(x + 1.2, y + 1.4, s, r, sh) + paw(x - 0.8, y - 0.8, s, r, hl) + paw(x, y, s, r, body)
        else:
            out += (bear_head(x + 1.2, y + 1.4, s, sh) + bear_head(x - 0.8, y - 0.8, s, hl) +
                    bear_head(x, y, s, body) +
                    circle(x - 5 * s, y, 1.6 * s, 'fill="%s"' % sh) + circle(x + 5 * s, y, 1.6 * s, 'fill="%s"' % sh) +
                    '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>' % (f(x), f(y + 6 * s), f(6 * s), f(4.5 * s), mul(t, 244)))
    out += rrect(7, 7, W - 14, H - 21, 12, 'fill="none" stroke="%s" stroke-width="1.5"' % mul(t, 240))
    return out


def placement(t='#FFFFFF'):
    return (rrect(4, 4, W - 8, H - 8, 16, 'fill="%s" fill-opacity="0.16"' % t) +
            rrect(4, 4, W - 8, H - 8, 16, 'fill="none" stroke="%s" stroke-width="5" stroke-dasharray="16 10" stroke-linecap="round"' % t) +
            '<path d="M75,78 L75,116 M62,104 L75,118 L88,104" fill="none" stroke="%s" stroke-opacity="0.55" '
            'stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>' % t +
            rrect(52, 128, 46, 7, 3.5, 'fill="%s" fill-opacity="0.55"' % t))


# ------------------------------------------------------------------ wild cards
RAINBOW = ['#FF4F8B', '#FF8A3D', '#FFD23F', '#5BDB6E', '#2FB5F5', '#8A5CF6']


def wild_2048():
    g, gl, st = uid('wr'), uid('wg'), uid('ws')
    out = defs(lingrad(g, [(i / 5.0, c) for i, c in enumerate(RAINBOW)], 0, 0, 1, 1),
               lingrad(gl, [(0, '#FFFFFF', 0.45), (1, '#FFFFFF', 0)]),
               radgrad(st, [(0, '#FFFFFF', 0.7), (1, '#FFFFFF', 0)]))
    out += rrect(0, 0, W, H, R, 'fill="%s"' % darken('#8A5CF6', 0.25))
    out += rrect(0, 0, W, H - 7, R, 'fill="url(#%s)"' % g)
    out += '<path d="M18,0 H132 A18,18 0 0 1 150,18 V70 C110,88 40,60 0,86 V18 A18,18 0 0 1 18,0 Z" fill="url(#%s)"/>' % gl
    out += rrect(7, 7, W - 14, H - 21, 12, 'fill="none" stroke="#FFFFFF" stroke-opacity="0.75" stroke-width="2.5" stroke-dasharray="2 7" stroke-linecap="round"')
    out += circle(75, 96, 60, 'fill="url(#%s)"' % st)
    out += '<path d="%s" fill="#FFFFFF" stroke="#FFFFFF" stroke-width="3" stroke-linejoin="round" opacity="0.97"/>' % four_star_path(75, 96, 46, 30)
    out += '<path d="%s" fill="#FFE27A"/>' % four_star_path(75, 96, 22, 14)
    for x, y, r in [(34, 44, 12), (118, 150, 13), (120, 42, 8), (32, 150, 8), (50, 178, 5), (104, 22, 5)]:
        out += '<path d="%s" fill="#FFFFFF" opacity="0.95"/>' % four_star_path(x, y, r, r * 0.6)
    return out


def wild_soft_techno():
    g, gl = uid('wt'), uid('wtg')
    out = defs(lingrad(g, [(0, '#9FE8FF'), (0.5, '#B9C8FF'), (1, '#E2B6FF')], 0, 0, 1, 1),
               radgrad(gl, [(0, '#FFFFFF', 0.95), (0.45, '#FFFFFF', 0.5), (1, '#FFFFFF', 0)]))
    out += rrect(0, 0, W, H, R, 'fill="#A58BDB"')
    out += rrect(0, 0, W, H - 7, R, 'fill="url(#%s)"' % g)
    c = 'stroke="#FFFFFF" stroke-opacity="0.65" stroke-width="2.5" fill="none" stroke-linecap="round" stroke-linejoin="round"'
    traces = ['M0,40 H26 L40,54 H58', 'M150,36 H122 L108,50 H92', 'M0,160 H30 L44,146 H60', 'M150,164 H118 L104,150 H90',
              'M75,0 V26', 'M75,193 V168', 'M20,0 V14 L30,24', 'M130,193 V180 L120,170', 'M0,100 H14', 'M150,100 H136']
    for t in traces:
        out += '<path d="%s" %s/>' % (t, c)
    for x, y in [(58, 54), (92, 50), (60, 146), (90, 150), (75, 26), (75, 168), (30, 24), (120, 170), (14, 100), (136, 100)]:
        out += circle(x, y, 4, 'fill="#FFFFFF" fill-opacity="0.9"')
    # centre chip: rounded hexagon with glow and a star
    out += circle(75, 98, 56, 'fill="url(#%s)"' % gl)
    hexp = ' '.join('%s,%s' % (f(75 + 38 * math.cos(math.radians(60 * i + 30))), f(98 + 38 * math.sin(math.radians(60 * i + 30)))) for i in range(6))
    out += '<polygon points="%s" fill="#FFFFFF" fill-opacity="0.55" stroke="#FFFFFF" stroke-width="3" stroke-linejoin="round"/>' % hexp
    out += '<path d="%s" fill="#FFFFFF"/>' % rounded_star_path(75, 99, 26, 11, 5)
    out += '<path d="%s" fill="#B08CFF" opacity="0.55"/>' % rounded_star_path(75, 100, 13, 5.5, 5)
    out += paw(28, 182, 0.42, -20, '#FFFFFF" fill-opacity="0.45') + paw(122, 18, 0.42, 160, '#FFFFFF" fill-opacity="0.45')
    return out


def superminimal_wild():
    out = rrect(0, 0, W, H, R, 'fill="#FFFFFF"')
    out += rrect(9, 9, W - 18, H - 18, 11, 'fill="none" stroke="#E4E8EB" stroke-width="2"')
    cols = ['#FFD430', '#FF891D', '#FE0815', '#C37BFB', '#8FE14E', '#018EE8']
    for i, c in enumerate(cols):
        a0 = i * 60 + 4
        a1 = (i + 1) * 60 - 4
        out += '<path d="%s" fill="none" stroke="%s" stroke-width="12" stroke-linecap="round"/>' % (arc_path(75, 100, 40, a0, a1), c)
    out += '<path d="%s" fill="#17242D"/>' % four_star_path(75, 100, 20, 12)
    for i, c in enumerate(cols[:4]):
        x = 38 + i * 25
        out += circle(x, 178, 4, 'fill="%s"' % c)
        out += circle(150 - x, 22, 4, 'fill="%s"' % c)
    return out


# ------------------------------------------------------------------ bombs (110 x 110)
def bomb_glossy(cx=55, cy=60, r=36):
    g, hl, sp = uid('bg'), uid('bh'), uid('bs')
    out = defs(radgrad(g, [(0, '#5A6378'), (0.55, '#2A3040'), (1, '#11141C')], 0.38, 0.35, 0.7),
               radgrad(hl, [(0, '#FFFFFF', 0.85), (1, '#FFFFFF', 0)]),
               radgrad(sp, [(0, '#FFFFFF'), (0.35, '#FFE45C'), (0.7, '#FF8A1F', 0.8), (1, '#FF5A1F', 0)]))
    out += '<ellipse cx="%s" cy="%s" rx="%s" ry="6" fill="#000000" fill-opacity="0.22"/>' % (cx, cy + r - 1, r * 0.8)
    # cap + fuse
    out += '<g transform="rotate(40 %s %s)">' % (cx, cy) + rrect(cx - 11, cy - r - 9, 22, 16, 4, 'fill="#3A4254" stroke="#11141C" stroke-width="2"') + '</g>'
    fx, fy = polar(cx, cy, r + 10, 40)
    out += '<path d="M%s,%s C%s,%s %s,%s %s,%s" fill="none" stroke="#C99A5B" stroke-width="4" stroke-linecap="round"/>' % (
        f(fx), f(fy), f(fx + 6), f(fy - 10), f(fx + 14), f(fy - 4), f(fx + 14), f(fy - 14))
    out += circle(cx, cy, r, 'fill="url(#%s)" stroke="#0E1118" stroke-width="2.5"' % g)
    out += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="url(#%s)" transform="rotate(-35 %s %s)"/>' % (
        f(cx - r * 0.42), f(cy - r * 0.45), f(r * 0.36), f(r * 0.2), hl, f(cx - r * 0.42), f(cy - r * 0.45))
    sx, sy = fx + 14, fy - 15
    out += circle(sx, sy, 12, 'fill="url(#%s)"' % sp)
    out += '<path d="%s" fill="#FFF6B0"/>' % four_star_path(sx, sy, 9, 5)
    return out


def bomb_minimal(cx=55, cy=60, r=34):
    out = '<g transform="rotate(40 %s %s)">' % (cx, cy) + rrect(cx - 9, cy - r - 8, 18, 14, 3, 'fill="#17242D"') + '</g>'
    fx, fy = polar(cx, cy, r + 8, 40)
    out += '<path d="M%s,%s Q%s,%s %s,%s" fill="none" stroke="#17242D" stroke-width="4" stroke-linecap="round"/>' % (
        f(fx), f(fy), f(fx + 12), f(fy - 2), f(fx + 12), f(fy - 14))
    out += circle(cx, cy, r, 'fill="#17242D"')
    out += circle(fx + 12, fy - 17, 6, 'fill="#FFD430"')
    return out


def bomb_ring_mandala(cx=55, cy=58):
    g = uid('mg')
    out = defs(lingrad(g, [(0, '#FFE9A3'), (0.5, '#E8B13A'), (1, '#A8700F')], 0, 0, 1, 1))
    ro, ri = 50, 39
    # cap + fuse + spark
    out += '<g transform="rotate(42 %s %s)">' % (cx, cy) + rrect(cx - 10, cy - ro - 8, 20, 14, 3, 'fill="url(#%s)" stroke="#5A3B06" stroke-width="2"' % g) + '</g>'
    fx, fy = polar(cx, cy, ro + 5, 42)
    out += '<path d="M%s,%s Q%s,%s %s,%s" fill="none" stroke="#E8B13A" stroke-width="3.5" stroke-linecap="round"/>' % (
        f(fx), f(fy), f(fx + 10), f(fy - 1), f(fx + 9), f(fy - 10))
    out += circle(fx + 9, fy - 12, 7, 'fill="#FFDD55" fill-opacity="0.7"')
    out += '<path d="%s" fill="#FFFFFF"/>' % four_star_path(fx + 9, fy - 12, 8, 5)
    # ring
    out += '<path d="M%s,%s a%s,%s 0 1 0 %s,0 a%s,%s 0 1 0 %s,0 Z M%s,%s a%s,%s 0 1 1 %s,0 a%s,%s 0 1 1 %s,0 Z" fill="#2B1E0C" fill-opacity="0.82" fill-rule="evenodd"/>' % (
        cx - ro, cy, ro, ro, 2 * ro, ro, ro, -2 * ro, cx - ri, cy, ri, ri, 2 * ri, ri, ri, -2 * ri)
    out += circle(cx, cy, ro, 'fill="none" stroke="url(#%s)" stroke-width="3"' % g)
    out += circle(cx, cy, ri, 'fill="none" stroke="url(#%s)" stroke-width="2.5"' % g)
    for i in range(16):
        x, y = polar(cx, cy, (ro + ri) / 2.0, i * 22.5)
        if i % 2 == 0:
            out += '<path d="%s" fill="url(#%s)"/>' % (petal_path(cx, cy, ri + 1.5, ro - 1.5, 3.6, i * 22.5), g)
        else:
            out += circle(x, y, 1.8, 'fill="#F2C14E"')
    return out


def bomb_classic(cx=55, cy=58, r=40):
    out = '<g transform="rotate(40 %s %s)">' % (cx, cy) + rrect(cx - 11, cy - r - 9, 22, 16, 3, 'fill="#FFFFFF" stroke="#1E1E24" stroke-width="3"') + '</g>'
    fx, fy = polar(cx, cy, r + 9, 40)
    out += '<path d="M%s,%s C%s,%s %s,%s %s,%s" fill="none" stroke="#1E1E24" stroke-width="3.5" stroke-linecap="round"/>' % (
        f(fx), f(fy), f(fx + 6), f(fy - 8), f(fx + 12), f(fy - 2), f(fx + 11), f(fy - 12))
    out += '<path d="%s" fill="%s"/>' % (star_path(fx + 11, fy - 15, 9, 4, 6), SUIT_RED)
    out += circle(cx, cy, r, 'fill="#FFFFFF" stroke="#1E1E24" stroke-width="4.5"')
    out += circle(cx, cy, r - 7, 'fill="none" stroke="%s" stroke-width="2" stroke-dasharray="5 4"' % SUIT_RED)
    out += '<path d="%s" fill="none" stroke="#1E1E24" stroke-width="2.5" stroke-linecap="round" opacity="0.35"/>' % arc_path(cx, cy, r - 13, 290, 340)
    return out


# ------------------------------------------------------------------ undo overlays (110 x 110)
def undo_arrow_path(cx, cy, r, a0=50, a1=330):
    return arc_path(cx, cy, r, a0, a1)


def undo_head(cx, cy, r, a1, size):
    # arrowhead at angle a1, pointing along the clockwise tangent
    x, y = polar(cx, cy, r, a1)
    tang = math.radians(a1)  # direction of travel (clockwise) in screen coords
    dx, dy = math.cos(tang), math.sin(tang)
    nx, ny = -dy, dx
    tip = (x + dx * size * 1.1, y + dy * size * 1.1)
    b1 = (x + nx * size, y + ny * size)
    b2 = (x - nx * size, y - ny * size)
    return 'M%s,%s L%s,%s L%s,%s Z' % (f(tip[0]), f(tip[1]), f(b1[0]), f(b1[1]), f(b2[0]), f(b2[1]))


def undo_bright():
    return '<g transform="matrix(-1 0 0 1 110 0)">' + _undo_bright() + '</g>'


def _undo_bright():
    # The body's tint multiplies into the overlay, so it is drawn in dark translucent strokes:
    # white would vanish into the body colour, a dark ring reads on every tint.
    out = circle(55, 56, 40, 'fill="#000000" fill-opacity="0.16"')
    arc = undo_arrow_path(55, 55, 46, 70, 340)
    head = undo_head(55, 55, 46, 340, 14)
    out += '<path d="%s" fill="none" stroke="#000000" stroke-width="9" stroke-linecap="round" stroke-opacity="0.5"/>' % arc
    out += '<path d="%s" fill="#000000" fill-opacity="0.5" stroke="#000000" stroke-opacity="0.5" stroke-width="3" stroke-linejoin="round"/>' % head
    return out


def undo_mandala():
    return '<g transform="matrix(-1 0 0 1 110 0)">' + _undo_mandala() + '</g>'


def _undo_mandala():
    g = uid('ug')
    out = defs(lingrad(g, [(0, '#FFE9A3'), (0.5, '#E8B13A'), (1, '#A8700F')], 0, 0, 1, 1))
    arc = undo_arrow_path(55, 55, 46, 70, 340)
    head = undo_head(55, 55, 46, 340, 14)
    out += '<path d="%s" fill="none" stroke="#4A3106" stroke-width="11" stroke-linecap="round" stroke-opacity="0.85"/>' % arc
    out += '<path d="%s" fill="#4A3106" stroke="#4A3106" stroke-width="5" stroke-linejoin="round" stroke-opacity="0.85"/>' % head
    out += '<path d="%s" fill="none" stroke="url(#%s)" stroke-width="7" stroke-linecap="round"/>' % (arc, g)
    out += '<path d="%s" fill="url(#%s)"/>' % (head, g)
    for a in range(90, 331, 30):
        x, y = polar(55, 55, 46, a)
        out += circle(x, y, 2, 'fill="#4A3106"')
    return out


def leaf(cx, cy, l, ang, fill, w=0.42, extra=''):
    # leaf from (cx, cy) pointing at angle ang (deg, 0 = up), length l
    a = math.radians(ang - 90)
    ca, sa = math.cos(a), math.sin(a)
    px, py = -sa, ca
    tip = (cx + ca * l, cy + sa * l)
    c1 = (cx + ca * l * 0.5 + px * l * w, cy + sa * l * 0.5 + py * l * w)
    c2 = (cx + ca * l * 0.5 - px * l * w, cy + sa * l * 0.5 - py * l * w)
    return '<path d="M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z" fill="%s" %s/>' % (
        f(cx), f(cy), f(c1[0]), f(c1[1]), f(tip[0]), f(tip[1]), f(c2[0]), f(c2[1]), f(cx), f(cy), fill, extra)


def undo_floral():
    return '<g transform="matrix(-1 0 0 1 110 0)">' + _undo_floral() + '</g>'


def _undo_floral():
    arc = undo_arrow_path(55, 55, 45, 70, 340)
    head = undo_head(55, 55, 45, 340, 12)
    out = '<path d="%s" fill="none" stroke="#FFFFFF" stroke-width="11" stroke-linecap="round" stroke-opacity="0.85"/>' % arc
    out += '<path d="%s" fill="#FFFFFF" stroke="#FFFFFF" stroke-width="5" stroke-linejoin="round" stroke-opacity="0.85"/>' % head
    out += '<path d="%s" fill="none" stroke="#3F9A3A" stroke-width="6" stroke-linecap="round"/>' % arc
    out += '<path d="%s" fill="#3F9A3A"/>' % head
    for i, a in enumerate(range(95, 330, 34)):
        x, y = polar(55, 55, 45, a)
        side = 1 if i % 2 == 0 else -1
        out += leaf(x, y, 13, a + 90 + side * 70, '#6CC04A', 0.45, 'stroke="#FFFFFF" stroke-width="1.2"')
    x, y = polar(55, 55, 45, 70)
    out += flower(x, y, 7, '#FF7FA8', 5, 0)
    return out


# ------------------------------------------------------------------ floral family
FLORAL_COL = {2: '#FE7E04', 4: '#FFB605', 8: '#CCE510', 16: '#5CB909', 32: '#097C26', 64: '#05B8F9',
              128: '#1A1981', 256: '#9306EC', 512: '#F9028F', 1024: '#FD0203', 2048: '#090707'}
LEAF = '#6DAF4F'
LEAF_D = '#3E8A3A'


def flower(cx, cy, r, col, n=5, rot=0, centre=None):
    light = lighten(col, 0.35)
    dark = darken(col, 0.18)
    out = '<g>'
    for i in range(n):
        out += '<path d="%s" fill="%s" stroke="%s" stroke-width="%s"/>' % (
            round_petal_path(cx, cy, r * 0.18, r, r * 0.38, rot + i * 360.0 / n), light, dark, f(max(0.8, r * 0.06)))
    for i in range(n):
        out += '<path d="%s" fill="%s" opacity="0.55"/>' % (
            round_petal_path(cx, cy, r * 0.2, r * 0.62, r * 0.18, rot + i * 360.0 / n), lighten(col, 0.7))
    cc = centre or ('#FFD24A' if col not in ('#FFB605', '#FE7E04', '#CCE510') else '#B5651D')
    out += circle(cx, cy, r * 0.3, 'fill="%s" stroke="%s" stroke-width="%s"' % (cc, darken(cc, 0.25), f(max(0.6, r * 0.05))))
    out += circle(cx - r * 0.08, cy - r * 0.08, r * 0.1, 'fill="#FFFFFF" fill-opacity="0.6"')
    return out + '</g>'


def bud(cx, cy, r, col, ang):
    return (leaf(cx, cy, r * 2.2, ang, LEAF, 0.35) +
            '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" stroke="%s" stroke-width="0.8"/>' % (
                f(polar(cx, cy, r * 1.6, ang)[0]), f(polar(cx, cy, r * 1.6, ang)[1]), f(r * 0.8), f(r), lighten(col, 0.2), darken(col, 0.2)))


def floral_cluster(cx, cy, s, col, ang, rich):
    """A corner cluster: a big flower, leaves, and (rich) a bud and a small flower."""
    out = ''
    out += leaf(cx, cy, 26 * s, ang - 55, LEAF, 0.4, 'stroke="%s" stroke-width="0.8"' % LEAF_D)
    out += leaf(cx, cy, 24 * s, ang + 55, LEAF, 0.4, 'stroke="%s" stroke-width="0.8"' % LEAF_D)
    if rich >= 1:
        out += leaf(cx, cy, 30 * s, ang - 5, LEAF, 0.3, 'stroke="%s" stroke-width="0.8"' % LEAF_D)
        bx, by = polar(cx, cy, 28 * s, ang + 28)
        out += flower(bx, by, 8 * s, col, 5, ang + 20)
    if rich >= 2:
        bx, by = polar(cx, cy, 26 * s, ang - 32)
        out += flower(bx, by, 6.5 * s, col, 5, ang)
    out += flower(cx, cy, 15 * s, col, 5, ang + 10)
    return out


def floral_body(v):
    k = int(math.log2(v)) if v else 0
    col = FLORAL_COL.get(v, '#FF7FA8')
    g, cl = uid('fb'), uid('fc')
    golden = v == 2048
    out = defs(lingrad(g, [(0, '#FFFDF8'), (0.6, '#FFF8EC'), (1, '#F7ECD8')]),
               '<clipPath id="%s">%s</clipPath>' % (cl, rrect(0, 0, W, H, R)))
    out += rrect(0, 0, W, H, R, 'fill="#E6D6BA"')
    out += rrect(0, 0, W, H - 6, R, 'fill="url(#%s)"' % g)
    border = '#C9A034' if golden else col
    out += rrect(6, 6, W - 12, H - 18, 13, 'fill="none" stroke="%s" stroke-opacity="%s" stroke-width="%s"' % (
        border, 0.9 if golden else 0.45, 3 if golden else 2))
    if k >= 7:
        out += rrect(11, 11, W - 22, H - 28, 9, 'fill="none" stroke="%s" stroke-opacity="0.35" stroke-width="1.2" stroke-dasharray="3 4"' % border)
    fc = col
    centre = '#E8B93A' if golden else None
    out += '<g clip-path="url(#%s)">' % cl
    rich = 1 if k <= 5 else 2
    s = 0.8 + 0.03 * k
    # vines along sides (high values)
    if k >= 7:
        for side in (0, 1):
            x = 13 if side == 0 else 137
            d = 'M%s,56 C%s,72 %s,88 %s,100 C%s,112 %s,128 %s,144' % (x, x + (8 if side == 0 else -8), x - (5 if side == 0 else -5), x, x + (5 if side == 0 else -5), x - (8 if side == 0 else -8), x)
            out += '<path d="%s" fill="none" stroke="%s" stroke-width="1.6" stroke-linecap="round"/>' % (d, LEAF_D)
            for y, a in ((70, 40), (92, 140), (114, 40), (134, 140)):
                out += leaf(x, y, 9, a if side == 0 else -a, LEAF)
    if k >= 5:
        for (x, y, a) in ((75, 184, 0),):
            out += leaf(x, y, 18, a - 70, LEAF, 0.4) + leaf(x, y, 18, a + 70, LEAF, 0.4)
            out += flower(x, y + (4 if a == 180 else -4), 9 * s, fc, 6, 0, centre)
            if k >= 9:
                for dx in (-26, 26):
                    out += flower(x + dx, y + (2 if a == 180 else -2), 5 * s, fc, 5, dx, centre)
    corners = [(12, 16, 135), (132, 174, -45)]
    if k >= 2:
        corners += [(138, 16, -135), (18, 174, 45)]
    for (x, y, a) in corners:
        if y < 100:
            # the top corners stay small and plain: the number's plate stands between them
            out += floral_cluster(x, y, 0.62, fc, a, 0)
            continue
        main = (x, y) == (132, 174)
        out += floral_cluster(x, y, s if main else s * (0.6 if k == 2 else 0.85), fc, a, rich if (main or k > 2) else 0)
    out += '</g>'
    if golden:
        for x, y in ((75, 44), (75, 156)):
            out += '<path d="%s" fill="#E8B93A"/>' % four_star_path(x, y, 6, 3)
    return out


def floral_plain():
    g = uid('fp')
    out = defs(lingrad(g, [(0, '#FFFDF8'), (0.6, '#FFF8EC'), (1, '#F7ECD8')]))
    out += rrect(0, 0, W, H, R, 'fill="#E6D6BA"') + rrect(0, 0, W, H - 6, R, 'fill="url(#%s)"' % g)
    out += rrect(6, 6, W - 12, H - 18, 13, 'fill="none" stroke="#E39AB0" stroke-opacity="0.6" stroke-width="2"')
    cols = ['#FF7FA8', '#FFB605', '#9306EC', '#05B8F9']
    for (x, y, a), c in zip([(18, 22, 135), (132, 22, -135), (18, 172, 45), (132, 172, -45)], cols):
        out += floral_cluster(x, y, 0.72, c, a, 0)
    return out


def floral_wild():
    g, gl = uid('fw'), uid('fwg')
    out = defs(lingrad(g, [(0, '#FFFDF8'), (0.6, '#FFF7EA'), (1, '#F6E9D2')]),
               radgrad(gl, [(0, '#FFF3B0', 0.9), (1, '#FFF3B0', 0)]))
    out += rrect(0, 0, W, H, R, 'fill="#E6D6BA"') + rrect(0, 0, W, H - 6, R, 'fill="url(#%s)"' % g)
    out += rrect(6, 6, W - 12, H - 18, 13, 'fill="none" stroke="#C9A034" stroke-opacity="0.8" stroke-width="2.5"')
    out += circle(75, 96, 64, 'fill="url(#%s)"' % gl)
    cols = [FLORAL_COL[v] for v in (2, 4, 8, 16, 64, 128, 256, 512, 1024, 32)]
    n = len(cols)
    for i in range(n):
        a = i * 360.0 / n
        x, y = polar(75, 96, 46, a)
        out += leaf(x, y, 14, a + 60, LEAF, 0.4) + leaf(x, y, 14, a - 60, LEAF, 0.4)
    for i, c in enumerate(cols):
        a = i * 360.0 / n
        x, y = polar(75, 96, 46, a)
        out += flower(x, y, 12, c, 5, a)
    out += flower(75, 96, 26, '#FF7FA8', 8, 0)
    out += '<path d="%s" fill="#FFFFFF"/>' % four_star_path(75, 96, 10, 6)
    for x, y in ((22, 22), (128, 22), (22, 172), (128, 172)):
        out += '<path d="%s" fill="#E8B93A"/>' % four_star_path(x, y, 8, 4)
    return out


# ------------------------------------------------------------------ mandala family
JEWEL = {2: '#1C2C52', 4: '#2E1E55', 8: '#451A3E', 16: '#521C1C', 32: '#123F44', 64: '#1B4026',
         128: '#4A3512', 256: '#2E2158', 512: '#4E1535', 1024: '#0F3150', 2048: '#151008'}
GOLD = '#F2C14E'
GOLD_D = '#B8821A'
GOLD_L = '#FFE6A0'


def gold_grad(id_):
    return lingrad(id_, [(0, GOLD_L), (0.45, GOLD), (1, GOLD_D)], 0, 0, 1, 1)


def medallion(cx, cy, L, gid, accent):
    """Concentric mandala rosette; L (1..11) controls how many layers it has."""
    out = ''
    if L >= 9:
        for i in range(24):
            out += '<path d="%s" fill="none" stroke="url(#%s)" stroke-width="1.2"/>' % (round_petal_path(cx, cy, 40, 52, 5, i * 15 + 7.5), gid)
    if L >= 7:
        for i in range(16):
            out += '<path d="%s" fill="url(#%s)" fill-opacity="0.85"/>' % (petal_path(cx, cy, 34, 45, 5.5, i * 22.5 + 11.25), gid)
    if L >= 5:
        out += circle(cx, cy, 33, 'fill="none" stroke="url(#%s)" stroke-width="1.5"' % gid)
        for i in range(24):
            x, y = polar(cx, cy, 36.5 if L < 7 else 30, i * 15)
            out += circle(x, y, 1.5, 'fill="%s"' % GOLD)
    if L >= 3:
        for i in range(12):
            out += '<path d="%s" fill="none" stroke="url(#%s)" stroke-width="1.6"/>' % (round_petal_path(cx, cy, 17, 31, 7, i * 30 + 15), gid)
            if L >= 6:
                out += '<path d="%s" fill="%s" fill-opacity="0.85"/>' % (petal_path(cx, cy, 21, 28, 2.5, i * 30 + 15), accent)
    if L >= 2:
        for i in range(16):
            x, y = polar(cx, cy, 19.5, i * 22.5)
            out += circle(x, y, 1.3, 'fill="%s"' % GOLD_L)
    for i in range(8):
        out += '<path d="%s" fill="url(#%s)"/>' % (round_petal_path(cx, cy, 6, 17, 5.5, i * 45), gid)
    out += circle(cx, cy, 6, 'fill="%s" stroke="url(#%s)" stroke-width="1.5"' % (accent, gid))
    if L >= 4:
        out += circle(cx, cy, 2.2, 'fill="%s"' % GOLD_L)
    return out


def corner_fan(cx, cy, ang, L, gid, accent):
    """Quarter rosette tucked into a corner, opening towards ang (deg, 0 = up)."""
    out = ''
    n = 5
    for i in range(n):
        a = ang - 45 + i * 90.0 / (n - 1)
        out += '<path d="%s" fill="url(#%s)" fill-opacity="0.9"/>' % (petal_path(cx, cy, 5, 18 + L, 4.5, a), gid)
    if L >= 6:
        for i in range(n - 1):
            a = ang - 45 + (i + 0.5) * 90.0 / (n - 1)
            out += '<path d="%s" fill="%s"/>' % (petal_path(cx, cy, 8, 16 + L * 0.6, 2.5, a), accent)
    if L >= 8:
        out += '<path d="%s" fill="none" stroke="url(#%s)" stroke-width="1.3"/>' % (arc_path(cx, cy, 24 + L, ang - 50, ang + 50), gid)
        for i in range(7):
            x, y = polar(cx, cy, 28 + L, ang - 45 + i * 15)
            out += circle(x, y, 1.3, 'fill="%s"' % GOLD)
    out += circle(cx, cy, 4.5, 'fill="%s" stroke="%s" stroke-width="1"' % (accent, GOLD))
    return out


ACCENT = {2: '#4F8BE8', 4: '#9A6BEB', 8: '#E0559A', 16: '#E5484D', 32: '#2CC3B5', 64: '#4CC26A',
          128: '#F08A24', 256: '#7B6BFF', 512: '#FF4F9A', 1024: '#34A3FF', 2048: '#E5484D'}


def mandala_body(v, plain=False, wild=False):
    L = int(math.log2(v)) if v else 1
    base = JEWEL.get(v, '#2A2420')
    acc = ACCENT.get(v, '#C0392B')
    g, bgid, cl, vg = uid('mg'), uid('mb'), uid('mc'), uid('mv')
    out = defs(gold_grad(g),
               radgrad(bgid, [(0, lighten(base, 0.12)), (0.7, base), (1, darken(base, 0.35))], 0.5, 0.5, 0.75),
               radgrad(vg, [(0, '#000000', 0.34), (0.6, '#000000', 0.2), (1, '#000000', 0)]),
               '<clipPath id="%s">%s</clipPath>' % (cl, rrect(0, 0, W, H, R)))
    out += rrect(0, 0, W, H, R, 'fill="%s"' % darken(base, 0.55))
    out += rrect(0, 0, W, H - 6, R, 'fill="url(#%s)"' % bgid)
    out += '<g clip-path="url(#%s)">' % cl
    # faint background lattice
    if L >= 4 and not plain:
        for i in range(-6, 12):
            out += '<path d="M%d,0 L%d,200 M%d,0 L%d,200" stroke="%s" stroke-opacity="0.07" stroke-width="1"/>' % (i * 22, i * 22 + 110, i * 22 + 110, i * 22, GOLD)
    if wild:
        out += medallion(75, 97, 11, g, acc)
        for i in range(12):
            out += '<path d="%s" fill="%s" fill-opacity="0.9"/>' % (petal_path(75, 97, 52, 64, 4, i * 30), RAINBOW[i % 6])
        out += '<path d="%s" fill="#FFFFFF"/>' % four_star_path(75, 97, 12, 7)
    elif not plain:
        out += medallion(75, 188, L, g, acc)
    out += '</g>'
    if not wild and not plain:
        out += '<ellipse cx="75" cy="97" rx="72" ry="40" fill="url(#%s)"/>' % vg
    # frame
    out += rrect(5, 5, W - 10, H - 16, 13, 'fill="none" stroke="url(#%s)" stroke-width="%s"' % (g, 3 if L >= 10 or wild else 2))
    if True:
        out += rrect(10, 10, W - 20, H - 26, 9, 'fill="none" stroke="%s" stroke-opacity="0.55" stroke-width="1"' % GOLD)
    if L < 3 and not plain and not wild:
        for (x, y) in ((10, 10), (140, 10), (10, 184), (140, 184)):
            out += circle(x, y, 4, 'fill="%s" stroke="%s" stroke-width="1"' % (acc, GOLD))
            out += '<path d="%s" fill="url(#%s)"/>' % (four_star_path(x + (9 if x < 75 else -9), y + (9 if y < 100 else -9), 5, 3), g)
    cL = L if not plain else 3
    if wild:
        cL = 9
    if cL >= 3 or plain:
        for (x, y, a) in ((10, 10, 135), (140, 10, -135), (10, 184, 45), (140, 184, -45)):
            out += corner_fan(x, y, a, cL, g, acc)
    if (L >= 5 and not plain) or wild:
        for x in (10, 140):
            out += '<path d="%s" fill="url(#%s)"/>' % (petal_path(x, 97, -10, 10, 3.5, 0), g)
            out += circle(x, 97, 2.2, 'fill="%s"' % acc)
    if L >= 10 and not plain:
        for x, y in ((40, 97), (110, 97)):
            pass
        for (x, y) in ((75, 58), (75, 136)):
            out += '<path d="%s" fill="%s"/>' % (four_star_path(x, y, 5, 3), GOLD_L)
    if v == 2048 and not plain and not wild:
        out += rrect(2.5, 2.5, W - 5, H - 11, 16, 'fill="none" stroke="%s" stroke-opacity="0.8" stroke-width="1.2"' % GOLD_L)
        for (x, y) in ((40, 60), (110, 60), (40, 134), (110, 134)):
            out += circle(x, y, 2.5, 'fill="%s"' % acc) + circle(x, y, 4.5, 'fill="none" stroke="%s" stroke-width="1"' % GOLD)
    return out


# ------------------------------------------------------------------ classic family
def classic_card_base():
    g = uid('cl')
    out = defs(lingrad(g, [(0, '#FFFFFF'), (0.7, '#FCFCFA'), (1, '#F0EFEA')]))
    out += rrect(0, 0, W, H, R, 'fill="#D8D6CF"')
    out += rrect(0, 0, W, H - 5, R, 'fill="url(#%s)"' % g)
    out += rrect(1, 1, W - 2, H - 7, R - 1, 'fill="none" stroke="#C9C6BD" stroke-width="1.5"')
    return out


def classic_suit_card(name):
    c = suit_colour(name)
    out = classic_card_base()
    out += rrect(9, 9, W - 18, H - 23, 10, 'fill="none" stroke="%s" stroke-opacity="0.22" stroke-width="1.5"' % c)
    # big watermark suit in the centre (the number is printed over it)
    out += suit(name, 75, 97, 112, c, 'fill-opacity="0.11"')
    # corner indices: suit marks in the four corners
    # (the top band between x 28 and 122 is left to the number and its plate)
    out += suit(name, 18, 21, 18, c)
    out += suit(name, 126, 169, 26, c, rot=180)
    out += suit(name, 132, 21, 13, c, 'fill-opacity="0.75"')
    out += suit(name, 24, 169, 15, c, 'fill-opacity="0.75"', rot=180)
    # a small pip at the bottom centre
    out += suit(name, 75, 165, 20, c, 'fill-opacity="0.9"', rot=180)
    return out


def classic_wild():
    out = classic_card_base()
    gid = uid('cw')
    out += defs(radgrad(gid, [(0, '#FFF1B8'), (1, '#FFF1B8', 0)]))
    out += rrect(9, 9, W - 18, H - 23, 10, 'fill="none" stroke="#1E1E24" stroke-opacity="0.25" stroke-width="1.5"')
    out += circle(75, 97, 58, 'fill="url(#%s)"' % gid)
    out += circle(75, 97, 44, 'fill="none" stroke="#1E1E24" stroke-width="2" stroke-opacity="0.6" stroke-dasharray="3 5"')
    for i, nm in enumerate(['spade', 'heart', 'club', 'diamond']):
        x, y = polar(75, 97, 44, i * 90)
        out += circle(x, y, 13, 'fill="#FFFFFF" stroke="%s" stroke-width="1.5"' % suit_colour(nm))
        out += suit(nm, x, y, 17, suit_colour(nm))
    out += '<path d="%s" fill="%s" stroke="#1E1E24" stroke-width="2.5" stroke-linejoin="round"/>' % (rounded_star_path(75, 98, 27, 11.5, 5, -90, 0.12), SUIT_RED)
    out += '<path d="%s" fill="#FFFFFF" fill-opacity="0.45"/>' % rounded_star_path(71, 93, 9, 4, 5, -90, 0.15)
    for (x, y, rr, rot) in ((22, 26, 11, 0), (128, 169, 11, 180)):
        out += '<path d="%s" fill="#1E1E24" transform="rotate(%s %s %s)"/>' % (rounded_star_path(x, y, rr, rr * 0.45, 5, -90, 0.12), rot, x, y)
    return out


# ------------------------------------------------------------------ board / highlight pieces
def number_plate(w=48, h=48, r=17):
    """The plate behind a card's number: a white rounded bar, tinted and 9-sliced by the code."""
    return rrect(0, 0, w, h, r, 'fill="#FFFFFF"')


def card_back():
    """The back a turning card shows past 90 degrees: a lattice with a centre lozenge in greys."""
    cl = uid('bk')
    out = defs('<clipPath id="%s">%s</clipPath>' % (cl, rrect(12, 12, W - 24, H - 31, 10)))
    out += rrect(0, 0, W, H, R, 'fill="#BDBDBD"')
    out += rrect(0, 0, W, H - 7, R, 'fill="#FFFFFF"')
    out += rrect(12, 12, W - 24, H - 31, 10, 'fill="#E4E4E4"')
    out += '<g clip-path="url(#%s)">' % cl
    for i in range(-10, 12):
        out += '<path d="M%d,0 L%d,200 M%d,0 L%d,200" stroke="#FFFFFF" stroke-width="3"/>' % (
            i * 16, i * 16 + 120, i * 16 + 120, i * 16)
    out += '</g>'
    out += rrect(12, 12, W - 24, H - 31, 10, 'fill="none" stroke="#A8A8A8" stroke-width="2"')
    out += '<path d="M75,58 L107,96 L75,134 L43,96 Z" fill="#9A9A9A" stroke="#FFFFFF" stroke-width="4"/>'
    out += '<path d="M75,78 L92,96 L75,114 L58,96 Z" fill="#FFFFFF"/>'
    return out


def card_board(w=162, h=212, r=22):
    return (rrect(0, 0, w, h, r, 'fill="#CFCFCF"') +
            rrect(0, 0, w, h - 5, r, 'fill="#FFFFFF"'))


def glow_frame(w, h, inset, r, sw, soft, fill_op=0.0, id_=None):
    fid = id_ or uid('gf')
    out = defs(blur(fid, soft))
    if fill_op:
        out += rrect(inset, inset, w - 2 * inset, h - 2 * inset, r, 'fill="#FFFFFF" fill-opacity="%s"' % fill_op)
    out += rrect(inset, inset, w - 2 * inset, h - 2 * inset, r, 'fill="none" stroke="#FFFFFF" stroke-width="%s" filter="url(#%s)"' % (sw * 2.2, fid))
    out += rrect(inset, inset, w - 2 * inset, h - 2 * inset, r, 'fill="none" stroke="#FFFFFF" stroke-width="%s"' % sw)
    return out
