# Sourced by wine-env.sh: makes the throw-away test prefix look like the Windows the Wine tests
# are written for, whatever the locale of the Linux machine. qb_prepare_test_prefix runs once
# the prefix exists (WINEPREFIX set).
#
# ANSI code page 1252 and user locale en-US (0x0409): each Wine process takes them from its
# Unix locale (the code page from LC_CTYPE, the user locale from LC_MESSAGES, both from LC_ALL
# when set) and writes them into the registry's locale values, so no registry value sets them.
# A German locale gives 0x0407, a Japanese one code page 932; "C" and a locale that is not
# installed give 1252 and en-US. C.UTF-8 is "C" to Wine, comes with Debian's libc-bin and
# keeps the Linux tools of the tests in UTF-8. A prefix made under another locale follows.
#
# ControlSet002 apart from the current control set: Wine links CurrentControlSet to
# ControlSet001 whatever HKLM\System\Select says, so a key made below ControlSet002 is not seen
# below CurrentControlSet. Checked here, so that a Wine that changes this says so.

# qb_test_prefix_value <key> <value name>: the data of a registry value, as reg prints it.
qb_test_prefix_value() {
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v name="$2" '$1 == name { print $NF }'
}

qb_prepare_test_prefix() {
  export LC_ALL=C.UTF-8
  # Each Wine process writes its locale into these values when it starts.
  local locale codepage
  locale=$(qb_test_prefix_value 'HKCU\Control Panel\International' Locale)
  codepage=$(qb_test_prefix_value 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' ACP)
  [ "$locale" = 00000409 ] ||
    echo "warning: the test prefix's user locale is '$locale', not en-US (00000409)" >&2
  [ "$codepage" = 1252 ] ||
    echo "warning: the test prefix's ANSI code page is '$codepage', not 1252" >&2

  local set2='HKLM\System\ControlSet002' had_set2=yes
  wine reg query "$set2" >/dev/null 2>&1 || had_set2=no
  wine reg add "$set2\QuillborneTestPrefix" /f >/dev/null 2>&1
  if wine reg query 'HKLM\System\CurrentControlSet\QuillborneTestPrefix' >/dev/null 2>&1; then
    echo "warning: CurrentControlSet is ControlSet002 in the test prefix" >&2
  fi
  if [ "$had_set2" = yes ]; then
    wine reg delete "$set2\QuillborneTestPrefix" /f >/dev/null 2>&1
  else
    wine reg delete "$set2" /f >/dev/null 2>&1
  fi
  return 0
}
