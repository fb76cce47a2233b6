// The settings file (".cfg") of a database and the settings it holds.
#pragma once

#include <cstdint>
#include <string>

namespace remnexa {

inline constexpr int FaceNameSize = 32;  // UTF-16 units, terminator included

struct FontRecord {
    char16_t Face[FaceNameSize] = u"Tahoma";
    int32_t Size = 13;
    int32_t Weight = 700;
};

extern FontRecord QuestionFont;
extern FontRecord AnswerFont;
extern uint8_t UTF8;
extern uint8_t HTML;
extern uint8_t Ratio;
extern bool SettingsDirty;
extern std::string SettingsFileName;

// Sets both fonts to the defaults, remembers SettingsFileName and reads the file.
void ReadSettingsFile(const std::string& basePath);
// Writes the five lines when SettingsDirty (replacing the file atomically).
void WriteSettingsFile();
// Program-start values (UTF8 1, HTML 0, Ratio 0, default fonts, not dirty).
void ResetSettingsToStart();

}  // namespace remnexa
