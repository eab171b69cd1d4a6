#!/usr/bin/env bash
# install_test.sh BUILD_DIR SOURCE_DIR FILE_LIST VERSION [--package]
#
# Installs the build into a temporary root (DESTDIR, prefix /usr) and checks
# what a user gets (with --package: checks the Debian packages mosaikon and
# mosaikon-cli as installed into / instead): exactly the files of FILE_LIST, desktop entries and
# metainfo that their validators accept, manual pages that man renders
# without a warning, and the installed programs at work with the build and
# source trees hidden (a private mount namespace lays empty folders over
# them): mosaikon-cli writes a symbol that zbar reads, every program tells its
# version, and Mosaikon on an X server of its own shows a text, takes a
# second one handed over by a second start, and keeps its settings in
# $XDG_CONFIG_HOME/mosaikon, never beside itself.
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
list=$3
version=$4
package=${5:-}

work=$(mktemp -d /tmp/mosaikon-install-test.XXXXXX)
xvfb_pid=""
app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "-- $*"; }

# The files installed, one a line, relative to the root.
if [ "$package" = "--package" ]; then
  root=/
  installed_files() {
    dpkg-query -L mosaikon mosaikon-cli | while read -r path; do
      if [ -L "$path" ] || { [ -f "$path" ] && [ ! -d "$path" ]; }; then echo "${path#/}"; fi
    done | LC_ALL=C sort -u
  }
else
  root=$work/root
  installed_files() { (cd "$root" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort); }
  step "install into a temporary root"
  DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log"
fi
bin=${root%/}/usr/bin
share=${root%/}/usr/share
# Installed files of a kind: listed_under usr/share/applications/ .desktop
listed_under() { grep "^$1.*$2\$" "$list" | sed "s|^|${root%/}/|"; }

step "the installed files are the listed ones"
installed_files >"$work/files.txt"
diff -u "$list" "$work/files.txt" || fail "installed files differ from $list"
for program in Mosaikon Mosaigen MosaikonHelp mosaikon-cli; do
  [ -x "$bin/$program" ] || fail "$program is not an executable in bin"
done

