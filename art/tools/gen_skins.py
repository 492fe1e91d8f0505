# Deck pictures (art/ui/skin/skin01..10), tutorial cards, menu logo, help illustrations.
from cards import *

# palette colours used here, per theme (Part 3.2): 0, 1, 2, 3, 4, 11, 12, 13, then 14..24
PAL = {
    0: dict(c0='FFFFFF', c1='0F202C', c2='018EE8', c3='C37BFB', c4='10B559', c12='FFFFFF',
            body=['CBC1B5', 'FFD430', 'FF891D', 'FE0815', '8FFF4E', 'C37BFB', 'FF019C', '0FB65A', '8301F4', '018EE8', '16146A']),
    1: dict(c0='231F20', c1='EEECE0', c2='F77B21', c3='5B2C8A', c4='DE068F', c12='181423',
            body=['0138AA', '1A468F', '2B3187', '5B2C8A', '882689', 'B51E92', 'DE068F', 'F41E22', 'F26122', 'F77B21', 'F8D21F']),
    2: dict(c0='262626', c1='FDB607', c2='FFBA02', c3='FFBA02', c4='FFBA02', c12='EDAE11', body=['FFFFFF'] * 11),
    3: dict(c0='007D36', c1='282828', c2='1FABE0', c3='EC12C0', c4='88C84D', c12='363636', body=['FFFFFF'] * 11),
    4: dict(c0='D0BFAF', c1='FEFCF7', c2='1BA3FA', c3='C31BFA', c4='42D20A', c12='DEE2D8',
            body=['ECC52C', 'FCAD2E', 'FF891D', 'E76026', 'FF040B', 'C6191D', '88C84D', '7ECA9B', '1FABE0', '567CBD', '8E39D0']),
    5: dict(c0='652C8D', c1='FFFFF6', c2='01E5FA', c3='FF01F2', c4='05FE8B', c12='FFF8FC',
            body=['FF018E', 'FF01F2', 'C801FF', '7D01FE', '01C0FF', '01E5FA', '01FFC1', '01FF8F', '91FF01', 'BCFF01', 'BCFF01']),
    6: dict(c0='17242D', c1='FDFEFF', c2='C37BFB', c3='8FFF4E', c4='CBC1B5', c12='0A1217',
            body=['CBC1B5', 'FFD430', 'FF891D', 'FE0815', '8FE14E', 'C37BFB', '80019C', '10B559', '8301F4', '018EE8', '1A30FF']),
    7: dict(c0='2B6360', c1='FFFFFF', c2='2CBCBC', c3='AA7798', c4='DFB38C', c12='2B6360',
            body=['DFB38C', 'CBCD9C', 'CCCE6D', '96CE6D', 'FC7466', 'CE6667', 'AA7798', '676597', '2CBCBC', '95328D', '686B8B']),
    8: dict(c0='E8E8E8', c1='464647', c2='2C99F5', c3='F9028F', c4='9305F8', c12='DDDDDD', body=['FFFFFF'] * 11),
    9: dict(c0='FFFFFF', c1='0F202C', c2='018EE8', c3='C37BFB', c4='10B559', c12='FFFFFF',
            body=['CBC1B5', 'FFD430', 'FF891D', 'FE0815', '8FFF4E', 'C37BFB', 'FF019C', '0FB65A', '8301F4', '018EE8', '16146A']),
}
FAMILY = {0: 'colour', 1: 'colour', 2: 'mandala', 3: 'classic', 4: 'bear', 5: 'colour', 6: 'minimal', 7: 'colour', 8: 'floral', 9: 'bear'}
SUITS = ['diamond', 'club', 'heart', 'spade']


