#!/usr/bin/env python3
"""Writes art/CATALOG.md from the SVG headers and the descriptions below (python3 art/tools/catalog.py)."""
import os, re, sys
ART = os.path.abspath(os.path.join(os.path.dirname(__file__), '..'))
V = [2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048]
D = {}
def d(name, tint, purpose):
    D[name] = (tint, purpose)
# ---- cards
d('card/card_body', 'TINTED (colour family: palette 13+k; bombs: palette 17)', 'Colour-family card body: white rounded tile (r 18), grey bottom lip; the code draws the white number on top. Also the bomb body of themes 0,1,3,4,5,7,9.')
d('card/bearCardBg', 'TINTED (palette 13+k, 24 for kinds 12/14)', '"R" family body (themes 4, 9): white rounded tile with embossed paws and a bear head in light greys; centre band kept quiet for the white number.')
d('card/play card here placement', 'TINTED (palette 13)', 'Base card (kind 0) body: white dashed rounded outline, faint fill and down-arrow. Same 150 x 200 footprint as a card.')
d('card/card drop glow', 'TINTED (palette 10)', 'Base card highlight ("imgBoard" picture for kind 0): soft white glow frame with faint fill; centred on the card (10 px margin each side).')
d('card/card_board', 'TINTED (palette 12)', 'CardNode "imgBgBoard": backing board, white rounded rect (r 22) with a grey bottom lip; 6 px larger than the body on each side.')
d('card/card_highlight', 'TINTED (palette 11)', 'CardNode "imgBoard": hover highlight, white glow frame with transparent centre, 10 px margin around the body.')
d('card/2048_2018_wild', 'untinted (white)', 'Wild card of the colour family (themes 0,1,5,7): rainbow card with a big white sparkle; no number.')
d('card/wild_soft_techno', 'untinted (white)', 'Wild card of the "R" family (themes 4, 9): pastel circuit card with a glowing hexagon star.')
d('card/superMinimal_wildcard_full', 'untinted (white)', 'Wild card of theme 6: flat white card with a six-colour ring and a dark star.')
d('card/superMinimal_BodyCard', 'TINTED (palette 17)', 'Theme 6 bomb body: flat white rounded card with a thin grey inner line.')
d('card/superMinimal_bombcard', 'untinted', 'Theme 6 bomb overlay (centred on the body, number "16" raised above it): flat dark bomb with yellow spark.')
d('card/bomb_card', 'untinted', 'Bomb overlay for colour and "R" families: glossy black bomb with burning fuse; the white "16" sits on the sphere.')
d('card/iconTheme_manadala_bomb', 'untinted', 'Bomb overlay of mandala and floral themes: gold-trimmed bomb RING with a transparent centre, so the gold (mandala) or green (floral) "16" reads on the body.')
d('card/classicSolitaire_bomb', 'untinted', 'Classic bomb overlay (on white card_body): white bomb with black outline and red dashed inner ring; dark-grey "16" reads inside.')
d('card/brightFun_undocard', 'untinted', 'Undo overlay, colour family: translucent dark disc inside a dark translucent counter-clockwise arrow ring (dark so the body tint cannot wash it out); the number stays readable over it.')
d('card/iconTheme_manadala_undo', 'untinted', 'Undo overlay for mandala, classic and floral 2/4: gold counter-clockwise arrow ring with dark edging, open centre.')
d('card/iconTheme_floral_undo', 'untinted', 'Undo overlay for floral 8..64 and the "R" family: green leafy counter-clockwise arrow ring with white halo, open centre.')
for v in V:
    d('card/iconTheme_mandala_cardBody%d' % v, 'untinted (white)', 'Mandala (theme 2) body of %d: dark jewel-tone body, gold frame, gold half-rosettes top and bottom (richer as the value rises); darkened centre band for the gold number.' % v)
    d('card/iconTheme_floral_cardBody%d' % v, 'untinted (white)', 'Floral (theme 8) body of %d: cream body with flowers in the colour of %d (Part 3.3 table) in the corners%s; centre left clear.' % (v, v, '' if v < 32 else ', more sprigs/vines as the value rises'))
d('card/iconTheme_manadala', 'untinted (white)', 'Plain mandala body (kind 14 of mandala/classic; mandala bomb body): dark body, gold frame and corner fans, clear centre.')
d('card/iconTheme_manadala_wild', 'untinted (white)', 'Mandala wild card: full gold rosette with a rainbow petal ring; no number.')
d('card/iconTheme_floral', 'untinted (white)', 'Plain floral body (kind 14 and bomb body of theme 8): cream body with four small multicolour corner flowers.')
d('card/iconTheme_floral_wild', 'untinted (white)', 'Floral wild card: wreath of flowers in all value colours around a big pink flower; no number.')
for s in ('diamond', 'club', 'heart', 'spade'):
    d('card/classicSolitaire_%s' % s, 'untinted (white)', 'Classic (theme 3) %s card: white playing card, %s suit in the four corners and top/bottom, big faint suit watermark under the dark-grey number.' % (s, 'red' if s in ('diamond', 'heart') else 'black'))
