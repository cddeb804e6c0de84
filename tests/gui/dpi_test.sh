#!/usr/bin/env bash
# ctest: one test per row. Both editions at a display of 96, 120 and 144 DPI (the prefix's
# LogPixels, restored afterwards): every window lies on the 1280 x 1024 screen, every fixed
# text fits its box in the font the window draws it with, the scan picture is drawn where a
# press on it lands, and a screenshot of each main window is kept.
ROWS=(96 120 144)
if [ "${1:-}" = --rows ]; then
  printf '%s\n' "${ROWS[@]}"
  exit 0
fi
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/portable_lib.sh"

dpi=${1:?usage: dpi_test.sh DPI}

# px <design pixels at 96 DPI>: at this DPI, to the nearest pixel (halves away from zero).
px() { echo $((($1 * dpi * 2 + 96) / 192)); }
# pt_px <points x 100>: a font's character height in pixels at this DPI.
pt_px() { echo $((($1 * dpi * 2 + 7200) / 14400)); }

# --- the prefix's DPI, put back on exit ------------------------------------------------------
DPI_KEYS=('HKCU\Control Panel\Desktop' 'HKCC\Software\Fonts')
saved=()
for key in "${DPI_KEYS[@]}"; do
  saved+=("$(wine reg query "$key" /v LogPixels 2>/dev/null | tr -d '\r' | awk '$1 == "LogPixels" { print $3 }' || true)")
done
restore_dpi() {
  local i
  for i in "${!DPI_KEYS[@]}"; do
    if [ -n "${saved[$i]}" ]; then
      wine reg add "${DPI_KEYS[$i]}" /v LogPixels /t REG_DWORD /d $((saved[$i])) /f >/dev/null 2>&1
    else
      wine reg delete "${DPI_KEYS[$i]}" /v LogPixels /f >/dev/null 2>&1
    fi
  done
}
trap 'restore_dpi; qb_cleanup' EXIT
for key in "${DPI_KEYS[@]}"; do
  wine reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 ||
    qb_fail "cannot set LogPixels under $key"
done

shots="${TMPDIR:-/tmp}/qb-dpi-$$"
mkdir -p "$shots"

# on_screen <title> <what>: the whole window lies on the 1280 x 1024 screen.
on_screen() {
  local wid WINDOW X Y WIDTH HEIGHT SCREEN
  wid=$(qb_wait_window "$1" 10) || qb_fail "$2: no window '$1'"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1280 ] && [ $((Y + HEIGHT)) -le 1024 ] ||
    qb_fail "$2 at $X,$Y ${WIDTH}x$HEIGHT does not lie on the 1280x1024 screen"
  echo "ok: $2 on the screen at $X,$Y ${WIDTH}x$HEIGHT"
}

# fits <title> <class> <id> <face> <px> <weight> <room>: the child's text in the font the window
# makes (that face at that height, or what Wine gives for it) fits its box less the room before
# the text. At 96 DPI the bitmap face itself must be drawn; at other sizes the prefix may hold
# no bitmap of that height and another face stands in, in which the text must fit just as well.
fits() {
  local width box face
  read -r width box face <<<"$(qb_probe fit "$1" "$3" "$4" "$5" "$6")"
  [ -n "$width" ] || qb_fail "no control $3 in '$1' to measure"
  echo "$3 '$(qb_control_text "$1" "$3" "$2")': $width px of $((box - $7)) in $face $5 px"
  [ "$width" -le $((box - $7)) ] || qb_fail "control $3 of '$1' needs $width px, has $((box - $7))"
  [ "$dpi" != 96 ] || [ "$4" = "Courier New" ] || [ "$face" = "$4" ] ||
    qb_fail "'$4' is drawn with '$face'"
}

# control_box <title> <class> <id>: "x y w h" of the child in client pixels.
control_box() {
  qb_probe children "$1" "$2" | awk -F '\t' -v id="$3" '$1 == id { gsub(",", " ", $3); print $3 }'
}

