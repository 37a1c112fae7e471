#pragma once

#include <string>
#include <string_view>

namespace Kesto::UI {

// The Japanese text on a Japanese device, the English one otherwise.
std::string Localized(std::string_view ja, std::string_view en);

}  // namespace Kesto::UI
