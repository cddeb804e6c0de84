#!/usr/bin/env bash
# Draws the editions' artwork with ImageMagick and writes the bitmaps the programs embed, one
# set per display scale (the programs pick the set for the system's DPI at run time):
#   background.bmp   601x417 at 100 %, the window background (placed 8 px above the client area)
#   scan_button.bmp  225x57 at 100 %, the scan picture; magenta (#FF00FF) marks what is
#                    transparent
#   background_125.bmp, scan_button_125.bmp and the _150 and _200 sets: the same pictures drawn
#                    afresh at 1.25, 1.5 and 2 times the size (not enlarged from the first set)
# Run it again after a change and commit the bitmaps; the output is the same on every run.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

font=DejaVu-Sans
bold=DejaVu-Sans-Bold

# s <n>...: design pixels at the current scale ($percent), to the nearest pixel.
s() {
  local n out=()
  for n in "$@"; do out+=($(((n * percent * 2 + 100 * (n >= 0 ? 1 : -1)) / 200))); done
  echo "${out[*]}"
}
# p <x> <y>: a point "x,y" at the current scale.
p() { echo "$(s "$1"),$(s "$2")"; }
# pt <points>: a font size at the current scale (fractions kept).
pt() { awk -v v="$1" -v k="$percent" 'BEGIN { printf "%g", v * k / 100 }'; }
# geo <w> <h>: a size "WxH" at the current scale.
geo() { echo "$(s "$1")x$(s "$2")"; }

# draw_set <suffix>: both bitmaps at $percent, named background$suffix.bmp, scan_button$suffix.bmp.
draw_set() {
  local suffix=$1 bg="background$1.bmp"
  # --- background -----------------------------------------------------------------------
  # Body: a quiet light gradient; header band with the product name; a card for the PC facts.
  convert -size "$(geo 601 417)" gradient:'#ffffff'-'#e4edf8' "$work/body.png"
  convert -size "$(geo 601 104)" gradient:'#1f4f8f'-'#163a6b' "$work/header.png"
  # A soft arc of circuit lines in the header's right half.
  convert "$work/header.png" -fill none -stroke '#3a6fb5' -strokewidth "$(s 2)" \
    -draw "line $(p 420 20) $(p 520 20)" -draw "line $(p 520 20) $(p 540 40)" \
    -draw "line $(p 540 40) $(p 600 40)" \
    -draw "line $(p 450 52) $(p 560 52)" -draw "line $(p 560 52) $(p 580 72)" \
    -draw "line $(p 580 72) $(p 600 72)" \
    -draw "line $(p 400 84) $(p 600 84)" \
    -fill '#5b8fd6' -stroke none \
    -draw "circle $(p 420 20) $(p 424 20)" -draw "circle $(p 450 52) $(p 454 52)" \
    -draw "circle $(p 400 84) $(p 404 84)" \
    -font "$bold" -pointsize "$(pt 34)" -fill white -annotate "+$(s 24)+$(s 52)" 'Quillborne' \
    -font "$font" -pointsize "$(pt 13)" -fill '#c9dbf2' \
    -annotate "+$(s 27)+$(s 80)" 'Driver inventory  -  one click to the right drivers' \
    "$work/header.png"
  convert "$work/header.png" -size "$(geo 601 3)" xc:'#f2a93b' -append "$work/header2.png"

  convert "$work/body.png" "$work/header2.png" -geometry +0+0 -composite \
    -font "$font" -pointsize "$(pt 12)" -fill '#4a5d78' \
    -annotate "+$(s 158)+$(s 128)" 'Click the button below to take an inventory of your drivers.' \
    "$work/bg1.png"

  # The card behind "PC Information" and the account link (client 16..590, 292..384).
  convert "$work/bg1.png" \
    -fill '#0000000d' -stroke none -draw "roundrectangle $(p 15 301) $(p 593 392) $(p 8 8)" \
    -fill white -stroke '#c5d3e6' -strokewidth "$(s 1)" \
    -draw "roundrectangle $(p 12 298) $(p 590 389) $(p 8 8)" \
    -stroke '#dbe4f0' -draw "line $(p 436 312) $(p 436 376)" \
    -stroke none -fill '#2b6cc4' -draw "circle $(p 512 340) $(p 512 330)" \
    -fill white -draw "circle $(p 512 337) $(p 512 333)" \
    -draw "ellipse $(p 512 347) $(p 7 5) 180,360" \
    -font "$font" -pointsize "$(pt 10)" -fill '#6b7d96' \
    -annotate "+$(s 452)+$(s 366)" 'Store it once; every scan' \
    -annotate "+$(s 452)+$(s 379)" 'is filed under your account.' \
    -type TrueColor "BMP3:$bg"

  # --- scan button ------------------------------------------------------------------------
  # Drawn over its own part of the background so its soft edge blends in; everything outside
  # the hard-edged shape becomes the key colour.
  local size
  size=$(geo 225 57)
  convert "$bg" -crop "$size+$(s 200)+$(s 144)" +repage "$work/under.png"
  convert -size "$size" xc:none \
    -fill '#00000033' -draw "roundrectangle $(p 3 5) $(p 222 55) $(p 26 26)" \
    "$work/shadow.png"
  convert -size "$(geo 221 51)" gradient:'#4cc26a'-'#23934a' \
    \( -size "$(geo 221 51)" xc:black -fill white \
       -draw "roundrectangle 0,0 $(p 220 50) $(p 25 25)" \) \
    -alpha off -compose CopyOpacity -composite "$work/face.png"
  convert "$work/under.png" "$work/shadow.png" -composite \
    "$work/face.png" -geometry "+$(s 2)+$(s 1)" -composite \
    -fill '#ffffff40' -draw "roundrectangle $(p 10 4) $(p 212 22) $(p 10 10)" \
    -fill none -stroke white -strokewidth "$(s 4)" -draw "circle $(p 34 24) $(p 34 13)" \
    -stroke white -strokewidth "$(s 6)" -draw "line $(p 42 33) $(p 52 43)" \
    -stroke none -font "$bold" -pointsize "$(pt 22)" -fill '#0f5a2a' \
    -annotate "+$(s 73)+$(s 36)" 'Scan now' \
    -fill white -annotate "+$(s 72)+$(s 34)" 'Scan now' \
    "$work/button.png"
  # Key colour outside a hard-edged copy of the shape (shadow included).
  convert -size "$size" xc:white +antialias -fill black \
    -draw "roundrectangle $(p 2 1) $(p 222 55) $(p 26 26)" "$work/outside.png"
  convert "$work/button.png" \( -size "$size" xc:'#ff00ff' \) "$work/outside.png" \
    -composite -type TrueColor "BMP3:scan_button$suffix.bmp"
  echo "wrote $bg and scan_button$suffix.bmp"
}

for percent in 100 125 150 200; do
  if [ "$percent" = 100 ]; then draw_set ""; else draw_set "_$percent"; fi
done
