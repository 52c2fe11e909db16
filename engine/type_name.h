#pragma once

#include <string>
#include <typeinfo>

namespace engine {

// Readable C++ type name for diagnostics ("Game_Manager", "engine::Transform").
std::string demangle(const char* mangled);

template <class T>
const std::string& typeName() {
  static const std::string name = demangle(typeid(T).name());
  return name;
}

}  // namespace engine
