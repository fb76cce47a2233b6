// Text and JSON output of remnexa-cli.
#include "cli/cli_output.h"

#include <cstdio>

#include "learning/day_numbers.h"
#include "store/records.h"

namespace remnexa::cli {

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string IsoDate(uint16_t day) {
    if (day == 0) return "";
    const DateRecord date = DateFromDay(day);
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", unsigned{date.Year}, unsigned{date.Month}, unsigned{date.Day});
    return text;
}

std::string JsonDate(uint16_t day) { return day == 0 ? "null" : JsonString(IsoDate(day)); }

const char* StateName(uint8_t state) {
    switch (state) {
    case Pending: return "Pending";
    case Drill: return "Drill";
    case Memorized: return "Memorized";
    case ToRepeat: return "ToRepeat";
    case Dismissed: return "Dismissed";
    case Deleted: return "Deleted";
    default: return "Unknown";
    }
}

std::string Counted(long long count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string OneLine(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace remnexa::cli
