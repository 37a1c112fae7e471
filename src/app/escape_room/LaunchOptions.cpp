/*
 * Turns the command line into a LaunchOptions value, or into a message about the first fault.
 * ParseLaunchOptions walks the arguments once, letting an option that takes a value consume the
 * next argument, and checks each number through ParseNumber and a range of its own. An unknown
 * option is an error, so options meant for other parsers must have been removed beforehand. When
 * an option is repeated, the later one wins.
 */
#include "app/escape_room/LaunchOptions.h"

#include <charconv>

namespace {

// Accepts the text only if the number uses all of it: "12" passes, while "12x", " 12" and "+12"
// fail. A number too large for T fails as well, and so does a minus sign when T is unsigned. On
// failure `out` keeps its value.
template <class T>
bool ParseNumber(const std::string& text, T* out) {
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, *out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

std::string LaunchUsage() {
    return "Usage: escape-room [options]\n"
           "  --level L          start at level L (1..100; 0 or less: free play)\n"
           "  --seed S           room seed (0..2147483647); random when absent\n"
           "  --lang ja|en       language of the texts (default: the system's)\n"
           "  --size WxH         window size (default 720x1280)\n"
           "  --frames N         quit after N frames\n"
           "  --screenshot FILE  write the last frame as a PNG file\n"
           "  --script FILE      play timed touches and keys from FILE\n"
           "  --aa MODE          edge smoothing: auto (default), msaa, filter or off\n"
           "  --msaa N           multisampling with N samples (2, 4, 8 or 16; 0 = off)\n"
           "  --colour-filter protanopia|deuteranopia|tritanopia[:INTENSITY]\n"
           "                     show the display as seen with that colour-vision\n"
           "                     deficiency (INTENSITY 0..1, default 1; none = off)\n"
           "  --mute             run without sound\n"
           "  --hidden           do not show the window\n"
           "  --scene PATH       scene template to open (default: the game)\n"
           "  --assets DIR       content folder\n"
           "  --version          the version and the content folder in use\n"
           "  --store-dump       print every stored setting as one JSON object\n"
           "  --help             this text\n";
}

// Returns no options at all after a fault, even if earlier arguments were good. --help and
// --version only set flags, so a bad argument beside them still fails.
std::optional<LaunchOptions> ParseLaunchOptions(std::span<const std::string> args,
                                                std::string* error) {
    LaunchOptions o;
    auto fail = [&](const std::string& message) -> std::optional<LaunchOptions> {
        if (error) {
            *error = message;
        }
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves `i` past the value, so the loop does not read it as an option. An empty value is
        // refused like a missing one.
        auto value = [&](std::string* out) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                return false;
            }
            *out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--store-dump") {
            o.storeDump = true;
        } else if (a == "--mute") {
            o.mute = true;
        } else if (a == "--hidden") {
            o.hidden = true;
        } else if (a == "--level" || a == "--seed" || a == "--frames" || a == "--msaa" ||
                   a == "--aa" || a == "--size" || a == "--lang" || a == "--screenshot" ||
                   a == "--script" || a == "--scene" || a == "--assets" || a == "--colour-filter") {
            if (!value(&v)) {
                return fail(a + " needs a value");
            }
            if (a == "--level") {
                int level = 0;
                // Level 0 and below are valid and mean free play, with -1000 as the lower limit;
                // 101 is refused.
                if (!ParseNumber(v, &level) || level < -1000 || level > 100) {
                    return fail("--level takes a level up to 100 (0 or less: free play), not \"" +
                                v + "\"");
                }
                o.level = level;
            } else if (a == "--seed") {
                uint32_t seed = 0;
                // The generator's seeds are whole numbers of 31 bits (a
                // negative one stands for a random seed).
                if (!ParseNumber(v, &seed) || seed > 0x7fffffffu) {
                    return fail("--seed takes a number from 0 to 2147483647, not \"" + v + "\"");
                }
                o.seed = seed;
            } else if (a == "--frames") {
                int frames = 0;
                if (!ParseNumber(v, &frames) || frames < 1) {
                    return fail("--frames takes a positive number, not \"" + v + "\"");
                }
                o.frames = frames;
            } else if (a == "--msaa") {
                int samples = 0;
                // 1 is accepted as well and means the same as 0, a single sample without
                // smoothing.
                if (!ParseNumber(v, &samples) || (samples != 0 && samples != 1 && samples != 2 &&
                                                  samples != 4 && samples != 8 && samples != 16)) {
                    return fail("--msaa takes 0, 2, 4, 8 or 16, not \"" + v + "\"");
                }
                o.samples = samples;
                // Also sets the smoothing mode, so the order of the options matters: "--aa filter
                // --msaa 4" ends with msaa, while "--msaa 4 --aa filter" ends with filter and
                // keeps the 4 samples.
                o.antialiasing = samples > 1 ? "msaa" : "off";
            } else if (a == "--aa") {
                if (v != "auto" && v != "msaa" && v != "filter" && v != "off") {
                    return fail("--aa takes auto, msaa, filter or off, not \"" + v + "\"");
                }
                o.antialiasing = v;
            } else if (a == "--size") {
                const auto x = v.find('x');
                int w = 0;
                int h = 0;
                // The test for a missing "x" must come first, because adding 1 to npos wraps to 0
                // and the second half would be the whole text. "720x1280" splits at index 3 into
                // 720 and 1280; "720x" fails on its empty half and "720x1280x2" on "1280x2".
                if (x == std::string::npos || !ParseNumber(v.substr(0, x), &w) ||
                    !ParseNumber(v.substr(x + 1), &h) || w < 64 || h < 64 || w > 8192 || h > 8192) {
                    return fail("--size takes WIDTHxHEIGHT (64..8192 each), not \"" + v + "\"");
                }
                // Stored only after both halves have passed, so a bad size never sets just one of
                // them.
                o.width = w;
                o.height = h;
            } else if (a == "--lang") {
                if (v != "ja" && v != "en") {
                    return fail("--lang takes ja or en, not \"" + v + "\"");
                }
                o.language = v;
            } else if (a == "--screenshot") {
                o.screenshot = v;
            } else if (a == "--script") {
                o.script = v;
            } else if (a == "--colour-filter") {
                std::string why;
                o.colourFilter = engine::ParseColourFilter(v, &why);
                // An empty result marks a fault, and the parser's reason is passed on behind the
                // option's name.
                if (!o.colourFilter) {
                    return fail("--colour-filter: " + why);
                }
            } else if (a == "--scene") {
                o.scene = v;
            } else {
                o.assets = v;
            }
        } else {
            return fail("unknown option \"" + a + "\" (see --help)");
        }
    }
    return o;
}
