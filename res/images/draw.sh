#!/usr/bin/env bash
# Draws the pictures of the resource library and of the program with ImageMagick, and those for scale 2
# from their SVG drawings. Run by hand after changing a drawing; the build uses the committed files and
# needs no ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"
prog=../program
strip="-depth 8 -strip -define png:exclude-chunks=date,time"

# Toolbar 128: one row of 16 x 16 cells on the toolbar background RGB(192,192,192), in button order:
# new coursework, new course, report card, what-if mode.
bg='rgb(192,192,192)'
convert -size 16x16 xc:"$bg" -fill white -stroke black \
  -draw 'polygon 2,1 10,1 13,4 13,14 2,14' -fill none -draw 'line 10,1 10,4' -draw 'line 10,4 13,4' \
  -stroke 'rgb(0,0,160)' -draw 'line 4,6 10,6' -draw 'line 4,8 10,8' -draw 'line 4,10 8,10' \
  -stroke 'rgb(0,150,0)' -strokewidth 2 -draw 'line 12,9 12,15' -draw 'line 9,12 15,12' cell1.png
convert -size 16x16 xc:"$bg" -fill 'rgb(30,70,170)' -stroke black \
  -draw 'rectangle 2,2 11,14' -fill white -draw 'rectangle 11,3 13,14' \
  -stroke 'rgb(255,220,0)' -draw 'line 4,5 9,5' \
  -stroke 'rgb(0,150,0)' -strokewidth 2 -draw 'line 12,8 12,14' -draw 'line 9,11 15,11' cell2.png
convert -size 16x16 xc:"$bg" -fill white -stroke black -draw 'rectangle 1,2 14,13' \
  -stroke none -fill 'rgb(200,0,0)' -font DejaVu-Sans-Bold -pointsize 11 -draw "text 4,12 'A'" cell3.png
convert -size 16x16 xc:"$bg" -fill 'rgb(230,0,0)' -stroke black -draw 'circle 7,7 7,0' \
  -stroke none -fill white -font DejaVu-Sans-Bold -pointsize 11 -draw "text 4,12 '?'" cell4.png
convert cell1.png cell2.png cell3.png cell4.png +append -type TrueColor BMP3:toolbar.bmp
rm cell?.png

# Splash 101: 240 x 320 JPEG, a book under a mortarboard above the name.
convert -size 240x320 gradient:'rgb(20,50,120)'-'rgb(70,130,200)' \
  -fill 'rgb(245,240,225)' -stroke 'rgb(40,40,40)' -strokewidth 2 \
  -draw 'polygon 50,170 120,150 120,215 50,235' -draw 'polygon 190,170 120,150 120,215 190,235' \
  -stroke 'rgb(150,140,120)' -strokewidth 1 \
  -draw 'line 60,180 110,166' -draw 'line 60,192 110,178' -draw 'line 60,204 110,190' \
  -draw 'line 130,166 180,180' -draw 'line 130,178 180,192' -draw 'line 130,190 180,204' \
  -fill 'rgb(20,20,20)' -stroke 'rgb(20,20,20)' \
  -draw 'polygon 120,70 190,98 120,126 50,98' -draw 'rectangle 92,110 148,140' \
  -stroke 'rgb(230,190,30)' -strokewidth 3 -draw 'line 120,98 170,112' -draw 'line 170,112 170,145' \
  -stroke none -fill 'rgb(230,190,30)' -draw 'circle 170,148 170,142' \
  -fill white -font DejaVu-Sans-Bold -pointsize 34 -gravity north -annotate +0+250 'Termwise' \
  -font DejaVu-Sans -pointsize 12 -annotate +0+292 'Courses, coursework and grades' \
  -strip -sampling-factor 4:2:0 -quality 70 splash.jpg

# Program icon 128: 32 x 32, the book and cap of the splash.
convert -size 32x32 xc:none -fill 'rgb(30,70,170)' -stroke black -draw 'roundrectangle 0,0 31,31 5,5' \
  -fill 'rgb(245,240,225)' -stroke 'rgb(40,40,40)' \
  -draw 'polygon 5,18 16,15 16,27 5,30' -draw 'polygon 27,18 16,15 16,27 27,30' \
  -fill 'rgb(20,20,20)' -stroke 'rgb(20,20,20)' -draw 'polygon 16,3 28,8 16,13 4,8' -draw 'rectangle 11,10 21,14' \
  -stroke 'rgb(230,190,30)' -draw 'line 16,8 25,11' -draw 'line 25,11 25,16' $strip "$prog/Termwise.png"

# Image 163: the right end of every dialog's 24-pixel title strip, drawn on white.
convert -size 28x24 xc:white -fill 'rgb(20,20,20)' -stroke 'rgb(20,20,20)' \
  -draw 'polygon 14,3 26,8 14,13 2,8' -draw 'rectangle 9,10 19,14' \
  -stroke 'rgb(230,190,30)' -draw 'line 14,8 23,11' -draw 'line 23,11 23,17' \
  -fill 'rgb(30,70,170)' -stroke none -draw 'rectangle 4,19 24,21' $strip "$prog/titlestrip.png"

# Image 166: the marker of what-if and predicted scores, on white (drawn with white transparent).
convert -size 12x12 xc:white -fill 'rgb(230,0,0)' -stroke none -draw 'circle 5,5 5,0' \
  -fill white -font DejaVu-Sans-Bold -pointsize 9 -draw "text 3,9 '?'" $strip "$prog/marker.png"

# The same pictures drawn for scale 2 (splash.svg, Termwise.svg, titlestrip.svg, marker.svg beside the
# pictures above), at twice the size, with the build's SVG renderer (give its path as the first argument).
render=${1:-../../build/release/bin/TermwiseSvgRender}
"$render" splash.svg splash@2x.jpg 480 640
"$render" "$prog/Termwise.svg" "$prog/Termwise@2x.png" 64 64
"$render" "$prog/titlestrip.svg" "$prog/titlestrip@2x.png" 56 48
"$render" "$prog/marker.svg" "$prog/marker@2x.png" 24 24
