#!/usr/bin/env bash
# A damaged saved game or settings file never stops the game: the menu's play button starts a
# new game on an empty board, says why in the log, and the next pause saves a sound board.
source "$(dirname "$0")/scenario_common.bash"

good="$(board_column 1 2)$(board_column 3)$(board_column)$(board_column 4 5 6)"
[ "$(tr -cd , <<<"$good" | wc -c)" = 44 ] || fail "the fixture board is not 44 entries"

cat > play.txt <<EOF
$(step_play)
$(step_pause)
EOF

# name | saved board | current card | next card | what the log says
cases=(
    "43 entries|${good%-1,}|2|3|43 entries instead of 44"
    "45 entries|${good}-1,|2|3|45 entries instead of 44"
    "a word|${good/0,3,/0,x,}|2|3|is not an integer"
    "kind 99|${good/0,3,/0,99,}|2|3|holds kind 99"
    "a card over a gap|${good/0,3,-1,/0,-1,3,}|2|3|stands above an empty slot"
    "no base card|${good/#0,/1,}|2|3|has no base card"
    "current card 0|$good|0|3|current card 0"
    "next card 17|$good|2|17|next card 17"
)
n=0
for case in "${cases[@]}"; do
    IFS='|' read -r name cards current next says <<<"$case"
    n=$((n + 1))
    data="$work/data-$n"
    store "$data" _KA_STATUS 1 KA_GAME_CARDS "'$cards'" KA_GAME_CURRENT_CARD "$current" KA_GAME_NEXT_CARD "$next"
    play "$data" play.txt
    grep -q "saved board is damaged.*$says" "$data.log" || fail "$name: the log lacks '$says': $(cat "$data.log")"
    expect "$data" KA_FOR_POP 1 "$name: a new game started"
    check_board_shape "$data"
    [ "$(cards_in "$data")" = "0: 1: 2: 3:" ] || fail "$name: the new game's board is $(cards_in "$data")"
    [[ "$(value "$data" KA_GAME_CURRENT_CARD)" =~ ^[1-5]$ ]] || fail "$name: the new current card is not dealt"
done

# The sound fixture itself resumes: the cases above fail for their damage alone.
data="$work/data-good"
store "$data" _KA_STATUS 1 KA_GAME_CARDS "'$good'" KA_GAME_CURRENT_CARD 2 KA_GAME_NEXT_CARD 3
play "$data" play.txt
[ "$(cards_in "$data")" = "0:1,2 1:3 2: 3:4,5,6" ] || fail "the sound board resumed as $(cards_in "$data")"
expect "$data" KA_FOR_POP "" "resuming the sound board"

# A settings file that is no database is moved aside and play starts from a fresh profile.
data="$work/data-garbage"
mkdir -p "$data"
head -c 4096 /dev/urandom > "$data/settings.db"
cp "$data/settings.db" garbage.db
play "$data" play.txt
cmp -s garbage.db "$data/settings.db.damaged" || fail "the damaged settings file was not kept aside"
grep -q "damaged or foreign" "$data.log" || fail "the log does not mention the damaged settings file"
expect "$data" _KA_STATUS 1 "a fresh profile's first game"
expect "$data" KA_FOR_POP 1 "a fresh profile's first game"
check_board_shape "$data"
echo "ok"
