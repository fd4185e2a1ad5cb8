#!/usr/bin/env bash
# Makes the firmware test inputs in this folder: Intel HEX images written by
# GNU objcopy from small binaries that carry a tag block, and zip archives of
# them made by Info-ZIP zip.  The outputs are committed; run this again only
# to change them.  Needs perl (for the binaries), objcopy and zip.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# bin <file> <size> <seed>: a binary whose byte i is (i * 7 + seed) mod 256.
bin() { perl -e 'print pack("C*", map { ($_ * 7 + $ARGV[1]) % 256 } 0 .. $ARGV[0] - 1)' "$2" "$3" > "$1"; }

# tag <file> <offset> <model> <target> <major> <minor> <build>: writes the
# 31-byte tag block into the binary at offset.
tag() {
    perl -e '
        my ($file, $off, $model, $target, @v) = @ARGV;
        my $t = "*FiLeTaG*\0" . pack("a8", $model) . pack("a10", $target) . pack("C3", @v);
        open(my $fh, "+<:raw", $file) or die; seek($fh, $off, 0); print $fh $t; close($fh);
    ' "$@"
}

hex() { objcopy -I binary -O ihex "$@"; }

# Primary image, data up to 4500 (not a multiple of 512).
bin "$tmp/primary.bin" 4500 3;   tag "$tmp/primary.bin" 512 5293 Xmega 1 17 3
hex "$tmp/primary.bin" m5293.hex
# A 1 KiB primary image for the upload tests (8 boot-loader blocks).
bin "$tmp/primary1k.bin" 1000 5; tag "$tmp/primary1k.bin" 64 5293 Xmega 1 18 0
hex "$tmp/primary1k.bin" primary_1k.hex
# Secondary image, tagged, data up to 2000.
bin "$tmp/secondary.bin" 2000 11; tag "$tmp/secondary.bin" 256 5293 KVX 1 13 2
hex "$tmp/secondary.bin" 5293_kvx.hex
# Secondary image without a tag, 1 KiB.
bin "$tmp/secondary_untagged.bin" 1024 13
hex "$tmp/secondary_untagged.bin" secondary_untagged.hex
# Secondary image tagged for another model.
bin "$tmp/secondary_other.bin" 1024 17; tag "$tmp/secondary_other.bin" 100 1234 KVX 2 0 0
hex "$tmp/secondary_other.bin" secondary_other_model.hex
# Primary image without a tag.
bin "$tmp/primary_untagged.bin" 1024 19
hex "$tmp/primary_untagged.bin" primary_untagged.hex
# Primary image with a good tag followed by one for model 1234.
bin "$tmp/primary_two.bin" 1024 23
tag "$tmp/primary_two.bin" 32 5293 Xmega 1 17 0; tag "$tmp/primary_two.bin" 600 1234 Xmega 1 17 0
hex "$tmp/primary_two.bin" primary_two_tags.hex
# Primary image placed at 64 KiB: objcopy addresses it with extended segment
# address (type 02) records.
bin "$tmp/primary_seg.bin" 1500 29; tag "$tmp/primary_seg.bin" 700 5293 Xmega 1 20 1
hex --change-addresses 0x10000 "$tmp/primary_seg.bin" primary_at_64k.hex
# Primary image placed at 1 MiB: extended linear address (type 04) records.
bin "$tmp/primary_lin.bin" 1200 31; tag "$tmp/primary_lin.bin" 100 5293 Xmega 1 21 0
hex --change-addresses 0x100000 "$tmp/primary_lin.bin" primary_at_1m.hex
# An image placed at 128 MiB, beyond any image the loader accepts.
bin "$tmp/far.bin" 256 37; tag "$tmp/far.bin" 0 5293 Xmega 1 17 0
hex --change-addresses 0x08000000 "$tmp/far.bin" primary_far.hex

# Archives.  -X leaves out extra file attributes, -j keeps bare entry names.
rm -f ./*.zip
cp m5293.hex "$tmp/m5293.hex"; cp 5293_kvx.hex "$tmp/5293_kvx.hex"
cp m5293.hex "$tmp/M5293.hex"; cp primary_1k.hex "$tmp/readme.txt"
# Secondary stored first: loading must still put the primary image first.
(cd "$tmp" && zip -q -X -j both.zip 5293_kvx.hex m5293.hex) && mv "$tmp/both.zip" both.zip
(cd "$tmp" && zip -q -X -j primary_only.zip m5293.hex) && mv "$tmp/primary_only.zip" .
(cd "$tmp" && zip -q -X -j secondary_only.zip 5293_kvx.hex) && mv "$tmp/secondary_only.zip" .
(cd "$tmp" && zip -q -X -j misnamed.zip M5293.hex) && mv "$tmp/misnamed.zip" .
(cd "$tmp" && zip -q -X -j three_entries.zip m5293.hex 5293_kvx.hex readme.txt) && mv "$tmp/three_entries.zip" .
mkdir -p "$tmp/fw"; cp m5293.hex 5293_kvx.hex "$tmp/fw/"
(cd "$tmp" && zip -q -X -r with_folder.zip fw) && mv "$tmp/with_folder.zip" .
# Upper-case extension.
cp primary_only.zip PRIMARY_ONLY_UPPER.ZIP
# Not an archive at all.
cp m5293.hex not_an_archive.zip
