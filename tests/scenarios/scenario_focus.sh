#!/usr/bin/env bash
# A whole session with the keyboard's focus only, by ear: Tab shows the focus on the menu's
# Play and Return presses it; the first-game guide is closed by its focused close button; on
# the play screen Tab reaches the pause button, Return pauses and Return on the pause screen's
# focused Play resumes; Left and Right walk the column cursor and Return places; after a set
# number of moves the pause screen's focus walks to Menu and Return goes back to the menu.
# What the game says (--speech; KA_SPEECH_TRANSCRIPT keeps a copy of every sentence) names
# each focused button. No speech service is needed for the copy.
source "$(dirname "$0")/scenario_common.bash"

{
    printf '%s\n' "wait 1.2" "key tab" "key return" "wait 1" "key tab" "key return" "wait 0.5"
    printf '%s\n' "key tab" "key return" "wait 0.3" "key return" "wait 0.3"
    for _ in $(seq 30); do printf '%s\n' "key right" "key return" "wait 0.5"; done
    printf '%s\n' "wait 2" "key p" "wait 0.3"
    for _ in $(seq 5); do printf '%s\n' "key tab"; done
    printf '%s\n' "key return" "wait 1" "screenshot menu.png"
} > focus.txt
KA_SPEECH_TRANSCRIPT="$work/said.txt" SPEECHD_CMD=/bin/false SPEECHD_ADDRESS="unix_socket:$work/none" \
    "$KA2048" --headless --data-dir "$work/data" --seed 7 --script focus.txt --log "$work/data.log" --speech \
    >/dev/null 2>&1 || fail "the run exited $?: $(tail -n 20 "$work/data.log")"
grep -q "Runtime: unknown key" "$work/data.log" && fail "a key was not known"

# The sentences in the order a player hears them (each pattern after the one before).
rest=$(cat said.txt)
for said in "^Menu$" "^Play, button$" "^Game\. In hand " "^Close, button$" "^Pause, button$" \
    "^Play, button$" "on column [1-4]; .*score [0-9,]*\. In hand " "^Column 2: " "^Menu, button$" "^Menu$"; do
    line=$(grep -nE "$said" <<<"$rest" | head -n 1 | cut -d: -f1)
    [ -n "$line" ] || fail "after the lines before, the game never said /$said/; it said: $(head -c 3000 said.txt)"
    rest=$(tail -n +"$((line + 1))" <<<"$rest")
done
[ "$(value "$work/data" KA_FOR_POP)" = 1 ] || fail "one game should have begun"
[ "$(value "$work/data" KA_TOTAL_SCORE)" -gt 0 ] || fail "the cursor's moves scored nothing"
echo "ok"
