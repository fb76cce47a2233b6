// Conversions between the core's texts (UTF-8 std::string, UTF-16 std::u16string)
// and Qt's QString.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace remnexa::shell {

inline QString ToQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline QString ToQString(std::u16string_view utf16) {
    return QString(reinterpret_cast<const QChar*>(utf16.data()), static_cast<qsizetype>(utf16.size()));
}

inline std::string ToUtf8(const QString& text) {
    return text.toStdString();
}

inline std::u16string ToUtf16(const QString& text) {
    return text.toStdU16String();
}

}  // namespace remnexa::shell
