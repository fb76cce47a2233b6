// The per-user registry store: string values under a key, kept in a small
// file in the configuration folder that is replaced atomically.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace remnexa::platform {

// Opens (creating when missing) the key, e.g. "Software\\Apps\\Remnexa\\Recent".
// False when the store cannot be created.
bool RegistryOpenKey(const std::string& key);
// Reads a string value; false when it is missing. The value holds at most
// `maxBytes` bytes of UTF-16 (the size of the callers' buffers), more is cut.
bool RegistryReadString(const std::string& key, const std::string& name, std::u16string& value,
                        size_t maxBytes = 520);
// Writes one string value; false on failure.
bool RegistryWriteString(const std::string& key, const std::string& name, const std::u16string& value);
// Writes several values of a key in one replace of the store, so that a
// crash leaves all of them old or all new; false on failure.
bool RegistryWriteStrings(const std::string& key,
                          const std::vector<std::pair<std::string, std::u16string>>& values);

}  // namespace remnexa::platform
