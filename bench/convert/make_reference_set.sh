#!/usr/bin/env bash
# Builds the conversion benchmark's reference set into $1 from the sample photographs of python3-skimage:
# 20 square 800 x 800 JPEG photos, 14 long description JPEGs 790 px wide and 3,000 to 11,800 px tall
# (below the 16,000 px that ImageMagick's policy allows), 3 PNGs with alpha, a GIF, a BMP and a TIFF.
set -euo pipefail
out=$1
data=/usr/lib/python3/dist-packages/skimage/data
[ -f "$out/.complete" ] && exit 0
rm -rf "$out"
mkdir -p "$out"

photos=(astronaut.png chelsea.png coffee.png color.png ihc.png motorcycle_left.png motorcycle_right.png
        hubble_deep_field.jpg retina.jpg rocket.jpg phantom.png green_palette.png brick.png camera.png grass.png
        gravel.png moon.png cell.png coins.png clock_motion.png)

i=0
for photo in "${photos[@]}"; do
  i=$((i + 1))
  convert "$data/$photo" -colorspace sRGB -type TrueColor -resize '800x800^' -gravity center -extent 800x800 \
    -quality 92 "$out/photo_$(printf %02d $i).jpg"
done

# Long pictures: photos resized to 790 px wide, stacked, cut to the wanted height.
for n in $(seq 0 13); do
  height=$((3000 + n * 676))
  parts=()
  for k in $(seq 0 19); do
    parts+=("$data/${photos[$(((n + k) % ${#photos[@]}))]}")
  done
  convert "${parts[@]}" -colorspace sRGB -type TrueColor -resize '790x' -append -crop "790x${height}+0+0" +repage \
    -quality 90 "$out/detail_$(printf %02d $n).jpg"
done

convert "$data/logo.png" -resize 800x800 "$out/alpha_logo.png"
convert "$data/horse.png" -resize 640x "$out/alpha_horse.png"
convert "$data/astronaut.png" -resize 800x800 \( -size 800x800 gradient:white-black \) -alpha off \
  -compose CopyOpacity -composite "$out/alpha_astronaut.png"
convert "$data/chelsea.png" -resize 700x "$out/cat.gif"
convert "$data/coffee.png" -resize 800x "$out/coffee.bmp"
convert "$data/motorcycle_left.png" -resize 790x "$out/motorcycle.tif"
touch "$out/.complete"
