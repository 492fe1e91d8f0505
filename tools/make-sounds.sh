#!/usr/bin/env bash
# Makes the game's twelve sound effects in res/sound with sox (Debian: sox, libsox-fmt-mp3).
# The results are committed; run this again only to change a sound. -R keeps the noise
# the same on every run, so the files come out identical.
set -euo pipefail
cd "$(dirname "$0")/.."

OUT=res/sound
RATE=22050
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$OUT"

SOX=(sox -R -q)
FMT=(-r "$RATE" -c 1 -b 16)

# tone NAME SECONDS START WAVE FREQ [EFFECTS…]: one voice starting START seconds in.
tone() {
    local name=$1 length=$2 start=$3 wave=$4 freq=$5
    shift 5
    "${SOX[@]}" -n "${FMT[@]}" "$WORK/$name.wav" synth "$length" "$wave" "$freq" "$@" pad "$start" 0
}

# mix OUT VOICES…: the voices played together, normalised to LEVEL dBFS (default -1).
mix() {
    local out=$1
    shift
    if [ $# -eq 1 ]; then
        "${SOX[@]}" "$WORK/$1.wav" "${FMT[@]}" "$out" norm "${LEVEL:--1}"
    else
        local files=()
        for v in "$@"; do files+=("$WORK/$v.wav"); done
        "${SOX[@]}" -m "${files[@]}" "${FMT[@]}" "$out" norm "${LEVEL:--1}"
    fi
}

# A short dry click for every button: a high blip over a tick of noise.
tone click_tone 0.035 0 sine 1800 fade q 0.002 0.035 0.03
tone click_noise 0.015 0 whitenoise 0 gain -6 highpass 2500 fade q 0.001 0.015 0.012 vol 0.4
mix "$WORK/button.wav" click_tone click_noise
"${SOX[@]}" "$WORK/button.wav" -C 96 "$OUT/button.mp3"

# A column reaches 2048: a bright plucked arpeggio that ends on a held chord.
tone s1 0.5 0.00 pluck 1046.5 fade q 0.005 0.5 0.4
tone s2 0.5 0.10 pluck 1318.5 fade q 0.005 0.5 0.4
tone s3 0.5 0.20 pluck 1568.0 fade q 0.005 0.5 0.4
tone s4 1.0 0.30 pluck 2093.0 fade q 0.005 1.0 0.8
tone s5 1.0 0.30 sine 1046.5 fade q 0.01 1.0 0.9 vol 0.3
mix "$OUT/2048Success2.wav" s1 s2 s3 s4 s5

# A tutorial or a theme is unlocked: a two-note bell.
tone a1 0.6 0.00 sine 987.8 fade q 0.003 0.6 0.55
tone a2 0.8 0.14 sine 1318.5 fade q 0.003 0.8 0.75
tone a3 0.8 0.14 sine 2637.0 fade q 0.003 0.4 0.38 vol 0.25
mix "$OUT/Achievement03.wav" a1 a2 a3

# A bomb goes off: a low thump under a rumble of brown noise that dies away.
tone b1 1.1 0 brownnoise 0 gain -6 lowpass 900 fade q 0.005 1.1 1.0
tone b2 0.4 0 sine 90-35 fade q 0.003 0.4 0.35
tone b3 0.08 0 whitenoise 0 gain -6 lowpass 3000 fade q 0.001 0.08 0.07 vol 0.6
mix "$OUT/BombCardExplosion.wav" b1 b2 b3

# A celebration: a rising fanfare with sparkles on top.
tone c1 0.3 0.00 square 523.3 gain -6 lowpass 2500 fade q 0.01 0.3 0.2 vol 0.5
tone c2 0.3 0.18 square 659.3 gain -6 lowpass 2500 fade q 0.01 0.3 0.2 vol 0.5
tone c3 0.3 0.36 square 784.0 gain -6 lowpass 2500 fade q 0.01 0.3 0.2 vol 0.5
tone c4 0.9 0.54 square 1046.5 gain -6 lowpass 2500 fade q 0.01 0.9 0.7 vol 0.5
tone c5 0.9 0.54 pluck 3136.0 fade q 0.002 0.9 0.8 vol 0.6
tone c6 0.6 0.80 pluck 4186.0 fade q 0.002 0.6 0.5 vol 0.5
mix "$OUT/Celebration 2.wav" c1 c2 c3 c4 c5 c6

# A card thrown away: a breath of pink noise that swells and fades.
tone d1 0.45 0 pinknoise 0 gain -6 highpass 500 lowpass 3500 fade h 0.18 0.45 0.27
mix "$OUT/DiscardWoosh.wav" d1

# The game is over: three soft falling notes.
tone g1 0.5 0.00 sine 784.0 fade h 0.02 0.5 0.4 vol 0.7
tone g2 0.5 0.35 sine 659.3 fade h 0.02 0.5 0.4 vol 0.7
tone g3 1.2 0.70 sine 523.3 fade h 0.02 1.2 1.0 vol 0.7
tone g4 1.2 0.70 sine 261.6 fade h 0.02 1.2 1.0 vol 0.4
LEVEL=-6 mix "$OUT/GameOver1.wav" g1 g2 g3 g4

# A level up: a rising sweep that lands on a major chord.
tone l1 0.3 0.00 sine 400-1200 fade q 0.01 0.3 0.05
tone l2 0.8 0.28 pluck 1046.5 fade q 0.003 0.8 0.7
tone l3 0.8 0.28 pluck 1318.5 fade q 0.003 0.8 0.7
tone l4 0.8 0.28 pluck 1568.0 fade q 0.003 0.8 0.7
mix "$OUT/LevelUp2.wav" l1 l2 l3 l4

# Two cards merge: a quick double pop.
tone m1 0.07 0.00 sine 600-900 fade q 0.003 0.07 0.05
tone m2 0.09 0.07 sine 900-1400 fade q 0.003 0.09 0.07
mix "$OUT/MergeCards4.wav" m1 m2

# The current card is picked up: a soft shimmer.
tone o1 0.25 0 sine 1760 tremolo 30 60 fade q 0.02 0.25 0.18 vol 0.6
tone o2 0.25 0 sine 2640 fade q 0.02 0.25 0.2 vol 0.2
LEVEL=-4 mix "$OUT/Outerglow3.wav" o1 o2

# A card lands on a column: a short wooden tick.
tone p1 0.12 0 triangle 520-380 fade q 0.002 0.12 0.1
tone p2 0.02 0 whitenoise 0 gain -6 bandpass 2000 1000h fade q 0.001 0.02 0.018 vol 0.3
mix "$OUT/Outerglow4.wav" p1 p2

# A wild card lands: a sweeping sparkle with an echo.
tone w1 0.5 0 sine 800-2400 fade q 0.01 0.5 0.3 echo 0.8 0.7 90 0.4
tone w2 0.5 0.1 pluck 2349.3 fade q 0.002 0.5 0.45 vol 0.5
mix "$OUT/WildCardMerge.wav" w1 w2

ls -l "$OUT"
