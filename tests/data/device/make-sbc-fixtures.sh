#!/usr/bin/env bash
# Regenerates the SBC fixtures with tools nobody here wrote: sox makes the source audio, espeak-ng the speech,
# sbcenc (sbc-tools) encodes the mouse's frames and sbcdec decodes them as the reference.
# sbcenc reads .au files only (it writes nothing for a .wav); mono comes from the input's channel count.
# Frames: 16 kHz, mono, 8 subbands, 16 blocks, bitpool 12 -> 32 bytes, header 9c 31 (loudness) or 9c 33 (-S).
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

raw() { sox "$1" -t raw -e signed -b 16 -L "$2"; }

# 0.2 s of a 440 Hz tone at half scale.
sox -n -r 16000 -c 1 -e signed -b 16 "$work/tone.au" synth 0.2 sine 440 vol 0.5
# A spoken word.
espeak-ng -w "$work/hello.wav" "hello"
sox "$work/hello.wav" -r 16000 -c 1 -e signed -b 16 "$work/hello.au"
# A spoken phrase, for the tests that follow a dictation from the mouse to the pasted text.
espeak-ng -s 130 -w "$work/phrase.wav" "hello from the voice mouse"
sox "$work/phrase.wav" -r 16000 -c 1 -e signed -b 16 "$work/phrase.au"

for name in tone hello phrase; do
    raw "$work/$name.au" "$name.pcm"
    sbcenc -s 8 -B 16 -b 12 "$work/$name.au" > "$name.sbc"
    sbcdec -f "$work/${name}_dec.au" "$name.sbc"
    raw "$work/${name}_dec.au" "$name.sbcdec.pcm"
done
# The same tone with SNR bit allocation (header 9c 33).
sbcenc -s 8 -B 16 -b 12 -S "$work/tone.au" > tone_snr.sbc
sbcdec -f "$work/tone_snr_dec.au" tone_snr.sbc
raw "$work/tone_snr_dec.au" tone_snr.sbcdec.pcm
# Bitpool 13 makes 34-byte frames, which the mouse's 32-byte slots cannot hold.
sbcenc -s 8 -B 16 -b 13 "$work/tone.au" > tone_bitpool13.sbc
