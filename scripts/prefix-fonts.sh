# Sourced by wine-env.sh and run.sh: fonts a Wine prefix needs to lay the windows out as
# designed.
# A new prefix lists "MS Sans Serif" as sserife.fon in C:\windows\Fonts, but Debian's Wine
# neither copies the file there nor finds it in its own font folder, so the face falls back
# to a much wider one (DejaVu Sans) and fixed-size labels are cut. Wine's bitmap face, once
# in the prefix, has the widths the window sizes were made for.

# The folder holding Wine's own fonts, if any.
qb_wine_fonts_dir() {
  local dir
  for dir in /usr/share/wine/fonts /usr/local/share/wine/fonts /opt/wine-stable/share/wine/fonts; do
    [ -f "$dir/sserife.fon" ] && { echo "$dir"; return 0; }
  done
  return 1
}

# Puts Wine's "MS Sans Serif" and "Tahoma" (the account dialog's and the wait window's face,
# which falls back the same way) into the prefix's font folder (needs WINEPREFIX). A prefix
# without Wine's fonts is left as it is.
qb_prepare_prefix_fonts() {
  local from to="$WINEPREFIX/drive_c/windows/Fonts" font
  from=$(qb_wine_fonts_dir) || return 0
  mkdir -p "$to" || return 0
  for font in sserife.fon tahoma.ttf tahomabd.ttf; do
    [ -f "$from/$font" ] && [ ! -f "$to/$font" ] && cp "$from/$font" "$to/$font"
  done
  return 0
}
