#pragma once
// PropertyList: reads an XML property list whose root is a dict into a ValueMap. dict, array,
// string, integer, real, true and false are read (nested freely, up to 64 levels); date is
// read as its text, data elements are skipped. Malformed input logs a line (naming `what`) and
// gives an empty map; nothing throws.
#include <cstddef>
#include <string>

#include "resource/Value.h"

namespace vt {

class PropertyList {
public:
    static ValueMap parse(const char* data, std::size_t size, const std::string& what);
};

}  // namespace vt
