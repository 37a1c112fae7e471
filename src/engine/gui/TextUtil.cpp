/*
 * Converts between UTF-8 and code points, and runs std::wregex over the converted text behind a
 * UTF-8 interface. Each Regex call widens its input with Wide, searches it, and narrows the
 * results again, which is why match positions count code points and not bytes. The compiled
 * expression lives in a heap object owned by one Regex at a time; after a move the source holds
 * null and may only be destroyed or assigned to.
 */
#include "engine/gui/TextUtil.h"

#include <cctype>
#include <regex>

namespace engine {

// Decodes without failing: malformed input yields U+FFFD. The lead byte gives the length and the
// first bits, and each following byte adds six more. For E3 81 82 the value goes from 3 to 0xC1 to
// 0x3042.
std::u32string Utf8ToUtf32(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        size_t n = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6) {
            n = 2;
            cp = c & 0x1F;
        } else if ((c >> 4) == 0xE) {
            n = 3;
            cp = c & 0x0F;
        } else if ((c >> 3) == 0x1E) {
            n = 4;
            cp = c & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The lead byte announces more bytes than are left, so one U+FFFD stands for the remainder
        // and decoding ends.
        if (i + n > s.size()) {
            out.push_back(0xFFFD);
            break;
        }
        bool ok = true;
        for (size_t k = 1; k < n; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh: C3
        // 41 gives U+FFFD and then A.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += n;
    }
    return out;
}

// The value's size picks one to four bytes, six bits in each byte after the first: 0x3042 becomes
// E3 81 82. Values are not range-checked.
std::string Utf32ToUtf8(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t cp : s) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

namespace {
// One wchar_t must hold any code point, or the element-wise copies in Wide and Narrow would cut
// values and match positions would no longer count code points.
static_assert(sizeof(wchar_t) == 4, "code-point regular expressions need a 32-bit wchar_t");

std::wstring Wide(std::string_view s) {
    std::u32string u = Utf8ToUtf32(s);
    return std::wstring(u.begin(), u.end());
}
std::string Narrow(const std::wstring& w) {
    std::u32string u(w.begin(), w.end());
    return Utf32ToUtf8(u);
}

// Turns \< and \> into bare brackets and copies other escapes as pairs. Taking both characters at
// once matters for an escaped backslash followed by a bracket: the second backslash must not be
// read as the start of a new escape. A lone backslash at the end is passed on unchanged.
std::wstring TranslatePattern(std::string_view pattern) {
    std::wstring w = Wide(pattern);
    std::wstring out;
    for (size_t i = 0; i < w.size(); ++i) {
        if (w[i] == L'\\' && i + 1 < w.size()) {
            if (w[i + 1] == L'<' || w[i + 1] == L'>') {
                out.push_back(w[i + 1]);
            } else {
                out.push_back(w[i]);
                out.push_back(w[i + 1]);
            }
            ++i;
        } else {
            out.push_back(w[i]);
        }
    }
    return out;
}
}  // namespace

struct Regex::Impl {
    std::wregex re;
};

Regex::Regex(std::string_view pattern, bool ignoreCase) : impl_(new Impl) {
    try {
        auto flags = std::regex_constants::ECMAScript;
        if (ignoreCase) {
            flags |= std::regex_constants::icase;
        }
        impl_->re = std::wregex(TranslatePattern(pattern), flags);
    } catch (const std::regex_error& e) {
        // The destructor does not run when a constructor throws, so the object is freed here.
        delete impl_;
        impl_ = nullptr;
        throw std::invalid_argument("malformed regular expression \"" + std::string(pattern) +
                                    "\": " + e.what());
    }
}

Regex::~Regex() {
    delete impl_;
}
Regex::Regex(Regex&& o) noexcept : impl_(o.impl_) {
    o.impl_ = nullptr;
}
Regex& Regex::operator=(Regex&& o) noexcept {
    if (this != &o) {
        delete impl_;
        impl_ = o.impl_;
        o.impl_ = nullptr;
    }
    return *this;
}

namespace {
// The match holds iterators into the searched string, so that string must still be alive here; the
// callers keep it in a local variable.
Regex::Match ToMatch(const std::wsmatch& m) {
    Regex::Match out;
    out.index = static_cast<size_t>(m.position(0));
    out.length = static_cast<size_t>(m.length(0));
    out.value = Narrow(m.str(0));
    for (size_t g = 0; g < m.size(); ++g) {
        Regex::Group grp;
        // A group that took no part in the match keeps its place with matched false and zero
        // positions, so that group numbers stay equal to indices.
        grp.matched = m[g].matched;
        if (grp.matched) {
            grp.index = static_cast<size_t>(m.position(g));
            grp.length = static_cast<size_t>(m.length(g));
            grp.value = Narrow(m.str(g));
        }
        out.groups.push_back(grp);
    }
    return out;
}
}  // namespace

bool Regex::IsMatch(std::string_view input) const {
    std::wstring w = Wide(input);
    return std::regex_search(w, impl_->re);
}

std::optional<Regex::Match> Regex::MatchFirst(std::string_view input) const {
    std::wstring w = Wide(input);
    std::wsmatch m;
    if (!std::regex_search(w, m, impl_->re)) {
        return std::nullopt;
    }
    return ToMatch(m);
}

std::vector<Regex::Match> Regex::Matches(std::string_view input) const {
    std::wstring w = Wide(input);
    std::vector<Match> out;
    for (auto it = std::wsregex_iterator(w.begin(), w.end(), impl_->re);
         it != std::wsregex_iterator(); ++it) {
        out.push_back(ToMatch(*it));
    }
    return out;
}

std::string Regex::Replace(std::string_view input, std::string_view replacement) const {
    std::wstring w = Wide(input);
    std::wstring rep = Wide(replacement);
    // "$0" names the whole match here as in most dialects.
    std::wstring fmt;
    for (size_t i = 0; i < rep.size(); ++i) {
        if (rep[i] == L'$' && i + 1 < rep.size() && rep[i + 1] == L'0') {
            // The standard format syntax writes the whole match as $&. Replacing \d+ in "a12" with
            // "[$0]" gives "a[12]".
            fmt += L"$&";
            ++i;
        } else {
            fmt.push_back(rep[i]);
        }
    }
    return Narrow(std::regex_replace(w, impl_->re, fmt));
}

// Returns the pieces between matches, without captured groups. Input with no match comes back as
// one piece, and a match at either end leaves an empty piece there.
std::vector<std::string> Regex::Split(std::string_view input) const {
    std::wstring w = Wide(input);
    std::vector<std::string> out;
    size_t last = 0;
    for (auto it = std::wsregex_iterator(w.begin(), w.end(), impl_->re);
         it != std::wsregex_iterator(); ++it) {
        size_t pos = static_cast<size_t>(it->position(0));
        // Skips an empty match right where the previous match ended, as it would add a false empty
        // piece. Splitting "a,b" on ,* gives "", "a", "b", "": the empty match just after the
        // comma is ignored, while those at the start and the end count.
        if (it->length(0) == 0 && pos == last && pos != 0) {
            continue;
        }
        out.push_back(Narrow(w.substr(last, pos - last)));
        last = pos + static_cast<size_t>(it->length(0));
    }
    out.push_back(Narrow(w.substr(last)));
    return out;
}

// Puts a backslash before each character with a meaning in patterns, so "a.b" becomes "a\.b".
// Working byte by byte is fine for UTF-8, because the listed characters are ASCII and never occur
// inside a multi-byte sequence.
std::string Regex::Escape(std::string_view text) {
    static const std::string special = "\\^$.|?*+()[]{}/-";
    std::string out;
    for (char c : text) {
        if (special.find(c) != std::string::npos) {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace engine
