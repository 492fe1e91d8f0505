# UI kit under art/ui/Sprite/ (white/grey pieces for palette tints unless noted), particles, mg strip.
from cards import *

S = 'ui/Sprite/'
WHITE = '#FFFFFF'


def shadowed(shape, dy=3, op=0.16):
    """Icon with a soft drop shadow under it (one filter on the group)."""
    fid = uid('sh')
    return (defs('<filter id="%s" x="-30%%" y="-30%%" width="160%%" height="160%%">'
                 '<feGaussianBlur in="SourceAlpha" stdDeviation="1.6" result="b"/>'
                 '<feOffset in="b" dx="0" dy="%s" result="o"/>'
                 '<feComponentTransfer in="o" result="s"><feFuncA type="linear" slope="%s"/></feComponentTransfer>'
                 '<feMerge><feMergeNode in="s"/><feMergeNode in="SourceGraphic"/></feMerge></filter>' % (fid, dy, op)) +
            '<g filter="url(#%s)">%s</g>' % (fid, shape))


def icon(name, shape, size=80):
    write(S + name + '.svg', size, size, shadowed(shape))


def masked(shape_white, cut_black, w, h):
    mid = uid('mk')
    return (defs('<mask id="%s" maskUnits="userSpaceOnUse" x="0" y="0" width="%d" height="%d">'
                 '<rect width="%d" height="%d" fill="#000000"/>%s%s</mask>' % (mid, w, h, w, h, shape_white, cut_black)) +
            '<rect width="%d" height="%d" fill="#FFFFFF" mask="url(#%s)"/>' % (w, h, mid))


def lip_rrect(x, y, w, h, r, lip, top=255, bottom=236, lipc=196):
    g = uid('lr')
    return (defs(lingrad(g, [(0, hexc((top,) * 3)), (1, hexc((bottom,) * 3))])) +
            rrect(x, y, w, h, r, 'fill="%s"' % hexc((lipc,) * 3)) +
            rrect(x, y, w, h - lip, r, 'fill="url(#%s)"' % g))


