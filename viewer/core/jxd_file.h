// The viewer's document file (.JXD): the members in a fixed order, no header and
// no tags; numbers little-endian (int32 in 4 bytes, double as IEEE binary64),
// strings as a length prefix and CP932 bytes.
#pragma once

#include "viewer/core/pictor_data.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace brel::viewer {

class JxdError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string StoreJxd(const CPictorDoc& doc);
// Reads a whole document; throws JxdError when the bytes end early or a count
// asks for more than the bytes left. `doc` is replaced only on success.
void LoadJxd(std::string_view bytes, CPictorDoc& doc);

// File forms: false with `error` filled on failure; a failed save leaves the
// old file untouched, a failed load leaves `doc` untouched.
bool SaveJxdFile(const std::filesystem::path& path, const CPictorDoc& doc, std::string& error);
bool LoadJxdFile(const std::filesystem::path& path, CPictorDoc& doc, std::string& error);

}  // namespace brel::viewer