def face(theme, v, with_number=True):
    """A full card face (150 x 200) of theme for value v, number included."""
    fam = FAMILY[theme]
    p = PAL[theme]
    k = int(math.log2(v))
    tint = '#' + p['body'][k - 1]
    if fam == 'colour':
        out, nc = colour_body(tint), '#FFFFFF'
    elif fam == 'minimal':
        out, nc = minimal_body(tint), '#FFFFFF'
    elif fam == 'bear':
        out, nc = bear_body(tint), '#FFFFFF'
    elif fam == 'mandala':
        out, nc = mandala_body(v), '#FDB607'
    elif fam == 'classic':
        out, nc = classic_suit_card(SUITS[(k - 1) % 4]), '#282828'
    else:
        out, nc = floral_body(v), FLORAL_COL[v]
    if with_number:
        out += num_text(v, 75, 97, 60, nc)
    return out


def card_on_board(theme, v, x, y, s, rot, shadow_id, number=True):
    """Card with its backing board (palette 12), centred at (x, y), scale s, rotation rot."""
    p = PAL[theme]
    g = '<g transform="translate(%s %s) rotate(%s) scale(%s) translate(-75 -100)">' % (f(x), f(y), rot, f(s))
    g += rrect(-6, 0, 162, 212, 22, 'fill="#000000" fill-opacity="0.28" filter="url(#%s)"' % shadow_id)
    g += card_board_tinted('#' + p['c12'])
    g += face(theme, v, number)
    return g + '</g>'


def card_board_tinted(t):
    return ('<g transform="translate(-6 -6)">' + rrect(0, 0, 162, 212, 22, 'fill="%s"' % mul(t, 207)) +
            rrect(0, 0, 162, 207, 22, 'fill="%s"' % t) + '</g>')


def skin(theme):
    p = PAL[theme]
    c0 = '#' + p['c0']
    c1 = '#' + p['c1']
    bg, gl, sh, cl = uid('sk'), uid('sg'), uid('ss'), uid('sc')
    dark = sum(rgb(c0)) < 380
    out = defs(lingrad(bg, [(0, lighten(c0, 0.10) if dark else c0), (1, darken(c0, 0.10 if dark else 0.06))]),
               radgrad(gl, [(0, '#FFFFFF', 0.35 if dark else 0.7), (1, '#FFFFFF', 0)]),
               blur(sh, 4), '<clipPath id="%s">%s</clipPath>' % (cl, rrect(0, 0, 180, 240, 22)))
    out += rrect(0, 0, 180, 240, 22, 'fill="url(#%s)"' % bg)
    if theme == 3:  # felt texture for the classic table
        for i in range(0, 240, 6):
            out += '<path d="M0,%d H180" stroke="#000000" stroke-opacity="0.05" stroke-width="2"/>' % i
    out += '<g clip-path="url(#%s)">' % cl
    out += circle(90, 110, 96, 'fill="url(#%s)"' % gl)
    vals = {'classic': (4, 2048, 16), 'mandala': (8, 2048, 64), 'bear': (4, 128, 64)}.get(FAMILY[theme], (4, 2048, 64))
    out += card_on_board(theme, vals[0], 50, 114, 0.52, -16, sh, False)
    out += card_on_board(theme, vals[2], 130, 114, 0.52, 16, sh, False)
    out += card_on_board(theme, vals[1], 90, 104, 0.6, 0, sh)
    out += '</g>'
    # the theme's button colours as three dots (play, decks, restart)
    for i, key in enumerate(('c2', 'c3', 'c4')):
        x = 66 + i * 24
        out += circle(x, 222, 7.5, 'fill="#%s" stroke="%s" stroke-opacity="0.35" stroke-width="2"' % (p[key], c1))
    out += rrect(1.5, 1.5, 177, 237, 21, 'fill="none" stroke="%s" stroke-opacity="0.22" stroke-width="3"' % c1)
    return out


# ------------------------------------------------------------------ tutorials (300 x 380)
def glow_bg(cx, cy, r, col='#FFFFFF', op=0.55):
    gid = uid('tg')
    return defs(radgrad(gid, [(0, col, op), (0.6, col, op * 0.35), (1, col, 0)])) + circle(cx, cy, r, 'fill="url(#%s)"' % gid)