d('card/classicSolitaire_wild', 'untinted (white)', 'Classic wild card: white card, red star medallion ringed by the four suits.')
# ---- decks
pal = {1: 'theme 0 (colour)', 2: 'theme 1 (colour, dark)', 3: 'theme 2 (mandala)', 4: 'theme 3 (classic, green felt)', 5: 'theme 4 ("R" bear)',
       6: 'theme 5 (colour, purple)', 7: 'theme 6 (super-minimal)', 8: 'theme 7 (colour, teal)', 9: 'theme 8 (floral)', 10: 'theme 9 ("R" bear, theme-0 palette)'}
for i in range(1, 11):
    d('ui/skin/skin%02d' % i, 'untinted', 'Deck picture of %s: rounded tile in palette 0 with three fanned cards in that theme\'s faces and palette colours, and dots of its button colours 2/3/4. Skins cell "imgCardBg", theme dialogs "imgTheme"/"imgCard".' % pal[i])
# ---- tutorials / illustrations
d('ui/Sprite/tutorial_card_bomb', 'untinted', '"imgCard" of the bomb tutorial / card-unlocked dialog: red bomb card in an explosion burst with flying cards. Transparent background.')
d('ui/Sprite/tutorial_card_undo', 'untinted', '"imgCard" of the undo tutorial: orange 8 with the undo badge, a blue back-arrow and its ghost place.')
d('ui/Sprite/tutorial_card_wild', 'untinted', '"imgCard" of the wild tutorial: rainbow wild card with an arrow onto an 8 (it takes that value).')
d('ui/Sprite/help_merge', 'untinted', 'Help page illustration: 4 + 4 -> 8. Slate arrows with white halo read on light and dark boards.')
d('ui/Sprite/help_2048', 'untinted', 'Help page illustration: a column reaching 2048 is cleared (-> empty base card).')
d('ui/Sprite/help_discard', 'untinted', 'Help page illustration: a card thrown to the discard area, two discard slots (one used).')
d('ui/Sprite/logo_2048', 'untinted', 'Menu title logo: four tilted tiles "2" "0" "4" "8" with sparkles.')
d('ui/Sprite/levelup_burst', 'untinted', 'Level-up dialog decoration: gold star on white light rays (rays are translucent white, fine on any board).')
# ---- UI kit
d('ui/Sprite/icon_sfx_on', 'TINTED (palette 1) / white', '"imgSound" when sound is on: speaker with waves.')
d('ui/Sprite/icon_sfx_off', 'TINTED (palette 1) / white', '"imgSound" when sound is off: speaker with a cross.')
d('ui/Sprite/btn_big_bg', 'TINTED (palette 2/3/4)', 'Big rounded button background ("mImgPlayBg", "mImgSkinBg", "mImgRestartBg" on menu/pause; theme-unlocked play button). 10 px bottom lip.')
d('ui/Sprite/btn_round_bg', 'TINTED (palette 7/8/2...)', 'Round button background: "imgUndoBg" (7), "imgLogoBg" (8), round menu buttons. Face circle r 56 centred (60, 57) + lip.')
d('ui/Sprite/btn_pill_bg', 'TINTED', 'Smaller pill button background (dialog buttons).')
for n, p in (('play', 'play triangle (play button)'), ('skins', 'two cards with a heart (decks/skins button)'), ('restart', 'circular arrow (restart)'),
             ('star', 'star (rate button on the menu)'), ('pause', 'pause bars ("mImgPause", tinted palette 1)'), ('help', '"?" ("imgLogo" on "imgLogoBg")'),
             ('undo', 'hooked back arrow ("imgUndo" on "imgUndoBg")'), ('close', 'X (close)')):
    d('ui/Sprite/icon_%s' % n, 'white (tint optional)', 'Icon, white with soft drop shadow: %s.' % p)
