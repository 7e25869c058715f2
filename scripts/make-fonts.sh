#!/usr/bin/env bash
# Regenerates assets/fonts from Debian packages. Only needed to refresh the shipped files, never by
# the build (the results are committed).
#
# Needs: fonts-inter, fonts-quicksand, texlive-fonts-recommended (Bitstream Charter Type 1) and
# fontforge (with its Python scripting). Install them with
#   apt-get install fonts-inter fonts-quicksand texlive-fonts-recommended fontforge
#
# What it does:
#   - copies Inter (regular, semibold, bold and their italics) and Quicksand (regular, bold);
#   - converts Charter Roman and Bold from Type 1 (.pfb + .afm kerning) to OpenType/CFF, renaming
#     them so that fontconfig sees the family "Charter" with the styles "Roman" and "Bold" and the
#     PostScript names "Charter-Roman" and "Charter-Bold";
#   - copies each family's licence text beside the fonts.
set -euo pipefail
cd "$(dirname "$0")/.."
out=assets/fonts
mkdir -p "$out"

inter=/usr/share/fonts/opentype/inter
quicksand=/usr/share/fonts/truetype/quicksand
charter=/usr/share/texlive/texmf-dist/fonts
for f in "$inter/Inter-Regular.otf" "$quicksand/Quicksand-Regular.ttf" "$charter/type1/bitstrea/charter/bchr8a.pfb"; do
  if [ ! -e "$f" ]; then
    echo "make-fonts: $f is missing; install fonts-inter fonts-quicksand texlive-fonts-recommended" >&2
    exit 1
  fi
done
command -v fontforge >/dev/null || { echo "make-fonts: fontforge is missing" >&2; exit 1; }

for style in Regular Italic SemiBold SemiBoldItalic Bold BoldItalic; do
  install -m 644 "$inter/Inter-$style.otf" "$out/"
done
for style in Regular Bold; do
  install -m 644 "$quicksand/Quicksand-$style.ttf" "$out/"
done
install -m 644 /usr/share/doc/fonts-inter/copyright "$out/LICENSE-Inter.txt"
install -m 644 /usr/share/doc/fonts-quicksand/copyright "$out/LICENSE-Quicksand.txt"

# Fixed timestamps in the generated tables, so that regenerating gives the same bytes.
export SOURCE_DATE_EPOCH=946684800
fontforge -quiet -lang=py -script - "$charter" "$out" <<'PY'
import sys
import fontforge

src, out = sys.argv[1], sys.argv[2]
notice = ("Copyright 1989-1992, Bitstream Inc., Cambridge, MA. BITSTREAM CHARTER is a registered "
          "trademark of Bitstream Inc. Converted to OpenType from the Type 1 fonts Bitstream "
          "contributed to the X Consortium; see LICENSE-Charter.txt.")
for stem, style, weight in (("bchr8a", "Roman", 400), ("bchb8a", "Bold", 700)):
    font = fontforge.open(f"{src}/type1/bitstrea/charter/{stem}.pfb")
    font.mergeFeature(f"{src}/afm/bitstrea/charter/{stem}.afm")  # kerning pairs
    font.encoding = "UnicodeBmp"
    font.fontname = f"Charter-{style}"
    font.familyname = "Charter"
    font.fullname = f"Charter {style}"
    font.weight = "Bold" if weight == 700 else "Regular"
    font.copyright = notice
    font.os2_weight = weight
    font.os2_family_class = 0
    for lang in list(font.sfnt_names):
        if lang[1] in ("Family", "SubFamily", "Fullname", "PostScriptName",
                       "Preferred Family", "Preferred Styles", "UniqueID"):
            font.appendSFNTName(lang[0], lang[1], "")
    font.appendSFNTName("English (US)", "Family", "Charter")
    font.appendSFNTName("English (US)", "SubFamily", style)
    font.appendSFNTName("English (US)", "Fullname", f"Charter {style}")
    font.appendSFNTName("English (US)", "PostScriptName", f"Charter-{style}")
    font.appendSFNTName("English (US)", "UniqueID", f"Charter-{style}")
    font.appendSFNTName("English (US)", "Copyright", notice)
    font.generate(f"{out}/Charter-{style}.otf", flags=("opentype", "omit-instructions"))
    font.close()
PY
cat > "$out/LICENSE-Charter.txt" <<'TXT'
Charter-Roman.otf and Charter-Bold.otf are Bitstream Charter Roman and Bold converted from the
Type 1 outline fonts (bchr8a.pfb, bchb8a.pfb with their .afm kerning, as shipped in Debian's
texlive-fonts-recommended) to OpenType by scripts/make-fonts.sh. Only the font names were changed.
The notice that comes with the Type 1 fonts:

  (c) Copyright 1989-1992, Bitstream Inc., Cambridge, MA.

  You are hereby granted permission under all Bitstream propriety rights
  to use, copy, modify, sublicense, sell, and redistribute the 4
  Bitstream Charter (r) Type 1 outline fonts for any purpose and without
  restriction; provided, that this notice is left intact on all copies
  of such fonts and that Bitstream's trademark is acknowledged as shown
  below on all unmodified copies of the 4 Charter Type 1 fonts.

    BITSTREAM CHARTER is a registered trademark of Bitstream Inc.
TXT
echo "make-fonts: wrote $(ls "$out" | wc -l) files to $out"