def placed(frag, x, y, s, rot, shadow_id, board='#FFFFFF'):
    g = '<g transform="translate(%s %s) rotate(%s) scale(%s) translate(-75 -100)">' % (f(x), f(y), rot, f(s))
    g += rrect(-6, 2, 162, 212, 22, 'fill="#000000" fill-opacity="0.3" filter="url(#%s)"' % shadow_id)
    g += card_board_tinted(board) + frag
    return g + '</g>'


def overlay_on(body, ov):
    return body + '<g transform="translate(20 45)">' + ov + '</g>'


def tutorial_wild():
    sh = uid('ts')
    out = defs(blur(sh, 5))
    out += glow_bg(150, 170, 150, '#FFF3B0', 0.7)
    eight = colour_body('#FF891D') + num_text(8, 75, 97, 60, '#FFFFFF')
    out += placed(eight, 205, 268, 0.78, 8, sh)
    out += placed(wild_2048(), 112, 142, 1.0, -9, sh)
    # curved arrow from the wild card onto the 8
    out += ('<path d="M196,70 C252,80 268,130 246,166" fill="none" stroke="#FFFFFF" stroke-width="13" stroke-linecap="round"/>'
            '<path d="M196,70 C252,80 268,130 246,166" fill="none" stroke="#FF4F8B" stroke-width="7" stroke-linecap="round"/>'
            '<path d="M231,160 L248,186 L263,157 Z" fill="#FF4F8B" stroke="#FFFFFF" stroke-width="3" stroke-linejoin="round"/>')
    for x, y, r in ((36, 40, 12), (268, 36, 9), (40, 330, 9), (262, 352, 7), (160, 350, 6)):
        out += '<path d="%s" fill="#FFD23F" stroke="#FFFFFF" stroke-width="2"/>' % four_star_path(x, y, r, r * 0.6)
    return out


def tutorial_bomb():
    sh = uid('ts')
    out = defs(blur(sh, 5))
    out += glow_bg(150, 190, 150, '#FFD23F', 0.75)
    # burst
    burst = star_path(150, 188, 140, 88, 12, -90)
    out += '<path d="%s" fill="#FF7A1C" fill-opacity="0.75" stroke="#FFFFFF" stroke-width="4" stroke-linejoin="round"/>' % burst
    out += '<path d="%s" fill="#FFD23F"/>' % star_path(150, 188, 112, 72, 12, -75)
    # flying card shards
    for x, y, rot, col, s in ((40, 70, -32, '#FFD430', 0.32), (262, 84, 28, '#C37BFB', 0.3), (34, 300, 22, '#0FB65A', 0.28),
                              (266, 296, -26, '#018EE8', 0.3)):
        out += placed(colour_body(col), x, y, s, rot, sh)
    body = colour_body('#FE0815')
    out += placed(overlay_on(body, bomb_glossy()), 150, 190, 0.98, -4, sh)
    for x, y, r in ((84, 36, 10), (224, 30, 8), (150, 356, 8)):
        out += '<path d="%s" fill="#FFFFFF"/>' % four_star_path(x, y, r, r * 0.6)
    return out


def tutorial_undo():
    sh = uid('ts')
    out = defs(blur(sh, 5))
    out += glow_bg(150, 190, 150, '#BDE7FF', 0.8)
    # ghost of the card's previous place
    out += ('<g transform="translate(84 250) rotate(-14) scale(0.6) translate(-75 -100)">' +
            rrect(0, 0, 150, 200, 18, 'fill="#FFFFFF" fill-opacity="0.35" stroke="#8FA3B5" stroke-width="6" stroke-dasharray="16 10"') + '</g>')
    body = colour_body('#FF891D')
    out += placed(overlay_on(body, undo_bright()) + num_text(8, 75, 97, 60, '#FFFFFF'), 172, 158, 0.98, 6, sh)
    arc = arc_path(150, 190, 138, 150, 245)
    out += '<path d="%s" fill="none" stroke="#FFFFFF" stroke-width="13" stroke-linecap="round"/>' % arc
    out += '<path d="%s" fill="none" stroke="#018EE8" stroke-width="7" stroke-linecap="round"/>' % arc
    out += '<path d="%s" fill="#018EE8" stroke="#FFFFFF" stroke-width="3" stroke-linejoin="round"/>' % undo_head(150, 190, 138, 245, 15)
    for x, y, r in ((40, 48, 10), (270, 40, 8), (270, 340, 9)):
        out += '<path d="%s" fill="#FFFFFF"/>' % four_star_path(x, y, r, r * 0.6)
    return out