# no_overlaps <title> <class> <id...>: no two of these children's boxes overlap by more than the
# one pixel that rounding twips to pixels gives (a text grown at this DPI must push its
# neighbour aside, not slide under it).
no_overlaps() {
  local title=$1 class=$2
  shift 2
  qb_probe children "$title" "$class" | awk -F '\t' -v ids=" $* " '
    index(ids, " " $1 " ") { split($3, b, ","); n++; id[n] = $1; l[n] = b[1]; t[n] = b[2]; r[n] = b[1] + b[3]; bt[n] = b[2] + b[4] }
    END {
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++)
        if (l[i] + 1 < r[j] && l[j] + 1 < r[i] && t[i] + 1 < bt[j] && t[j] + 1 < bt[i]) { print id[i] " and " id[j]; bad = 1 }
      exit bad
    }' >"$QB_TEST_DIR/overlaps" || qb_fail "controls overlap in '$title': $(tr '\n' ' ' <"$QB_TEST_DIR/overlaps")"
  echo "ok: no two of $* overlap"
}

# control_at <title> <x> <y> <class>: the id of the control under the screen point ("none": the
# window itself). A probe that gave no answer at all did not run (on a loaded machine its start
# can fail without a word) and is asked again, for up to 15 s; the failure message says the
# answer that was checked, not a new one (a CI run failed with "lies control '303'", 303 being
# the picture: the check's own answer can only have been empty, as no other answer changes
# between two calls).
control_at() {
  local got n=0 deadline=$((SECONDS + 15))
  while :; do
    got=$(qb_probe at "$@" || true)
    if [ -n "$got" ] || [ "$SECONDS" -ge "$deadline" ]; then
      echo "${got:-(no answer from the probe)}"
      return
    fi
    qb_poll_pause $((n++))
  done
}