d('ui/Sprite/icon_close_small', 'white', '"imgClose": small white X for the close button (on close_bg).')
d('ui/Sprite/icon_close_dark', 'untinted', 'Dark X, for use on close_bg_white.')
d('ui/Sprite/icon_crown', 'TINTED (palette 1) / white', '"imgHightScore": top-score crown.')
d('ui/Sprite/icon_trophy', 'TINTED / white', 'Alternative top-score trophy icon.')
d('ui/Sprite/close_ring', 'TINTED (palette 0)', '"imgCloseRing": solid white disc 90 x 90 behind the close button (ring colour = dialog colour).')
d('ui/Sprite/close_bg', 'untinted (red)', '"imgCloseBg": red glossy disc 74 x 74 centred in the ring; put icon_close_small on it.')
d('ui/Sprite/close_bg_white', 'untinted / tintable', 'White variant of the close disc (use icon_close_dark on it).')
d('ui/Sprite/lock_closed', 'TINTED (palette 1)', '"imgLock": closed padlock, white with grey outline and keyhole so it stays visible on a same-colour board.')
d('ui/Sprite/lock_open', 'TINTED (palette 1)', '"imgUnLock": open padlock (same body as lock_closed, shackle raised).')
d('ui/Sprite/badge_level', 'TINTED (level colour)', '"imgLvNowBg"/"imgLvNextBg": shield level badge with grey lip; the level number is a label on top.')
d('ui/Sprite/badge_level_star', 'TINTED (level colour)', 'Star-shaped alternative level badge.')
d('ui/Sprite/bar_bg', 'TINTED (palette 5)', '"mImgBarBg": experience bar background, capsule r 12, inner shadow. 9-slice: 12 px caps (insets 12,0,12,0).')
d('ui/Sprite/bar_fill', 'TINTED (level colour / palette 1)', '"lbExp", "lbUnlock", "imgLvProgress": bar fill, capsule with 2 px inset so it sits inside bar_bg. 9-slice caps 12 px.')
d('ui/Sprite/bar_bg_dark', 'untinted', '"imgBarBg" (untinted bar backgrounds): translucent black capsule.')
d('ui/Sprite/ribbon_new_best', 'TINTED (palette 1)', '"imgNewHight": new-best ribbon banner with folded grey tails (no text).')
d('ui/Sprite/ribbon_new_best_star', 'TINTED (palette 1)', 'Same ribbon with a grey star emblem (use when no label is put on it).')
d('ui/Sprite/icon_2048', 'untinted', 'Gold "2048" tile icon.')
d('ui/Sprite/counter_2048_bg', 'untinted', '"imgMergedNumBg": 2048 counter, gold tile at the left + translucent pill for "txtMergedNum" ("x%d", put the label at x 95..160).')
d('ui/Sprite/discard_board', 'TINTED (palette 1)', '"imgBgBoard" of "panDrop": discard area, white outline + dashed inner line + 14 % fill (an outline, so "txtDrop" in palette 1 stays readable).')
d('ui/Sprite/discard_board_solid', 'TINTED', 'Solid variant of the discard board (white, lip).')
d('ui/Sprite/discard_slot', 'TINTED (palette 1)', '"imgX0", "imgX1": one discard slot, white ring.')
d('ui/Sprite/discard_used', 'TINTED (palette 9)', '"imgHalfUsed0/1": used-discard mark, white disc with an X cut out; place over the slot.')
d('ui/Sprite/discard_highlight', 'TINTED (palette 9)', '"imgDropBoard": glow frame shown while a card hovers over the discard area (10 px margin around discard_board).')
d('ui/Sprite/danger_line', 'TINTED (palette 6)', '"imgDangerLine_%d": dashed line piece, 7 white rounded dashes.')
d('ui/Sprite/title_bar', 'tint/opacity as wished', 'Play-screen title bar board: white, bottom corners rounded (r 36), grey lip.')
d('ui/Sprite/dialog_board', 'TINTED (palette 0)', '"imgDialogBoard": dialog board, white rounded (r 44), grey lip, faint inner line.')
d('ui/Sprite/dialog_board_9s', 'TINTED (palette 0)', '9-slice dialog board: 40 px corners (insets 40,40,40,40).')
d('ui/Sprite/dialog_dim', 'untinted', '"imgDialogBg"/"mPanBg" of overlays: 62 % black, stretch to full screen.')
d('ui/Sprite/panel_soft_9s', 'TINTED (palette 1)', '9-slice soft panel (14 % white fill + 55 % white outline, 38 px corners) for boards tinted with the text colour ("imgContentBoard", "imgDialogBg" of the skin description).')
d('ui/Sprite/skin_content_board', 'TINTED (palette 1)', '"imgContentBoard" of the skins screen, pre-sized soft panel.')
d('ui/Sprite/title_board', 'TINTED (palette 0)', '"imgTitleBoard" of the card tutorial: ribbon title plate with grey folded tails.')
d('ui/Sprite/skin_cell_board', 'TINTED (palette 1)', 'Skins cell "imgBgBoard": outline board with 16 % fill (the deck picture 180 x 240 sits centred, 10 px margin; the lock shows clearly on it).')
d('ui/Sprite/skin_cell_board_solid', 'TINTED', 'Solid skins cell board variant.')
d('ui/Sprite/skin_cell_frame', 'TINTED (palette 11)', 'Skins cell "imgBoard": current-theme selection glow frame (8 px margin around skin_cell_board).')
d('ui/Sprite/skin_locked_back', 'untinted', 'Placeholder under "imgLock" for locked cells: translucent dark tile with two card outlines.')
d('ui/Sprite/guide_hand', 'untinted (white, grey outline)', 'Pointing hand for the guide, fingertip at (53, 12).')
d('ui/Sprite/arrow_small', 'white', 'Small arrow pointing right (rotate as needed).')
d('ui/Sprite/arrow_down', 'white', 'Small arrow pointing down.')
d('ui/Sprite/icon_video', 'untinted (orange)', '"dropVideo1/2", "imgFree": video-ad icon, film frame with play triangle.')
d('ui/Sprite/icon_video_white', 'white', 'White video-ad icon (cut-out play triangle and sprockets) for tinting.')
d('ui/Sprite/badge_plus', 'untinted (gold)', 'Gold coin with a white plus (reward / more badge).')
d('ui/Sprite/badge_plus_white', 'white', 'White disc with a cut-out plus, for tinting.')
d('ui/Sprite/badge_count', 'TINTED', 'Small white disc with lip behind a count label ("txtUndoNum").')
d('ui/Sprite/badge_count_red', 'untinted', 'Red notification disc with white ring behind a count label.')
d('effect/particle_spark', 'white (particle colour)', 'Particle texture: soft radial dot.')
d('effect/particle_star', 'white (particle colour)', 'Particle texture: four-point star with soft glow.')
d('mg/mgPanShu', 'untinted', '"mImgBg" of the more-games layer: purple-pink portrait ribbon strip with gold trim and swallowtail end, drawn on a 120 x 300 grid and rasterised at 4x (content area x 16..104, y 16..240 of the grid).')

