#!/usr/bin/env bash
# Writes the seed corpus of fuzz_source (committed in fuzz/source/corpus) into the folder given:
# short AVI clips as FFmpeg writes them (JUNK, two audio streams, VBR MP3 with a zero rate,
# extensible AC3, the audio stream before the video), and short clips in the other containers
# the analysis reads through FFmpeg (Matroska with two audio tracks and subtitles, MP4 with a
# display matrix, fragmented MP4, MPEG-TS, FLV), small enough for the fuzzer's input size limit.
set -euo pipefail
out=${1:?usage: make_corpus.sh FOLDER}
mkdir -p "$out"
picture=(-f lavfi -t 0.2 -i testsrc=size=32x24:rate=25)
tone() { echo -f lavfi -t 0.2 -i "sine=sample_rate=$1"; }
ff() { ffmpeg -nostdin -v error -y "$@"; }
ff "${picture[@]}" -c:v mpeg4 -vtag XVID "$out/video-only.avi"
ff "${picture[@]}" $(tone 44100) -c:v mpeg4 -c:a libmp3lame -b:a 128k "$out/mp3.avi"
ff "${picture[@]}" $(tone 44100) -c:v mpeg4 -c:a libmp3lame -q:a 4 "$out/vbr-mp3.avi"
ff "${picture[@]}" $(tone 48000) -c:v mpeg4 -c:a ac3 -ac 6 "$out/ac3-5.1.avi"
ff "${picture[@]}" $(tone 44100) $(tone 48000) -map 0 -map 1 -map 2 -c:v mpeg4 \
    -c:a:0 libmp3lame -c:a:1 pcm_s16le "$out/two-audio.avi"
ff $(tone 44100) "${picture[@]}" -map 0 -map 1 -c:v mpeg4 -c:a libmp3lame "$out/audio-first.avi"
# The analysis takes no video shorter than half a second.
picture=(-f lavfi -t 0.6 -i testsrc=size=32x24:rate=25)
tone() { echo -f lavfi -t 0.6 -i "sine=sample_rate=$1"; }
subtitles=$(mktemp --suffix=.srt)
trap 'rm -f "$subtitles" "$out/.rotated.mp4"' EXIT
printf '1\n00:00:00,000 --> 00:00:00,100\nHi\n\n' >"$subtitles"
ff "${picture[@]}" $(tone 48000) $(tone 44100) -i "$subtitles" -map 0 -map 1 -map 2 -map 3 \
    -c:v mpeg4 -c:a:0 aac -c:a:1 ac3 -c:s srt -metadata:s:a:1 language=deu \
    -metadata:s:a:1 title=Zwei -disposition:a:1 default "$out/two-audio-subtitles.mkv"
ff "${picture[@]}" -c:v libx264 -preset ultrafast "$out/.rotated.mp4"
ff -i "$out/.rotated.mp4" -c copy -metadata:s:v rotate=90 "$out/rotated.mp4"
ff "${picture[@]}" $(tone 48000) -c:v libx264 -preset ultrafast -c:a aac \
    -movflags frag_keyframe+empty_moov "$out/fragmented.mp4"
ff "${picture[@]}" $(tone 48000) -c:v mpeg2video -c:a mp2 "$out/mpeg2.ts"
ff "${picture[@]}" -c:v flv "$out/spark.flv"
ls -l "$out"
