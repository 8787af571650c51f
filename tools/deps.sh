# Shared by ./play and ./test: makes sure the Debian packages the build needs are there.
# Root installs what is missing (apt-get update once, then install); anyone else gets the command.

snowbus_need_packages() {
    local missing=()
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing missing packages: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq || return 1
        apt-get install -y -qq --no-install-recommends "${missing[@]}" || return 1
    else
        echo "Some packages are missing. Install them with:"
        echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}"
        return 1
    fi
}

# What building the game and its assets needs, and xdg-utils, through which the game opens the
# store page in the browser (More Games).
SNOWBUS_BUILD_PACKAGES=(
    build-essential cmake pkg-config
    libsdl2-dev libsdl2-mixer-dev libstb-dev libgles-dev zlib1g-dev
    python3 librsvg2-bin fonts-dejavu-core pngquant optipng
    fluidsynth fluid-soundfont-gm festival festvox-us-slt-hts espeak-ng lame sox libsox-fmt-all
    xdg-utils
)
# What ./play --web needs on top of the build (the browser build of the game).
SNOWBUS_WEB_PACKAGES=(emscripten)
# What the tests need on top. clang comes with the machine; libFuzzer's runtime does not, and
# without it the fuzz test is quietly left out of the build.
SNOWBUS_TEST_PACKAGES=(
    googletest libgtest-dev libbenchmark-dev openjdk-17-jdk-headless
    xvfb xauth xdotool imagemagick x11-utils
    clang libclang-rt-14-dev
    # the web build and its test in headless Chromium (driven through python3-websocket)
    emscripten chromium python3-websocket
    # the asset check's speech recogniser and its US English model (about 25 MB to download)
    pocketsphinx pocketsphinx-en-us
)