# hit_where_drawn <wid> <title> <class> <id>: finds the scan picture's green face in a
# screenshot of the window and asks which control lies under its middle and under points just
# inside its corners: the picture itself every time.
hit_where_drawn() {
  local wid=$1 title=$2 class=$3 id=$4 shot WINDOW X Y WIDTH HEIGHT SCREEN bbox w h x y
  shot="$shots/$class-$dpi.png"
  qb_screenshot "$shot"
  echo "screenshot ($title at $dpi DPI): $shot"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  # Everything but the face's green becomes black, the face white: its bounding box.
  bbox=$(convert "$shot" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage -fuzz 10% \
    -fill black +opaque '#38ab5a' -fill white +opaque black -format '%@' info:)
  [[ "$bbox" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || qb_fail "no scan picture drawn: '$bbox'"
  w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=$((X + BASH_REMATCH[3])) y=$((Y + BASH_REMATCH[4]))
  [ "$w" -ge $(px 150) ] || qb_fail "the drawn scan picture is only ${w}x$h"
  echo "scan picture drawn at $x,$y ${w}x$h"
  local point got
  for point in "$((x + w / 2)) $((y + h / 2))" "$((x + 3)) $((y + h / 2))" \
    "$((x + w - 4)) $((y + h / 2))" "$((x + w / 2)) $((y + 2))" "$((x + w / 2)) $((y + h - 3))"; do
    got=$(control_at "$title" $point "$class")
    [ "$got" = "$id" ] || qb_fail "at $point, where the scan picture is drawn, lies control '$got'"
  done
  echo "ok: the scan picture is pressed where it is drawn"
}

# --- main edition -----------------------------------------------------------------------------
caption=$(qb_main_caption 6.0.001)
qb_start_main "$caption"
[ "$(qb_client_size "$caption")" = "$(px 606) $(px 410)" ] ||
  qb_fail "client area $(qb_client_size "$caption"), want $(px 606) $(px 410)"
on_screen "$caption" "main window"
read -r ix iy iw ih <<<"$(control_box "$caption" TForm1 $QB_ID_IMAGE1)"
[ "$ix $iy $iw $ih" = "$(px 200) $(px 136) $(($(px 425) - $(px 200))) $(($(px 193) - $(px 136)))" ] ||
  qb_fail "the scan picture's box is $ix,$iy ${iw}x$ih"
ms=$(px 11)
while IFS=$'\t' read -r id weight room; do
  fits "$caption" TForm1 "$id" "MS Sans Serif" "$ms" "$weight" "$room"
done <<ROWS
202	700	0
203	700	0
204	700	0
210	400	0
212	400	$(px 16)
ROWS
fits "$caption" TForm1 208 "Courier New" "$(px 16)" 700 0
no_overlaps "$caption" TForm1 202 203 204 205 206 207 208 209 210 211 212
hit_where_drawn "$QB_MAIN" "$caption" TForm1 $QB_ID_IMAGE1

# The account dialog, opened by keys (Tab twice from the picture reaches the link).
qb_keys "$QB_MAIN" Tab Tab Return
qb_wait_window "Account Information" 10 >/dev/null || qb_fail "the account dialog did not open"
on_screen "Account Information" "account dialog"
for id in 1 2; do fits "Account Information" TfrmAccount "$id" Tahoma "$(px 11)" 400 0; done
no_overlaps "Account Information" TfrmAccount 1 2 101 102 103 104
qb_screenshot "$shots/TfrmAccount-$dpi.png" && echo "screenshot (account dialog): $shots/TfrmAccount-$dpi.png"
qb_keys "$(qb_wait_window "Account Information" 5)" Escape
qb_wait_gone "Account Information" 10 || qb_fail "Esc did not close the account dialog"
qb_stop_main "$caption"

# --- portable edition ---------------------------------------------------------------------------
qb_p_start
on_screen "$QB_P_CAPTION" "portable main window"
sans=$(pt_px 825)
fits "$QB_P_CAPTION" MainFrm $QB_P_ID_ACCOUNT_LINK "MS Sans Serif" "$sans" 400 0
fits "$QB_P_CAPTION" MainFrm $QB_P_ID_LABEL3 "MS Sans Serif" "$sans" 400 0
# Label1 wraps its words: its box must be tall enough for the lines its width makes.
read -r lx ly lw lh <<<"$(control_box "$QB_P_CAPTION" MainFrm $QB_P_ID_LABEL1)"
read -r width _ face <<<"$(qb_probe fit "$QB_P_CAPTION" $QB_P_ID_LABEL1 "MS Sans Serif" "$sans" 400)"
lines=$(((width + lw - 1) / lw))
echo "Label1: $width px of text in a ${lw}x$lh box: $lines line(s)"
[ "$lines" -le 1 ] || [ "$lh" -ge $((lines * (sans + 2))) ] ||
  qb_fail "Label1 wraps to $lines lines in a box $lh px high"
no_overlaps "$QB_P_CAPTION" MainFrm 301 302 303 305 306
hit_where_drawn "$QB_P_MAIN" "$QB_P_CAPTION" MainFrm $QB_P_ID_PICTURE1

qb_keys "$QB_P_MAIN" Tab Return
qb_wait_window "$QB_P_ACCOUNT" 10 >/dev/null || qb_fail "the account window did not open"
on_screen "$QB_P_ACCOUNT" "portable account window"
for id in 502 504; do fits "$QB_P_ACCOUNT" frmAccount "$id" "MS Sans Serif" "$sans" 400 0; done
qb_screenshot "$shots/frmAccount-$dpi.png" && echo "screenshot (account window): $shots/frmAccount-$dpi.png"
qb_keys "$(qb_wait_window "$QB_P_ACCOUNT" 5)" Escape
qb_wait_gone "$QB_P_ACCOUNT" 10 || qb_fail "Esc did not close the account window"
qb_p_stop
echo "PASS ($dpi DPI; screenshots in $shots)"
