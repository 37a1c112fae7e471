/*
 * Works out the user's language and passes a few application-wide requests to the current engine.
 * The language is looked up afresh on each query: the engine's override first, then its options,
 * then the locale environment variables. The language queries also work before an engine exists.
 */
#include "engine/core/Application.h"

#include <cctype>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

// Compares only the part before the first separator, in lower case: "ja_JP.UTF-8" becomes "ja".
// Empty or unlisted codes give Unknown.
SystemLanguage Application::LanguageFromLocale(const std::string& locale) {
    std::string code;
    for (char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@') {
            break;
        }
        // tolower is undefined for negative char values, hence the unsigned cast.
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (code == "ja")
        return SystemLanguage::Japanese;
    if (code == "en")
        return SystemLanguage::English;
    if (code == "zh")
        return SystemLanguage::Chinese;
    if (code == "ko")
        return SystemLanguage::Korean;
    if (code == "fr")
        return SystemLanguage::French;
    if (code == "de")
        return SystemLanguage::German;
    if (code == "es")
        return SystemLanguage::Spanish;
    return SystemLanguage::Unknown;
}

SystemLanguage Application::systemLanguage() {
    Engine* eng = Engine::currentOrNull();
    // A non-empty override is final: an unrecognised one yields Unknown rather than falling
    // through to the options.
    if (eng != nullptr && !eng->languageOverride_.empty()) {
        return LanguageFromLocale(eng->languageOverride_);
    }
    if (eng != nullptr && !eng->options().language.empty()) {
        return LanguageFromLocale(eng->options().language);
    }
    // POSIX precedence; the first non-empty variable decides.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v == nullptr || *v == '\0') {
            continue;
        }
        std::string s(v);
        // "C.UTF-8" matches by prefix; LanguageFromLocale would reduce it to "c", Unknown.
        if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) {
            return SystemLanguage::English;
        }
        return LanguageFromLocale(s);
    }
    return SystemLanguage::Unknown;
}

std::string Application::languageCode() {
    switch (systemLanguage()) {
        case SystemLanguage::Japanese:
            return "ja";
        case SystemLanguage::Chinese:
            return "zh";
        case SystemLanguage::Korean:
            return "ko";
        case SystemLanguage::French:
            return "fr";
        case SystemLanguage::German:
            return "de";
        case SystemLanguage::Spanish:
            return "es";
        // Unknown also ends up as "en" here.
        default:
            return "en";
    }
}

void Application::SetLanguageOverride(const std::string& code) {
    // An empty code removes the override, since systemLanguage() skips empty ones.
    Engine::current().languageOverride_ = code;
}

bool Application::OpenURL(const std::string& url) {
    bool ok = Engine::current().backend().links->Open(url);
    if (!ok) {
        Log::Warning("Could not open the link " + url);
    }
    return ok;
}

void Application::Quit() {
    // Only sets a flag, so the caller carries on running.
    Engine::current().quitRequested_ = true;
}

}  // namespace engine
