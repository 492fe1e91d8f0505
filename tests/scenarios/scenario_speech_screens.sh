#!/usr/bin/env bash
# Every screen and dialog says its name and what it shows as it opens, in English, Portuguese and
# Spanish: a scripted game with the keyboard (the menu, the first-game guide, the pause screen,
# statistics, settings, the help and its next page, the exit question, then play to the end:
# the level's unlock, the result screen and the deck that the fifth game unlocks), and the
# daily deal from the menu. No service listens; the test-only transcript keeps every sentence
# said.
source "$(dirname "$0")/scenario_common.bash"

{
    printf '%s\n' "wait 1.2" "key return" "wait 1" "key return" "wait 0.5"
    printf '%s\n' "key p" "wait 0.4" "tap-node btnStats" "wait 0.4" "key escape" "wait 0.3"
    printf '%s\n' "tap-node btnSettings" "wait 0.4" "key escape" "wait 0.3" "key escape" "wait 0.3"
    printf '%s\n' "tap-node imgLogo" "wait 0.4" "tap-node btnHelpNext" "wait 0.3" "key escape" "wait 0.3"
    printf '%s\n' "key escape" "wait 0.3" "key escape" "wait 0.3"
    # The menu was left with a key, so the column cursor stands on column 1 already: Left takes
    # it to the discard stop, and each Right below goes on from there.
    printf '%s\n' "key left"
    for _ in $(seq 160); do printf '%s\n' "key right" "key return" "wait 0.5"; done
    printf '%s\n' "wait 4"
} > screens.txt
printf '%s\n' "wait 1.2" "tap-node btnDaily" "wait 1" > daily.txt

# LANGUAGE DAILY, then the patterns that sentences said must match, in the order said; DAILY:
# what the daily deal's start says.
check() {
    local language=$1 daily=$2 data="$work/$1"
    shift 2
    # The fifth game unlocks the "Play 5 games" deck; only the first two are owned.
    store "$data" _KA_PLAYTIME 4 KA_OWEN_THEMES "'1,1,0,0,0,0,0,0,0,0'"
    heard "$data" screens.txt --language "$language"
    said_in_order "$data.said" "$@"
    heard "$data-daily" daily.txt --language "$language"
    said_in_order "$data-daily.said" "$daily"
}

check en "^Daily deal\. In hand " "^Menu$" "^Game\. In hand " "^1\. Drag the card onto one of the four columns\. 2\. " \
    "^Paused, your game is saved\. Score 0, best 0$" "^Statistics\. Games played 0\. Best score 0\. " \
    "^Settings$" "^1 / 4\b" "^2 / 4\. Placing\. Drag the card in your hand" "^Leave the game\?$" \
    "^Level 2\. You unlocked undo cards!" "^Game over, score [0-9,]+$" \
    "^New deck: Mandala\. Play 5 games: 5 / 5$" "^Game over\. Score [0-9,]+, best [0-9,]+, level 2\. New best!$"
check pt "^Desafio diário\. Na mão " "^Menu$" "^Jogo\. Na mão " "^1\. Arraste a carta" "^Pausa, o jogo está guardado\. Pontuação 0, recorde 0$" \
    "^Estatísticas\. " "^Ajustes$" "^2 / 4\. " "^Sair do jogo\?$" "^Nível 2\. " "^Fim de jogo, pontuação [0-9.]+$" \
    "^Novo baralho: Mandala\. " "^Fim de jogo\. Pontuação [0-9.]+, recorde [0-9.]+, nível 2\. "
check es "^Reto diario\. En la mano " "^Menú$" "^Partida\. " "^1\. " "^Pausa, tu partida está guardada\. Puntuación 0, récord 0$" \
    "^Estadísticas\. " "^Ajustes$" "^2 / 4\. " "^¿Salir del juego\?$" "^Nivel 2\. " "^Fin de la partida, puntuación [0-9.]+$" \
    "^Nueva baraja: Mandala\. " "^Fin de la partida\. Puntuación [0-9.]+, récord [0-9.]+, nivel 2\. "
echo "ok"
