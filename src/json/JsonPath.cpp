#include "json/JsonPath.h"

namespace Kesto::Util {

const std::string JsonPath::onetab = "\t";
const std::string JsonPath::yamltab = "  ";
const std::string JsonPath::strescape = ",\"\n\r\t\\";

}  // namespace Kesto::Util
