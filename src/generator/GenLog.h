#pragma once

// Log lines built in place in the generator's buffer, without temporaries.

#include <charconv>
#include <concepts>
#include <string>
#include <string_view>

#include "generator/Generater2.h"
#include "json/NumberText.h"

namespace generator_log {

inline void Append(std::string& s, std::string_view v) {
    s.append(v);
}
inline void Append(std::string& s, const char* v) {
    s.append(v);
}
inline void Append(std::string& s, const std::string& v) {
    s.append(v);
}
template <std::integral T>
void Append(std::string& s, T v) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    s.append(buffer, result.ptr);
}
inline void Append(std::string& s, float v) {
    Kesto::Util::AppendNumberText(s, v);
}
inline void Append(std::string& s, double v) {
    Kesto::Util::AppendNumberText(s, v);
}

}  // namespace generator_log

// Appends one line made of `parts` to the generator's log.
template <class... A>
void GenLog(const A&... parts) {
    std::string& s = Generater2::logstr;
    (generator_log::Append(s, parts), ...);
    s.push_back('\n');
}

// The same for error lines.
template <class... A>
void GenLogError(const A&... parts) {
    GenLog(parts...);
}

// The parts as one text.
template <class... A>
std::string Concat(const A&... parts) {
    std::string s;
    (generator_log::Append(s, parts), ...);
    return s;
}
