// The registry store: one UTF-8 text file "registry" in the configuration
// folder, laid out in docs/registry_store.md. Every write reads the file,
// changes one value and replaces the whole file atomically, so a crash
// leaves either the old or the new file. Lines that cannot be read are
// skipped one by one; they never stop the values around them.
#include "platform/registry.h"

#include <map>

#include "platform/file.h"
#include "platform/folders.h"
#include "platform/utf.h"

namespace remnexa::platform {

namespace {

// More than any real store needs; a bigger file is read only this far.
constexpr uint64_t StoreLimit = 1u << 20;

// Key name -> value name -> data (UTF-8 as stored). Ordered maps keep the
// file's layout fixed and every look-up logarithmic, however many lines a
// damaged file holds.
using RegistryKey = std::map<std::string, std::string>;
using RegistryStore = std::map<std::string, RegistryKey>;

std::string StorePath() { return ConfigFolder() + "/registry"; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// `special` lists the printable characters that need an escape in this
// field besides "%" and the control characters.
std::string Escape(std::string_view text, std::string_view special) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '%' || byte < 0x20 || byte == 0x7F || special.find(c) != std::string_view::npos) {
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

// False when the field holds a raw control character or a broken escape.
bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) return false;
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return false;
        const int high = HexDigit(text[i + 1]);
        const int low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// One line of the store; `current` is the key that value lines below a key
// line belong to, or none.
void ParseLine(std::string_view line, RegistryStore& store, RegistryKey*& current) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') return;
    std::string name;
    if (line[0] == '[') {
        // A damaged key line leaves the values below it without a key.
        current = nullptr;
        if (line.size() >= 2 && line.back() == ']' && Unescape(line.substr(1, line.size() - 2), name))
            current = &store[name];
        return;
    }
    const size_t equals = line.find('=');
    std::string data;
    if (current == nullptr || equals == std::string_view::npos || !Unescape(line.substr(0, equals), name) ||
        !Unescape(line.substr(equals + 1), data))
        return;
    (*current)[name] = data;  // a later line wins
}

// Reads what can be read of the store. False only when a store exists but
// cannot be read at all; a missing store is an empty one.
bool LoadStore(RegistryStore& store) {
    store.clear();
    std::string contents;
    if (!ReadWholeFile(StorePath(), contents, StoreLimit)) return LastError() == ErrorFileNotFound;
    // A file cut at the limit has a torn last line: only whole lines count.
    const bool cut = contents.size() >= StoreLimit;
    RegistryKey* current = nullptr;
    size_t start = 0;
    while (start < contents.size()) {
        size_t end = contents.find('\n', start);
        if (end == std::string::npos) {
            if (cut) break;
            end = contents.size();
        }
        ParseLine(std::string_view(contents.data() + start, end - start), store, current);
        start = end + 1;
    }
    return true;
}

bool SaveStore(const RegistryStore& store) {
    std::string text = "# Remnexa registry store, format 1 (see docs/registry_store.md)\n";
    for (const auto& [key, values] : store) {
        text += '[';
        text += Escape(key, "");
        text += "]\n";
        for (const auto& [name, data] : values) {
            text += Escape(name, "=[#");
            text += '=';
            text += Escape(data, "");
            text += '\n';
        }
    }
    // Never write what the reader would cut.
    if (text.size() >= StoreLimit) {
        SetLastError(ErrorOther);
        return false;
    }
    if (!CreateFolders(ConfigFolder())) {
        SetLastError(ErrorAccessDenied);
        return false;
    }
    return ReplaceFileAtomically(StorePath(), text);
}

}  // namespace

bool RegistryOpenKey(const std::string& key) {
    RegistryStore store;
    if (!LoadStore(store)) return false;
    if (store.count(key) != 0) return true;
    store[key];
    return SaveStore(store);
}

bool RegistryReadString(const std::string& key, const std::string& name, std::u16string& value,
                        size_t maxBytes) {
    RegistryStore store;
    if (!LoadStore(store)) return false;
    const auto foundKey = store.find(key);
    if (foundKey == store.end()) return false;
    const auto found = foundKey->second.find(name);
    if (found == foundKey->second.end()) return false;
    value = Utf8ToUtf16(found->second);
    const size_t room = maxBytes / 2;
    if (value.size() > room) {
        value.resize(room);
        // Never leave half of a surrogate pair at the cut.
        if (!value.empty() && IsHighSurrogate(value.back())) value.pop_back();
    }
    return true;
}

bool RegistryWriteString(const std::string& key, const std::string& name, const std::u16string& value) {
    return RegistryWriteStrings(key, {{name, value}});
}

bool RegistryWriteStrings(const std::string& key,
                          const std::vector<std::pair<std::string, std::u16string>>& values) {
    RegistryStore store;
    if (!LoadStore(store)) return false;
    for (const auto& [name, value] : values) store[key][name] = Utf16ToUtf8(value);
    return SaveStore(store);
}

}  // namespace remnexa::platform
