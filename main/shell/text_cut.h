// Cutting CP932 text to a byte budget.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/text.h"

// The longest head of `bytes` of at most `maxBytes` bytes that ends on a
// character boundary.
inline brel::Cp932String CutToBytes(const std::string& bytes, std::size_t maxBytes) {
  std::size_t end = 0;
  while (end < bytes.size()) {
    std::size_t width = brel::IsCp932LeadByte(static_cast<unsigned char>(bytes[end])) ? 2 : 1;
    if (end + width > maxBytes) break;
    end += width;
  }
  return brel::Cp932String::FromBytes(bytes.substr(0, std::min(end, bytes.size())));
}