rows = []
for root, _, files in os.walk(ART):
    if '/tools' in root:
        continue
    for fn in files:
        if fn.endswith('.svg'):
            rel = os.path.relpath(os.path.join(root, fn), ART)[:-4]
            head = open(os.path.join(root, fn)).read(300)
            w, h = re.search(r'width="(\d+)" height="(\d+)"', head).groups()
            rows.append((rel, w, h))
rows.sort()
missing = [r[0] for r in rows if r[0] not in D]
if missing:
    sys.exit('no description for: %s' % missing)
out = open(os.path.join(ART, 'CATALOG.md'), 'w')
out.write('''# Ka2048 picture catalogue

Every picture is an SVG under `art/`; the build rasterises `art/X/Y.svg` to `build/res/X/Y.png` at the SVG's own
size (1 px = 1 design unit). The engine finds pictures by bare file name through `res/`, `res/effect/`,
`res/ui/Sprite/`, `res/ui/skin/`, `res/card/`, so scene files name them as `card_body.png`, `btn_big_bg.png`,
`skin03.png`, ... (`mg/mgPanShu.png` keeps its folder).

**TINTED** pictures are drawn white with grey shading: the code (or the scene file) multiplies them with a
palette colour, so white shows the colour true and greys give its darker shade. **untinted** pictures carry
their own colours and must be shown with white colour.

## Card sizes (csb/CardNode.csb)

- Every card body, wild and bomb-body picture: **150 x 200** (corner radius 18). The number label ("txtNum",
  bold ~56 pt) sits at the body centre, anchor (0.5, 0.5); body centres are kept quiet for it.
- Overlays (bomb and undo pictures): **110 x 110**, added by the code at the body centre (no anchor change
  needed: the code centres the sprite).
- "imgBgBoard" = `card_board.png` **162 x 212** (6 px around the body), palette 12.
- "imgBoard" = `card_highlight.png` **170 x 220** (10 px around the body), palette 11; the base card swaps it for
  `card drop glow.png` (170 x 220, palette 10).
- Put all four widgets at the same centre; z-order imgBgBoard < imgCardBg < txtNum, imgBoard on top or just
  under imgCardBg (its centre is transparent).
- Deck pictures `skin01..10.png`: **180 x 240**, centred in a 200 x 260 cell board.

## Pictures

| Path (under art/, .svg -> .png) | Size | Tint | Purpose |
|---|---|---|---|
''')
for rel, w, h in rows:
    t, p = D[rel]
    out.write('| `%s.png` | %s x %s | %s | %s |\n' % (rel, w, h, t, p))
out.write('''
## Regenerating

The SVGs are plain files and can be edited by hand. They were written by the small Python scripts in
`art/tools/` (`python3 art/tools/gen_all.py` rewrites every SVG, `python3 art/tools/catalog.py` this file);
the scripts are not part of the build.
''')
print(len(rows), 'rows')