# ------------------------------------------------------------------ logo and help pictures (colour)
def tile(v_text, col, x, y, s, rot, sh):
    frag = colour_body(col) + '<text x="75" y="132" %s font-size="96" text-anchor="middle" fill="#FFFFFF">%s</text>' % (FONT, v_text)
    return placed(frag, x, y, s, rot, sh)


def logo():
    sh = uid('ls')
    out = defs(blur(sh, 5))
    cols = ['#FF891D', '#FE0815', '#018EE8', '#0FB65A']
    for i, (d, c) in enumerate(zip('2048', cols)):
        out += tile(d, c, 85 + i * 130, 112 + (8 if i % 2 else -4), 0.72, (-7, 5, -4, 8)[i], sh)
    for x, y, r in ((28, 36, 13), (532, 34, 11), (300, 196, 8), (540, 190, 7)):
        out += '<path d="%s" fill="#FFD23F" stroke="#FFFFFF" stroke-width="2.5"/>' % four_star_path(x, y, r, r * 0.6)
    return out


SLATE = '#5A6B7D'


def arrow(d):
    return ('<path d="%s" fill="none" stroke="#FFFFFF" stroke-width="15" stroke-linecap="round" stroke-linejoin="round"/>'
            '<path d="%s" fill="none" stroke="%s" stroke-width="9" stroke-linecap="round" stroke-linejoin="round"/>' % (d, d, SLATE))


def help_merge():
    sh = uid('hs')
    out = defs(blur(sh, 4))
    four = colour_body('#FFD430') + num_text(4, 75, 97, 60, '#FFFFFF')
    eight = colour_body('#FF891D') + num_text(8, 75, 97, 60, '#FFFFFF')
    out += placed(four, 62, 120, 0.62, -4, sh) + placed(four, 172, 120, 0.62, 4, sh)
    out += '<path d="M117,120 H127 M122,115 V125" stroke="#FFFFFF" stroke-width="0"/>'
    out += circle(117, 120, 15, 'fill="%s" stroke="#FFFFFF" stroke-width="3"' % SLATE) + '<path d="M109,120 H125 M117,112 V128" stroke="#FFFFFF" stroke-width="4.5" stroke-linecap="round"/>'
    out += arrow('M228,120 H266 M254,106 L270,120 L254,134')
    out += placed(eight, 336, 120, 0.74, 0, sh)
    out += '<path d="%s" fill="#FFD23F" stroke="#FFFFFF" stroke-width="2"/>' % four_star_path(392, 36, 12, 7)
    return out


def help_2048():
    sh = uid('hs')
    out = defs(blur(sh, 4))
    out += glow_bg(110, 150, 100, '#FFF3B0', 0.8)
    # a column: 16, 256 under a glowing 2048
    for i, (v, c) in enumerate([(16, '#FE0815'), (256, '#0FB65A')]):
        out += placed(colour_body(c), 110, 74 + i * 30, 0.5, 0, sh)
    out += '<path d="%s" fill="#FFD23F" stroke="#FFFFFF" stroke-width="3" stroke-linejoin="round"/>' % star_path(110, 160, 70, 50, 12, -90)
    out += placed(colour_body('#16146A') + num_text(2048, 75, 97, 60, '#FFD23F'), 110, 160, 0.6, 0, sh)
    out += arrow('M196,130 H238 M224,114 L242,130 L224,146')
    # the cleared column: an empty base card with sparkles
    out += ('<g transform="translate(320 130) scale(0.6) translate(-75 -100)">' + placement(SLATE) + '</g>')
    for x, y, r in ((272, 50, 12), (372, 58, 10), (276, 212, 9), (372, 206, 13), (30, 40, 9), (190, 218, 8)):
        out += '<path d="%s" fill="#FFD23F" stroke="#FFFFFF" stroke-width="2"/>' % four_star_path(x, y, r, r * 0.6)
    return out


