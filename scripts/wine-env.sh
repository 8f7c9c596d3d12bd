# Sourced with the wine prefix as $1: the environment every wine run of the build and the tests
# shares. No wine debug output, no Mono or Gecko installer, and the fonts a Windows machine
# has rather than the Linux host's: wine's own (fonts-wine: Tahoma, MS Sans Serif, Courier
# and the like) and Liberation (Arial's, Times New Roman's and Courier New's metrics), but no
# DejaVu, so a window that needs DejaVu Sans gets it only from the copy the program carries.
wine_prefix="$1"
export WINEPREFIX="$wine_prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export HOME="${HOME:-$wine_prefix}"  # wine wants a home, which a bare CI environment may lack
wine_fonts="$wine_prefix-fonts"
mkdir -p "$wine_fonts"
cat >"$wine_fonts/fonts.conf.new" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/liberation2</dir>
  <cachedir>$wine_fonts/cache</cachedir>
</fontconfig>
CONF
mv "$wine_fonts/fonts.conf.new" "$wine_fonts/fonts.conf"
export FONTCONFIG_FILE="$wine_fonts/fonts.conf"
unset wine_prefix wine_fonts
