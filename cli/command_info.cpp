// remnexa-cli info: the counters, header fields and settings of a database.
#include <cstdio>
#include <string>

#include "app/open_commands.h"
#include "cli/cli_args.h"
#include "cli/cli_open.h"
#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/database_command.h"
#include "platform/utf.h"
#include "store/database.h"
#include "store/lifecycle.h"
#include "store/settings_file.h"

namespace remnexa::cli {

namespace {

// The two counts at the end allow exactly one positional argument, BASE; --json is an option and
// does not count towards them.
const CommandSyntax Syntax = {
    "info BASE [--json]",
    "Shows the number of items, the state counters, FirstLearningDay and\n"
    "NextOrdinal, the settings, and whether the index was loaded or rebuilt. Changes\n"
    "no file.",
    {{"--json", nullptr, "print one JSON object"}},
    1,
    1,
};

std::string FaceText(const FontRecord& font) { return platform::Utf16ToUtf8(font.Face); }

// Only the face goes through JsonString, which adds the quotes and escapes what a font name may
// hold; size and weight are written as bare JSON numbers.
std::string FontJson(const FontRecord& font) {
    return "{\"face\":" + JsonString(FaceText(font)) + ",\"size\":" + std::to_string(font.Size) +
           ",\"weight\":" + std::to_string(font.Weight) + "}";
}

// What the database holds, on stdout.
int ShowInfo(const Args& args) {
    const int items = Db.Index.ItemCount;
    // Pending has no counter of its own here, so it is what the other two leave: 10 items with 2
    // dismissed and 5 memorized give 3.
    const int pending = items - Db.DismissedCount - Db.MemorizedCount;
    const char* index = IndexWasRebuilt ? "rebuilt" : "loaded";
    if (args.Has("--json")) {
        // The arguments must keep the order of the keys. The %s fields without quotes get complete
        // JSON values from their helpers (a first learning day of 0 becomes null), while the index
        // word is quoted in the format itself. The temporary strings behind c_str() live until the
        // call returns.
        std::printf(
            "{\"database\":%s,\"items\":%d,\"memorized\":%u,\"pending\":%d,\"to_repeat\":%u,\"drill\":%u,"
            "\"dismissed\":%u,\"first_learning_day\":%u,\"first_learning_date\":%s,\"next_ordinal\":%u,"
            "\"question_font\":%s,\"answer_font\":%s,\"utf8\":%u,\"html\":%u,\"ratio\":%u,\"index\":\"%s\"}\n",
            JsonString(DatabasePath + ".rdb").c_str(), items, unsigned{Db.MemorizedCount}, pending,
            unsigned{Db.ToRepeatCount}, unsigned{Db.DrillCount}, unsigned{Db.DismissedCount},
            unsigned{Db.Index.FirstLearningDay}, JsonDate(Db.Index.FirstLearningDay).c_str(),
            unsigned{Db.Index.NextOrdinal}, FontJson(QuestionFont).c_str(), FontJson(AnswerFont).c_str(),
            unsigned{UTF8}, unsigned{HTML}, unsigned{Ratio}, index);
    } else {
        std::printf("Database: %s.rdb\n", DatabasePath.c_str());
        std::printf("Items: %d\n", items);
        std::printf("Memorized: %u\n", unsigned{Db.MemorizedCount});
        std::printf("Pending: %d\n", pending);
        // The two counters are joined, not summed: 12 and 3 print as "12+3".
        std::printf("To repeat: %u+%u\n", unsigned{Db.ToRepeatCount}, unsigned{Db.DrillCount});
        std::printf("Dismissed: %u\n", unsigned{Db.DismissedCount});
        // Day 0 gives an empty date, printed as "0 (none)".
        std::string firstDate = IsoDate(Db.Index.FirstLearningDay);
        std::printf("FirstLearningDay: %u (%s)\n", unsigned{Db.Index.FirstLearningDay},
                    firstDate.empty() ? "none" : firstDate.c_str());
        std::printf("NextOrdinal: %u\n", unsigned{Db.Index.NextOrdinal});
        std::printf("QuestionFont: %s %d %d\n", FaceText(QuestionFont).c_str(), int{QuestionFont.Size},
                    int{QuestionFont.Weight});
        std::printf("AnswerFont: %s %d %d\n", FaceText(AnswerFont).c_str(), int{AnswerFont.Size},
                    int{AnswerFont.Weight});
        std::printf("UTF8: %u\nHTML: %u\nRatio: %u\n", unsigned{UTF8}, unsigned{HTML}, unsigned{Ratio});
        std::printf("Index: %s\n", index);
    }
    // A rebuilt index is told in the output only and does not change the result.
    return 0;
}

}  // namespace

int RunInfo(int argc, char** argv) {
    // ShowInfo opens nothing itself: it relies on Reading access having filled Db and the settings
    // before the body runs.
    return RunDatabaseCommand(argc, argv, {.syntax = Syntax, .access = DatabaseAccess::Reading, .body = ShowInfo});
}

}  // namespace remnexa::cli