step "desktop entries"
for entry in $(listed_under usr/share/applications/ .desktop); do
  out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate $entry: $out"
  [ -z "$out" ] || fail "desktop-file-validate $entry: $out"
  id=$(basename "$entry" .desktop)
  program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  [ -x "$bin/$program" ] || fail "$entry starts $program, which is not installed"
  [ "$(sed -n 's/^StartupWMClass=//p' "$entry")" = "$program" ] || fail "$entry: StartupWMClass is not $program"
  [ "$(sed -n 's/^Icon=//p' "$entry")" = "$id" ] || fail "$entry: the icon is not named $id"
  for size in 16 24 32 48 64 128 256; do
    [ -f "$share/icons/hicolor/${size}x${size}/apps/$id.png" ] || fail "no $size px icon for $id"
  done
  [ -f "$share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon for $id"
  { grep -q '^Name\[ja\]=' "$entry" && grep -q '^Comment\[ja\]=' "$entry"; } || fail "$entry has no Japanese texts"
done

step "metainfo"
for meta in $(listed_under usr/share/metainfo/ .xml); do
  appstreamcli validate --no-net "$meta" >"$work/appstream.txt" 2>&1 || { cat "$work/appstream.txt"; fail "appstreamcli: $meta"; }
  grep -q "<launchable type=\"desktop-id\">$(basename "$meta" .metainfo.xml).desktop</launchable>" "$meta" ||
    fail "$meta does not launch its own desktop entry"
done

step "manual pages"
for page in $(listed_under usr/share/man/ .gz); do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$work/page.txt") || fail "man -l $page failed"
  [ -z "$warnings" ] || fail "man -l $page: $warnings"
  grep -Eq '^(NAME|名前)$' "$work/page.txt" || fail "$page has no NAME section"
  grep -Eq '^(EXAMPLES|例)$' "$work/page.txt" || fail "$page has no example"
done

# Runs a command with the build and source trees out of reach.
hide='mount -t tmpfs none "$1" && mount -t tmpfs none "$2" && shift 2 && exec "$@"'
hidden() { unshare --mount sh -c "$hide" sh "$build" "$source" "$@"; }
hidden test ! -e "$build/CMakeCache.txt" || fail "the build tree is still visible"

export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
unset MOSAIKON_INI
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

step "versions"
for program in Mosaikon Mosaigen MosaikonHelp mosaikon-cli; do
  # no display needed: the option is answered before any window is made
  [ "$(unset DISPLAY WAYLAND_DISPLAY; hidden "$bin/$program" --version)" = "$program $version" ] ||
    fail "$program --version"
done

# The text zbar reads from a picture, as UTF-8.
decoded() { zbarimg --raw -q -Sbinary "$1" 2>/dev/null | iconv -f CP932 -t UTF-8; }

step "the installed mosaikon-cli"
text="インストールした mosaikon-cli の記号"
hidden "$bin/mosaikon-cli" encode -o "$work/cli.bmp" "$text"
[ "$(decoded "$work/cli.bmp")" = "$text" ] || fail "the symbol of mosaikon-cli does not read back"

step "the installed Mosaikon on an X server of its own"
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 20 -u "$display_fd" number || fail "Xvfb did not start"
export DISPLAY=:$number
export MOSAIKON_INSTANCE=install-test-$$

screen_shows() {
  local i
  for ((i = 0; i < 80; i++)); do
    import -window root "$work/screen.png" 2>/dev/null && [ "$(decoded "$work/screen.png")" = "$1" ] && return 0
    sleep 0.25
  done
  return 1
}

first="インストールした Mosaikon"
# unshare and sh exec the program: $! is Mosaikon itself
unshare --mount sh -c "$hide" sh "$build" "$source" "$bin/Mosaikon" "$first" &
app_pid=$!
screen_shows "$first" || fail "the screen does not show the symbol of the first text"

handed="二つ目の起動から渡したテキスト"
hidden "$bin/Mosaikon" "$handed" || fail "the second start failed"
screen_shows "$handed" || fail "the screen does not show the text handed over"
kill -0 "$app_pid" || fail "the first Mosaikon has ended"

window=$(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Mosaikon": ("Mosaikon" "Mosaikon").*/\1/p' | head -n 1)
[ -n "$window" ] || fail "no window of class Mosaikon (the desktop entry's StartupWMClass)"
xprop -id "$window" _NET_WM_ICON >"$work/icon.txt"
for size in 16 128; do
  grep -q "Icon ($size x $size)" "$work/icon.txt" || fail "the window carries no $size px icon"
done

step "the manual pages and the completion know every option of mosaikon-cli"
for command in encode batch payload; do
  options=$(hidden "$bin/mosaikon-cli" "$command" --help | grep -oE -- '(^|[ ,])--?[a-zA-Z][a-zA-Z0-9-]*' |
    tr -d ' ,' | grep -v -- '^--[A-Z]' | LC_ALL=C sort -u)
  for lang_page in "$share/man/man1/mosaikon-cli.1.gz" "$share/man/ja/man1/mosaikon-cli.1.gz"; do
    zcat "$lang_page" | sed 's/\\-/-/g' >"$work/cli-page.txt"
    for option in $options; do
      grep -q -- "$option\b" "$work/cli-page.txt" || fail "$lang_page does not describe $command $option"
    done
  done
done
# Completions as bash offers them, with the installed completion file.
completions() {
  PATH=$bin:$PATH bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    read -ra COMP_WORDS <<<"$2"
    [[ $2 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) COMP_LINE=$2 COMP_POINT=${#2}
    _mosaikon_cli mosaikon-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    echo "${COMPREPLY[*]}"' sh "$share/bash-completion/completions/mosaikon-cli" "$1"
}
[ "$(completions "mosaikon-cli ")" = "encode batch payload --help --version" ] || fail "completion of the commands"
[ "$(completions "mosaikon-cli encode -l ")" = "L M Q H" ] || fail "completion of the levels"
[ "$(completions "mosaikon-cli payload --carrier ")" = "docomo au vodafone" ] || fail "completion of the carriers"
[ "$(completions "mosaikon-cli payload ")" = "address mail bookmark free" ] || fail "completion of the payload kinds"
for option in --strict --module-size --input-encoding; do
  [[ " $(completions "mosaikon-cli encode --") " == *" $option "* ]] || fail "completion of encode $option"
done

step "the completion and the manual pages offer the formats of the format registry"
format_table=$build/bin/mosaikon-format-table
[ -x "$format_table" ] || fail "$format_table is not built"
"$format_table" >"$work/formats.txt"
encode_types=$(sed -n 's/^encode\t//p' "$work/formats.txt")
batch_formats=$(sed -n 's/^batch\t//p' "$work/formats.txt")
{ [ -n "$encode_types" ] && [ -n "$batch_formats" ]; } || fail "mosaikon-format-table printed no formats"
[ "$(completions "mosaikon-cli encode -t ")" = "$encode_types utf8 utf8i ansi ascii matrix" ] ||
  fail "completion of encode -t is not: $encode_types utf8 utf8i ansi ascii matrix"
[ "$(completions "mosaikon-cli batch --format ")" = "$batch_formats" ] ||
  fail "completion of batch --format is not: $batch_formats"
for lang_page in "$share/man/man1/mosaikon-cli.1.gz" "$share/man/ja/man1/mosaikon-cli.1.gz"; do
  zcat "$lang_page" | sed 's/\\-/-/g' >"$work/cli-page.txt"
  for name in $encode_types $batch_formats; do
    grep -qw -- "$name" "$work/cli-page.txt" || fail "$lang_page does not name the format $name"
  done
done

kill -TERM "$app_pid"
wait "$app_pid" || fail "Mosaikon did not end cleanly"
app_pid=""
grep -q '^WinPosX=' "$XDG_CONFIG_HOME/mosaikon/Mosaikon.ini" || fail "no settings in \$XDG_CONFIG_HOME/mosaikon"
installed_files >"$work/after.txt"
diff -u "$list" "$work/after.txt" || fail "the installed files changed"
for name in Mosaikon.ini Mosaikon.reg mosaikon1.htm; do
  [ ! -e "$bin/$name" ] || fail "a program wrote $name beside itself"
done

echo "install test passed"
