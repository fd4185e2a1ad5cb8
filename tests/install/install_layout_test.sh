#!/usr/bin/env bash
# `cmake --install` lays out the program, its desktop entry (naming the
# installed program), the MIME package and both icons under the prefix, and
# the desktop's own tools accept them.  Arguments: cmake, build folder,
# source folder.
set -euo pipefail
cmake=$1 build=$2 source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
same() { cmp -s "$1" "$2" || fail "$2 differs from $1"; }

# A prefix with blanks, quotes and characters a desktop would expand (not a
# backslash: CMake takes that for a folder separator).
prefix="$work/pre fix \$HOME \`x\` \"q\" 100%"
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; exit 1; }

share="$prefix/share"
entry="$share/applications/halvoro-5293utility.desktop"
[ -x "$prefix/bin/5293Utility" ] || fail "no program in bin/"
same "$source/app/resources/mime_package.xml" "$share/mime/packages/halvoro-5293utility.xml"
same "$source/app/resources/IDI_ICON_AA.png" "$share/icons/hicolor/48x48/apps/halvoro-5293utility.png"
same "$source/app/resources/IDI_ICON_AB.png" \
  "$share/icons/hicolor/48x48/mimetypes/application-x-halvoro-5293-configuration.png"

# Exec worked out by hand: inside the quotes " ` $ and \ take a backslash,
# every backslash is then doubled, and % is doubled.
expected_exec="Exec=\"$work/pre fix \\\\\$HOME \\\\\`x\\\\\` \\\\\"q\\\\\" 100%%/bin/5293Utility\" %f"
grep -qxF -- "$expected_exec" "$entry" || fail "Exec line: $(grep '^Exec=' "$entry" || true)"
grep -qxF "MimeType=application/x-halvoro-5293-configuration;" "$entry" || fail "MimeType line"
out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"

# Installed straight into the prefix, the caches there are up to date.
grep -qxF "50:application/x-halvoro-5293-configuration:*.5293" "$share/mime/globs2" ||
  fail "globs2 lacks the type"
grep -qxF "application/x-halvoro-5293-configuration=halvoro-5293utility.desktop;" \
  "$share/applications/mimeinfo.cache" || fail "mimeinfo.cache lacks the entry"

# A staged install (as a package build does) puts the files below DESTDIR,
# still names the final program path, and leaves the caches alone.
DESTDIR="$work/stage" "$cmake" --install "$build" --prefix /usr >"$work/stage.log" 2>&1 ||
  { cat "$work/stage.log"; exit 1; }
grep -qxF 'Exec="/usr/bin/5293Utility" %f' "$work/stage/usr/share/applications/halvoro-5293utility.desktop" ||
  fail "staged Exec line"
[ ! -e "$work/stage/usr/share/mime/globs2" ] || fail "staged install ran update-mime-database"
[ -x "$work/stage/usr/bin/5293Utility" ] || fail "staged program missing"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "install layout: all checks passed"