def help_discard():
    sh = uid('hs')
    out = defs(blur(sh, 4))
    out += rrect(236, 40, 150, 168, 22, 'fill="%s" fill-opacity="0.14" stroke="%s" stroke-width="5" stroke-dasharray="14 9"' % (SLATE, SLATE))
    out += circle(286, 186, 11, 'fill="none" stroke="%s" stroke-width="3.5"' % SLATE) + circle(336, 186, 11, 'fill="%s"' % '#FD0213')
    out += placed(colour_body('#C37BFB') + num_text(64, 75, 97, 60, '#FFFFFF'), 90, 122, 0.66, -8, sh)
    out += arrow('M150,112 C180,84 206,86 226,100 M210,90 L230,104 L206,112')
    out += '<path d="M330,180 L342,192 M342,180 L330,192" stroke="#FFFFFF" stroke-width="3.5" stroke-linecap="round"/>'
    out += arrow('M296,100 L326,130 M326,100 L296,130')
    return out


def levelup_burst():
    gid, sid = uid('lb'), uid('ls')
    out = defs(radgrad(gid, [(0, '#FFFFFF', 0.9), (0.5, '#FFFFFF', 0.35), (1, '#FFFFFF', 0)]),
               lingrad(sid, [(0, '#FFE98A'), (0.5, '#FFC21A'), (1, '#F08A00')], 0, 0, 1, 1))
    for i in range(16):
        a0, a1 = i * 22.5 - 5, i * 22.5 + 5
        x0, y0 = polar(160, 160, 158, a0)
        x1, y1 = polar(160, 160, 158, a1)
        out += '<path d="M160,160 L%s,%s L%s,%s Z" fill="#FFFFFF" fill-opacity="0.22"/>' % (f(x0), f(y0), f(x1), f(y1))
    out += circle(160, 160, 120, 'fill="url(#%s)"' % gid)
    out += '<path d="%s" fill="#C86A00" transform="translate(0 6)"/>' % rounded_star_path(160, 160, 92, 44, 5, -90, 0.1)
    out += '<path d="%s" fill="url(#%s)" stroke="#FFFFFF" stroke-width="5" stroke-linejoin="round"/>' % (rounded_star_path(160, 160, 92, 44, 5, -90, 0.1), sid)
    out += '<path d="%s" fill="#FFFFFF" fill-opacity="0.35"/>' % rounded_star_path(150, 146, 34, 16, 5, -90, 0.1)
    for x, y, r in ((52, 60, 14), (270, 54, 12), (276, 266, 14), (46, 262, 10)):
        out += '<path d="%s" fill="#FFFFFF"/>' % four_star_path(x, y, r, r * 0.6)
    return out


def gen():
    for t in range(10):
        write('ui/skin/skin%02d.svg' % (t + 1), 180, 240, skin(t))
    S = 'ui/Sprite/'
    write(S + 'tutorial_card_wild.svg', 300, 380, tutorial_wild())
    write(S + 'tutorial_card_bomb.svg', 300, 380, tutorial_bomb())
    write(S + 'tutorial_card_undo.svg', 300, 380, tutorial_undo())
    write(S + 'logo_2048.svg', 560, 230, logo())
    write(S + 'help_merge.svg', 420, 240, help_merge())
    write(S + 'help_2048.svg', 420, 240, help_2048())
    write(S + 'help_discard.svg', 420, 240, help_discard())
    write(S + 'levelup_burst.svg', 320, 320, levelup_burst())