def gen():
    # ---------------------------------------------------------------- buttons
    write(S + 'btn_big_bg.svg', 300, 110, lip_rrect(0, 0, 300, 110, 40, 10) +
          rrect(8, 7, 284, 86, 33, 'fill="none" stroke="#FFFFFF" stroke-width="2" stroke-opacity="0.9"'))
    g = uid('rb')
    write(S + 'btn_round_bg.svg', 120, 120,
          defs(lingrad(g, [(0, '#FFFFFF'), (1, '#ECECEC')])) +
          circle(60, 64, 56, 'fill="#C4C4C4"') + circle(60, 57, 56, 'fill="url(#%s)"' % g))
    write(S + 'btn_pill_bg.svg', 220, 84, lip_rrect(0, 0, 220, 84, 36, 8))

    # ---------------------------------------------------------------- icons (white)
    icon('icon_play', '<path d="M30,17 L62,38 Q66,40 62,42 L30,63 Q25,66 25,60 V20 Q25,14 30,17 Z" fill="#FFFFFF" stroke="#FFFFFF" stroke-width="4" stroke-linejoin="round"/>')
    back = '<g transform="rotate(-14 40 44)">' + rrect(14, 16, 34, 48, 7, 'fill="none" stroke="#FFFFFF" stroke-width="5"') + '</g>'
    front = '<g transform="rotate(10 48 42)">' + rrect(32, 14, 36, 50, 7, 'fill="#FFFFFF"') + '</g>'
    cut = '<path d="%s" fill="#000000" transform="rotate(10 48 42)"/>' % SUIT_PATHS['heart'].replace('M50,90', 'M50,90')
    cut = suit('heart', 51, 40, 20, '#000000', rot=10)
    icon('icon_skins', masked(back + front, cut, 80, 80))
    arc = arc_path(40, 41, 22, 300, 600 - 360 + 360)  # placeholder, replaced below
    arc = arc_path(40, 41, 23, 330, 250 + 360) if False else arc_path(40, 41, 23, -20, 250)
    head = undo_head(40, 41, 23, 250, 10)
    restart = ('<g transform="matrix(-1 0 0 1 80 0)"><path d="%s" fill="none" stroke="#FFFFFF" stroke-width="9" stroke-linecap="round"/>'
               '<path d="%s" fill="#FFFFFF" stroke="#FFFFFF" stroke-width="3" stroke-linejoin="round"/></g>' % (arc, head))
    icon('icon_restart', restart)
    icon('icon_star', '<path d="%s" fill="#FFFFFF" stroke="#FFFFFF" stroke-width="5" stroke-linejoin="round"/>' % rounded_star_path(40, 42, 30, 13, 5, -90, 0.08))
    icon('icon_pause', rrect(22, 16, 13, 48, 5, 'fill="#FFFFFF"') + rrect(45, 16, 13, 48, 5, 'fill="#FFFFFF"'))
    icon('icon_help', '<text x="40" y="62" font-family="DejaVu Sans" font-weight="bold" font-size="58" text-anchor="middle" fill="#FFFFFF">?</text>')
    icon('icon_undo', '<path d="M60,62 V46 C60,34 52,27 41,27 H27" fill="none" stroke="#FFFFFF" stroke-width="9" stroke-linecap="round" stroke-linejoin="round"/>'
         '<path d="M11,27 L29,13 L29,41 Z" fill="#FFFFFF" stroke="#FFFFFF" stroke-width="4" stroke-linejoin="round"/>')
    icon('icon_close', '<path d="M24,24 L56,56 M56,24 L24,56" stroke="#FFFFFF" stroke-width="10" stroke-linecap="round"/>')
    write(S + 'icon_close_small.svg', 48, 48, '<path d="M14,14 L34,34 M34,14 L14,34" stroke="#FFFFFF" stroke-width="7" stroke-linecap="round"/>')
    write(S + 'icon_close_dark.svg', 48, 48, '<path d="M14,14 L34,34 M34,14 L14,34" stroke="#3A3F4A" stroke-width="7" stroke-linecap="round"/>')
    spk = '<path d="M14,32 H24 L40,18 Q44,15 44,20 V60 Q44,65 40,62 L24,48 H14 Q10,48 10,44 V36 Q10,32 14,32 Z" fill="#FFFFFF" stroke="#FFFFFF" stroke-width="2" stroke-linejoin="round"/>'
    icon('icon_sfx_on', spk + '<path d="M52,30 Q58,40 52,50" fill="none" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round"/>'
         '<path d="M60,22 Q72,40 60,58" fill="none" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round"/>')
    icon('icon_sfx_off', spk + '<path d="M53,31 L70,48 M70,31 L53,48" stroke="#FFFFFF" stroke-width="6.5" stroke-linecap="round"/>')
    crown = ('<path d="M12,30 L26,44 L40,20 L54,44 L68,30 L64,58 H16 Z" fill="#FFFFFF" stroke="#FFFFFF" stroke-width="4" stroke-linejoin="round"/>' +
             circle(12, 28, 5, 'fill="#FFFFFF"') + circle(40, 17, 5.5, 'fill="#FFFFFF"') + circle(68, 28, 5, 'fill="#FFFFFF"') +
             rrect(16, 62, 48, 9, 3, 'fill="#FFFFFF"'))
    write(S + 'icon_crown.svg', 80, 80, shadowed(crown))
    # trophy alternative
    trophy = ('<path d="M24,12 H56 V30 C56,44 48,52 40,52 C32,52 24,44 24,30 Z" fill="#FFFFFF"/>'
              '<path d="M24,18 H14 C14,30 18,36 27,38 M56,18 H66 C66,30 62,36 53,38" fill="none" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round"/>'
              + rrect(35, 50, 10, 12, 2, 'fill="#FFFFFF"') + rrect(24, 60, 32, 10, 4, 'fill="#FFFFFF"'))
    write(S + 'icon_trophy.svg', 80, 80, shadowed(trophy))

    # ---------------------------------------------------------------- close button
    write(S + 'close_ring.svg', 90, 90, circle(45, 45, 45, 'fill="#FFFFFF"'))
    g = uid('cb')
    write(S + 'close_bg.svg', 74, 74, defs(lingrad(g, [(0, '#FF7A7A'), (1, '#E0404A')])) +
          circle(37, 40, 34, 'fill="#B82A35"') + circle(37, 36, 34, 'fill="url(#%s)"' % g))
    write(S + 'close_bg_white.svg', 74, 74, circle(37, 40, 34, 'fill="#C4C4C4"') + circle(37, 36, 34, 'fill="#FFFFFF"'))

    # ---------------------------------------------------------------- locks (white with grey detail)
    def lock(open_):
        if open_:
            shackle = '<path d="M24,38 V24 C24,13 32,7 41,7 C50,7 57,13 57,22" fill="none" stroke="#FFFFFF" stroke-width="9" stroke-linecap="round"/>'
            shackle_o = '<path d="M24,38 V24 C24,13 32,7 41,7 C50,7 57,13 57,22" fill="none" stroke="#8C8C8C" stroke-width="13" stroke-linecap="round"/>'
            tx = '<g transform="translate(-6 0)">'
        else:
            shackle = '<path d="M26,38 V26 C26,16 32,10 40,10 C48,10 54,16 54,26 V38" fill="none" stroke="#FFFFFF" stroke-width="9" stroke-linecap="round"/>'
            shackle_o = '<path d="M26,38 V26 C26,16 32,10 40,10 C48,10 54,16 54,26 V38" fill="none" stroke="#8C8C8C" stroke-width="13" stroke-linecap="round"/>'
            tx = '<g>'
        body = (rrect(14, 34, 52, 40, 9, 'fill="#8C8C8C"') + rrect(16, 36, 48, 36, 7, 'fill="#FFFFFF"') +
                rrect(16, 62, 48, 10, 5, 'fill="#E2E2E2"') + rrect(16, 36, 48, 28, 7, 'fill="#FFFFFF"') +
                circle(40, 50, 6, 'fill="#8C8C8C"') + '<path d="M37,52 L35,63 H45 L43,52 Z" fill="#8C8C8C"/>')
        return shadowed(tx + shackle_o + shackle + '</g>' + body, 3, 0.12)
    write(S + 'lock_closed.svg', 80, 80, lock(False))
    write(S + 'lock_open.svg', 80, 80, lock(True))

    # ---------------------------------------------------------------- level badge, bars
    shield = 'M35,3 L62,12 Q64,13 64,16 V34 C64,50 52,61 36,67 Q35,67.5 34,67 C18,61 6,50 6,34 V16 Q6,13 8,12 Z'
    write(S + 'badge_level.svg', 70, 70, '<path d="%s" fill="#C8C8C8"/>' % shield +
          '<path d="%s" fill="#FFFFFF" transform="translate(35 33) scale(0.93 0.91) translate(-35 -35)"/>' % shield +
          '<path d="%s" fill="none" stroke="#E6E6E6" stroke-width="2" transform="translate(35 33) scale(0.8) translate(-35 -35)"/>' % shield)
    write(S + 'badge_level_star.svg', 70, 70,
          '<path d="%s" fill="#C8C8C8"/>' % rounded_star_path(35, 38, 33, 20, 5, -90, 0.12) +
          '<path d="%s" fill="#FFFFFF"/>' % rounded_star_path(35, 35, 33, 20, 5, -90, 0.12))
    g1 = uid('bb')
    write(S + 'bar_bg.svg', 300, 24, defs(lingrad(g1, [(0, '#D2D2D2'), (0.35, '#F2F2F2'), (1, '#FFFFFF')])) +
          rrect(0, 0, 300, 24, 12, 'fill="url(#%s)"' % g1) +
          rrect(1, 1, 298, 22, 11, 'fill="none" stroke="#C8C8C8" stroke-width="1.5"'))
    g2 = uid('bf')
    write(S + 'bar_fill.svg', 300, 24, defs(lingrad(g2, [(0, '#FFFFFF'), (0.55, '#F4F4F4'), (1, '#D6D6D6')])) +
          rrect(2, 2, 296, 20, 10, 'fill="url(#%s)"' % g2) +
          rrect(12, 5, 276, 4, 2, 'fill="#FFFFFF"'))
    write(S + 'bar_bg_dark.svg', 300, 24, rrect(0, 0, 300, 24, 12, 'fill="#000000" fill-opacity="0.28"') +
          rrect(1, 1, 298, 22, 11, 'fill="none" stroke="#000000" stroke-opacity="0.2" stroke-width="1.5"'))

    # ---------------------------------------------------------------- new best ribbon (white, tinted palette 1)
    rib = ('<path d="M4,30 H52 V74 H4 L18,52 Z" fill="#BDBDBD"/><path d="M276,30 H228 V74 H276 L262,52 Z" fill="#BDBDBD"/>'
           '<path d="M38,64 L52,74 V64 Z M242,64 L228,74 V64 Z" fill="#8E8E8E"/>'
           '<path d="M38,14 Q140,2 242,14 V64 Q140,52 38,64 Z" fill="#FFFFFF"/>'
           '<path d="M46,20 Q140,9 234,20" fill="none" stroke="#E4E4E4" stroke-width="2.5"/>'
           '<path d="M46,57 Q140,46 234,57" fill="none" stroke="#E4E4E4" stroke-width="2.5"/>')
    write(S + 'ribbon_new_best.svg', 280, 84, rib)
    write(S + 'ribbon_new_best_star.svg', 280, 84, rib +
          '<path d="%s" fill="#BDBDBD"/>' % rounded_star_path(140, 36, 15, 6.5, 5, -90, 0.1) +
          '<path d="%s" fill="#D4D4D4"/>' % four_star_path(106, 38, 7, 4) + '<path d="%s" fill="#D4D4D4"/>' % four_star_path(174, 38, 7, 4))

    # ---------------------------------------------------------------- 2048 counter (untinted, colour)
    def tile2048(x, y, s):
        gg = uid('t2')
        return ('<g transform="translate(%s %s) scale(%s)">' % (x, y, s) +
                defs(lingrad(gg, [(0, '#FFE27A'), (0.55, '#F9B820'), (1, '#E08A00')], 0, 0, 1, 1)) +
                rrect(0, 4, 64, 60, 14, 'fill="#B86A00"') + rrect(0, 0, 64, 60, 14, 'fill="url(#%s)"' % gg) +
                rrect(4, 4, 56, 22, 10, 'fill="#FFFFFF" fill-opacity="0.28"') +
                '<text x="32" y="38.5" font-family="DejaVu Sans" font-weight="bold" font-size="17" text-anchor="middle" fill="#4A2A00">2048</text></g>')
    write(S + 'icon_2048.svg', 64, 64, tile2048(0, 0, 1))
    write(S + 'counter_2048_bg.svg', 170, 64, rrect(20, 10, 146, 46, 23, 'fill="#000000" fill-opacity="0.55"') +
          rrect(20, 10, 146, 46, 23, 'fill="none" stroke="#FFFFFF" stroke-opacity="0.35" stroke-width="2"') + tile2048(2, 2, 0.94))

    # ---------------------------------------------------------------- discard area (tinted)
    write(S + 'discard_board.svg', 180, 200,
          rrect(3, 3, 174, 194, 24, 'fill="#FFFFFF" fill-opacity="0.14"') +
          rrect(3, 3, 174, 194, 24, 'fill="none" stroke="#FFFFFF" stroke-width="5"') +
          rrect(13, 13, 154, 174, 16, 'fill="none" stroke="#FFFFFF" stroke-opacity="0.45" stroke-width="2" stroke-dasharray="9 7"'))
    write(S + 'discard_board_solid.svg', 180, 200, lip_rrect(0, 0, 180, 200, 24, 7))
    write(S + 'discard_slot.svg', 44, 44, circle(22, 22, 18, 'fill="#FFFFFF" fill-opacity="0.15" stroke="#FFFFFF" stroke-width="4"'))
    write(S + 'discard_used.svg', 44, 44, masked(circle(22, 22, 21, 'fill="#FFFFFF"'),
                                                '<path d="M14,14 L30,30 M30,14 L14,30" stroke="#000000" stroke-width="5.5" stroke-linecap="round"/>', 44, 44))
    write(S + 'discard_highlight.svg', 200, 220, glow_frame(200, 220, 9, 26, 5, 4, 0.14))
    write(S + 'danger_line.svg', 170, 6, ''.join(rrect(2 + i * 24, 0, 14, 6, 3, 'fill="#FFFFFF"') for i in range(7)))

    # ---------------------------------------------------------------- boards
    write(S + 'title_bar.svg', 750, 140,
          '<path d="M0,0 H750 V104 Q750,140 714,140 H36 Q0,140 0,104 Z" fill="#D0D0D0"/>'
          '<path d="M0,0 H750 V98 Q750,134 714,134 H36 Q0,134 0,98 Z" fill="#FFFFFF"/>')
    write(S + 'dialog_board.svg', 600, 700, lip_rrect(0, 0, 600, 700, 44, 12, 255, 246, 200) +
          rrect(16, 16, 568, 656, 30, 'fill="none" stroke="#E9E9E9" stroke-width="3"'))
    write(S + 'dialog_board_9s.svg', 120, 120, lip_rrect(0, 0, 120, 120, 40, 8, 255, 250, 200))
    write(S + 'dialog_dim.svg', 32, 32, '<rect width="32" height="32" fill="#000000" fill-opacity="0.62"/>')
    write(S + 'panel_soft_9s.svg', 120, 120, rrect(2, 2, 116, 116, 38, 'fill="#FFFFFF" fill-opacity="0.14" stroke="#FFFFFF" stroke-opacity="0.55" stroke-width="3"'))
    write(S + 'skin_content_board.svg', 690, 1000, rrect(3, 3, 684, 994, 44, 'fill="#FFFFFF" fill-opacity="0.10" stroke="#FFFFFF" stroke-opacity="0.5" stroke-width="4"'))
    tb = ('<path d="M8,30 H70 V86 H8 L26,58 Z" fill="#BDBDBD"/><path d="M412,30 H350 V86 H412 L394,58 Z" fill="#BDBDBD"/>'
          '<path d="M52,76 L70,86 V76 Z M368,76 L350,86 V76 Z" fill="#8E8E8E"/>'
          + rrect(52, 8, 316, 68, 18, 'fill="#FFFFFF"') +
          rrect(62, 16, 296, 52, 12, 'fill="none" stroke="#E4E4E4" stroke-width="2.5"'))
    write(S + 'title_board.svg', 420, 96, tb)
    write(S + 'skin_cell_board.svg', 200, 260, rrect(3, 3, 194, 254, 22, 'fill="#FFFFFF" fill-opacity="0.16" stroke="#FFFFFF" stroke-width="4"'))
    write(S + 'skin_cell_board_solid.svg', 200, 260, lip_rrect(0, 0, 200, 260, 24, 7))
    write(S + 'skin_cell_frame.svg', 216, 276, glow_frame(216, 276, 8, 26, 6, 4))
    lb = (rrect(0, 0, 180, 240, 22, 'fill="#000000" fill-opacity="0.22"') +
          '<g fill="none" stroke="#FFFFFF" stroke-opacity="0.28" stroke-width="3">' +
          '<g transform="rotate(-12 90 150)">' + rrect(44, 62, 92, 124, 12) + '</g>' +
          '<g transform="rotate(10 90 150)">' + rrect(44, 62, 92, 124, 12) + '</g>' + '</g>')
    write(S + 'skin_locked_back.svg', 180, 240, lb)

    # ---------------------------------------------------------------- guide hand
    hand = ('M42,80 V21 A11,11 0 0 1 64,21 V60 C65,51 82,50 83,61 C86,54 100,56 99,68 C103,63 112,68 110,80 '
            'L108,104 C106,118 100,126 92,132 V138 H46 V132 C38,124 28,112 18,98 C12,90 18,80 28,86 L42,98 Z')
    write(S + 'guide_hand.svg', 120, 150,
          shadowed('<path d="%s" fill="#FFFFFF" stroke="#FFFFFF" stroke-width="8" stroke-linejoin="round"/>' % hand, 4, 0.18) +
          '<path d="%s" fill="#FFFFFF" stroke="#8A8F99" stroke-width="4" stroke-linejoin="round"/>' % hand +
          '<path d="M64,60 V76 M83,61 V78 M99,68 V82" stroke="#B5B9C0" stroke-width="3" stroke-linecap="round"/>'
          '<path d="M46,18 Q53,12 60,18" fill="none" stroke="#D5D8DD" stroke-width="3" stroke-linecap="round"/>' +
          rrect(42, 134, 54, 14, 5, 'fill="#FFFFFF" stroke="#8A8F99" stroke-width="4"'))
    write(S + 'arrow_small.svg', 48, 48, shadowed('<path d="M8,24 H34 M22,10 L37,24 L22,38" fill="none" stroke="#FFFFFF" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>', 2, 0.16))
    write(S + 'arrow_down.svg', 48, 48, shadowed('<path d="M24,6 V32 M10,20 L24,35 L38,20" fill="none" stroke="#FFFFFF" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>', 2, 0.16))

    # ---------------------------------------------------------------- video / coin / count badges
    def film(fill, hole, tri):
        o = rrect(8, 16, 64, 48, 10, 'fill="%s"' % fill)
        for i in range(5):
            o += rrect(14 + i * 12, 20, 6, 5, 1.5, 'fill="%s"' % hole) + rrect(14 + i * 12, 55, 6, 5, 1.5, 'fill="%s"' % hole)
        o += '<path d="M34,30 L50,40 L34,50 Z" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (tri, tri)
        return o
    gv = uid('vd')
    write(S + 'icon_video.svg', 80, 80, defs(lingrad(gv, [(0, '#FF9A3D'), (1, '#F2543D')])) +
          rrect(8, 19, 64, 48, 10, 'fill="#B8372A"') + film('url(#%s)' % gv, '#FFFFFF" fill-opacity="0.85', '#FFFFFF'))
    write(S + 'icon_video_white.svg', 80, 80, masked(film('#FFFFFF', '#000000', '#000000'), '', 80, 80))
    gc = uid('cn')
    write(S + 'badge_plus.svg', 60, 60, defs(lingrad(gc, [(0, '#FFE27A'), (0.6, '#F9B820'), (1, '#E08A00')])) +
          circle(30, 33, 26, 'fill="#B86A00"') + circle(30, 30, 26, 'fill="url(#%s)"' % gc) +
          circle(30, 30, 20, 'fill="none" stroke="#FFFFFF" stroke-opacity="0.45" stroke-width="2"') +
          '<path d="M30,19 V41 M19,30 H41" stroke="#FFFFFF" stroke-width="6.5" stroke-linecap="round"/>')
    write(S + 'badge_plus_white.svg', 60, 60, masked(circle(30, 30, 27, 'fill="#FFFFFF"'),
                                                   '<path d="M30,18 V42 M18,30 H42" stroke="#000000" stroke-width="7" stroke-linecap="round"/>', 60, 60))
    write(S + 'badge_count.svg', 44, 44, circle(22, 24, 20, 'fill="#C4C4C4"') + circle(22, 22, 20, 'fill="#FFFFFF"'))
    write(S + 'badge_count_red.svg', 44, 44, circle(22, 24, 20, 'fill="#B3202E"') + circle(22, 22, 20, 'fill="#F23B4C"') +
          circle(22, 22, 20, 'fill="none" stroke="#FFFFFF" stroke-width="3"'))

    # ---------------------------------------------------------------- effects
    gs = uid('sp')
    write('effect/particle_spark.svg', 32, 32, defs(radgrad(gs, [(0, '#FFFFFF', 1), (0.25, '#FFFFFF', 0.85), (0.6, '#FFFFFF', 0.25), (1, '#FFFFFF', 0)])) +
          circle(16, 16, 16, 'fill="url(#%s)"' % gs))
    gs2 = uid('st')
    write('effect/particle_star.svg', 32, 32, defs(radgrad(gs2, [(0, '#FFFFFF', 0.6), (1, '#FFFFFF', 0)])) +
          circle(16, 16, 9, 'fill="url(#%s)"' % gs2) + '<path d="%s" fill="#FFFFFF"/>' % four_star_path(16, 16, 15, 8))

    # ---------------------------------------------------------------- more-games strip (colour)
    gm, gd = uid('mg'), uid('md')
    mg = (defs(lingrad(gm, [(0, '#8F5BFF'), (0.55, '#C04BE8'), (1, '#FF5FA2')]), gold_grad(gd)) +
          '<path d="M8,6 H112 V292 L60,262 L8,292 Z" fill="#5A2A8F"/>' +
          '<path d="M8,0 H112 V286 L60,256 L8,286 Z" fill="url(#%s)"/>' % gm +
          '<path d="M16,8 H104 V270 L60,245 L16,270 Z" fill="none" stroke="url(#%s)" stroke-width="3" stroke-linejoin="round"/>' % gd +
          rrect(0, 0, 120, 14, 7, 'fill="url(#%s)"' % gd) + rrect(4, 3, 112, 4, 2, 'fill="#FFFFFF" fill-opacity="0.5"'))
    for y in (30, 236):
        mg += '<path d="%s" fill="#FFE27A"/>' % four_star_path(60, y, 9, 5)
    for y in (52, 214):
        mg += circle(38, y, 2.5, 'fill="#FFE27A" fill-opacity="0.8"') + circle(82, y, 2.5, 'fill="#FFE27A" fill-opacity="0.8"')
    # The more-games layer stretches it to 600 x 1100: drawn on 120 x 300, rasterised at 4x.
    write('mg/mgPanShu.svg', 120, 300, mg, scale=4)
