#include "ui/screens/Localized.h"

#include "engine/core/Application.h"

namespace Kesto::UI {

std::string Localized(std::string_view ja, std::string_view en) {
    return std::string(
        engine::Application::systemLanguage() == engine::SystemLanguage::Japanese ? ja : en);
}

}  // namespace Kesto::UI
