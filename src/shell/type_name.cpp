// The readable name of a C++ type: demangled where the compiler follows the Itanium C++ ABI (g++
// and clang, mingw-w64 among them); with MSVC's ABI the name is readable already, after its
// "class " or "struct ".
#include "shell/type_name.h"

#include <cstdlib>
#include <memory>
#include <string_view>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#endif

namespace quarn {

std::string ReadableTypeName(const std::type_info& type) {
  const char* name = type.name();
#if __has_include(<cxxabi.h>)
  int status = 0;
  const std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? demangled.get() : name;
#else
  std::string_view readable = name;
  for (const std::string_view kind : {"class ", "struct "}) {
    if (readable.starts_with(kind)) readable.remove_prefix(kind.size());
  }
  return std::string(readable);
#endif
}

}  // namespace quarn
