from cards import *

VALUES = [2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048]


def gen():
    c = 'card/'
    write(c + 'card_body.svg', 150, 200, colour_body())
    write(c + 'bearCardBg.svg', 150, 200, bear_body())
    write(c + 'play card here placement.svg', 150, 200, placement())
    write(c + 'card drop glow.svg', 170, 220, glow_frame(170, 220, 10, 20, 5, 4, 0.12))
    write(c + 'card_board.svg', 162, 212, card_board())
    write(c + 'card_number_plate.svg', 48, 48, number_plate())
    write(c + 'card_back.svg', 150, 200, card_back())
    write(c + 'card_highlight.svg', 170, 220, glow_frame(170, 220, 7, 22, 5, 3))
    write(c + '2048_2018_wild.svg', 150, 200, wild_2048())
    write(c + 'wild_soft_techno.svg', 150, 200, wild_soft_techno())
    write(c + 'superMinimal_wildcard_full.svg', 150, 200, superminimal_wild())
    write(c + 'superMinimal_BodyCard.svg', 150, 200, minimal_body())
    write(c + 'superMinimal_bombcard.svg', 110, 110, bomb_minimal())
    write(c + 'bomb_card.svg', 110, 110, bomb_glossy())
    write(c + 'iconTheme_manadala_bomb.svg', 110, 110, bomb_ring_mandala())
    write(c + 'classicSolitaire_bomb.svg', 110, 110, bomb_classic())
    write(c + 'brightFun_undocard.svg', 110, 110, undo_bright())
    write(c + 'iconTheme_manadala_undo.svg', 110, 110, undo_mandala())
    write(c + 'iconTheme_floral_undo.svg', 110, 110, undo_floral())
    for v in VALUES:
        write(c + 'iconTheme_mandala_cardBody%d.svg' % v, 150, 200, mandala_body(v))
        write(c + 'iconTheme_floral_cardBody%d.svg' % v, 150, 200, floral_body(v))
    write(c + 'iconTheme_manadala.svg', 150, 200, mandala_body(0, plain=True))
    write(c + 'iconTheme_manadala_wild.svg', 150, 200, mandala_body(2048, wild=True))
    write(c + 'iconTheme_floral.svg', 150, 200, floral_plain())
    write(c + 'iconTheme_floral_wild.svg', 150, 200, floral_wild())
    for s in ('diamond', 'club', 'heart', 'spade'):
        write(c + 'classicSolitaire_%s.svg' % s, 150, 200, classic_suit_card(s))
    write(c + 'classicSolitaire_wild.svg', 150, 200, classic_wild())
