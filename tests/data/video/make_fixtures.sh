#!/bin/sh
# Makes the small video fixtures of the imaging tests. Run once by hand from
# this folder; the results are committed, so the tests need no ffmpeg.
#   apt-get install -y ffmpeg    (Debian 12: ffmpeg 5.1)
#
# AVI files (ffmpeg): 64 x 16 pixels, 24 frames at 25 per second. Frame N
# carries its number: in rows 0-7 the 8-pixel column block k is white when
# bit k of N is set and black otherwise; rows 8-15 are red N*10, green 100,
# blue 255-N*10 (the grey file: grey N*10).
#
# SER files: ffmpeg reads SER but does not write it, so they come from the
# small independent writer make_ser_fixtures.py.
set -eu
cd "$(dirname "$0")"

BIT='if(bitand(N,pow(2,floor(X/8))),255,0)'
SRC="color=c=black:s=64x16:r=25:d=0.96"
RGB="$SRC,format=gbrp,geq=r='if(lt(Y,8),$BIT,N*10)':g='if(lt(Y,8),$BIT,100)':b='if(lt(Y,8),$BIT,255-N*10)'"
GREY="$SRC,format=gray,geq=lum='if(lt(Y,8),$BIT,N*10)'"
FF="ffmpeg -v error -y -bitexact -f lavfi"

$FF -i "$RGB" -c:v rawvideo -pix_fmt bgr24 frames_raw_bgr24.avi
$FF -i "$GREY" -c:v rawvideo -pix_fmt gray frames_raw_grey.avi
$FF -i "$RGB" -c:v mjpeg -q:v 2 -pix_fmt yuvj422p frames_mjpeg.avi

python3 make_ser_fixtures.py .

# An AVI without a video stream (a short tone).
ffmpeg -v error -y -bitexact -f lavfi -i "sine=frequency=440:sample_rate=8000:duration=0.05" -c:a pcm_u8 audio_only.avi
