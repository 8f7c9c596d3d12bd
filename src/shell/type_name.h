// The readable name of a C++ type, as the compiler's ABI spells it.
#pragma once

#include <string>
#include <typeinfo>

namespace quarn {

// The name of `type` as written in the source ("quarn::LaunchError", "std::bad_alloc"); the
// compiler's own spelling when it cannot be read back.
std::string ReadableTypeName(const std::type_info& type);

}  // namespace quarn
