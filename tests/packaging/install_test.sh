#!/bin/sh
# Installs the build into a fresh prefix and checks what a desktop and a
# packager look for: both programs answer --version and --help, the .desktop
# file, the file type, the icons, the man pages and the bash completion.
# Usage: install_test.sh BUILD_FOLDER
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install_test: $*"; exit 1; }
for file in bin/remnexa bin/remnexa-cli share/applications/remnexa.desktop \
            share/mime/packages/remnexa.xml share/icons/hicolor/scalable/apps/remnexa.svg \
            share/icons/hicolor/48x48/apps/remnexa.png share/icons/hicolor/256x256/apps/remnexa.png \
            share/man/man1/remnexa.1.gz share/man/man1/remnexa-cli.1.gz \
            share/bash-completion/completions/remnexa-cli; do
  [ -s "$prefix/$file" ] || fail "$file is not installed"
done

# The window answers without a display.
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$prefix/bin/remnexa" --version | grep -qx 'remnexa [0-9.]*' ||
  fail "remnexa --version"
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$prefix/bin/remnexa" --help | grep -q '^usage: remnexa' ||
  fail "remnexa --help"
"$prefix/bin/remnexa-cli" --version | grep -qx 'remnexa-cli [0-9.]*' || fail "remnexa-cli --version"

# The PNGs have the size their folder names.
file "$prefix/share/icons/hicolor/256x256/apps/remnexa.png" 2>/dev/null | grep -q '256 x 256' ||
  ! command -v file >/dev/null || fail "the 256x256 icon has another size"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/remnexa.desktop" || fail "the .desktop file does not validate"
fi
grep -q '^MimeType=application/x-remnexa-database;$' "$prefix/share/applications/remnexa.desktop" ||
  fail "the .desktop file names no database type"
if command -v xmllint >/dev/null; then
  xmllint --noout "$prefix/share/mime/packages/remnexa.xml" || fail "the MIME type is no XML"
fi
if command -v update-mime-database >/dev/null; then
  update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || fail "update-mime-database refuses the type"
  grep -q 'application/x-remnexa-database' "$prefix/share/mime/globs2" || fail "no glob for .rdb"
fi

# Every page renders without a warning.
for page in remnexa remnexa-cli; do
  warnings=$(gzip -dc "$prefix/share/man/man1/$page.1.gz" | groff -man -Tutf8 -ww -z 2>&1 || true)
  [ -z "$warnings" ] || fail "man page $page: $warnings"
done

# The completion offers the commands and a command's options.
completions=$(bash -c '. "$1"; COMP_WORDS=(remnexa-cli import-); COMP_CWORD=1; _remnexa_cli; echo "${COMPREPLY[*]}"' \
  _ "$prefix/share/bash-completion/completions/remnexa-cli")
[ "$completions" = "import-qa import-xml import-cards import-tsv" ] || fail "completion of 'import-' gave '$completions'"
options=$(PATH="$prefix/bin:$PATH" bash -c '. "$1"; COMP_WORDS=(remnexa-cli export-qa --f); COMP_CWORD=2; _remnexa_cli; echo "${COMPREPLY[*]}"' \
  _ "$prefix/share/bash-completion/completions/remnexa-cli")
[ "$options" = "--from" ] || fail "completion of 'export-qa --f' gave '$options'"
echo "install_test: every file in place"
