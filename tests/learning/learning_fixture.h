// A small database on disk for the learning tests: items are stored through
// the element file, the counters come from a recount, and the screen is a
// RecordingScreen that answers from a script.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "learning/counters.h"
#include "learning/day_numbers.h"
#include "learning/learning_cycle.h"
#include "platform/random.h"
#include "platform/screen_seam.h"
#include "platform/utf.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/settings_file.h"
#include "tests/support/recording_screen.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_database.h"

namespace remnexa::testing {

inline constexpr const char* NewMaterial = "Do you want to learn\nnew material?";
inline constexpr const char* NoMoreItems = "message None Information: No more items!";

struct LearningTest : ::testing::Test {
    TempFolder folder;
    FixedClock clock{2026, 12, 22};
    RecordingScreen screen;
    DayNumber today = 0;

    void SetUp() override {
        platform::ResetRandom();
        Ratio = 0;
        UTF8 = 1;
        ScreenState = Idle;
        LastGradedItem = NoItem;
        ASSERT_TRUE(OpenDatabaseFiles(folder.Path("deck")));
        today = Today();
    }
    void TearDown() override {
        DropDatabase();
        ScreenState = Idle;
    }

    // Appends an item in `state` and stores its element.
    uint16_t Add(uint8_t state, uint16_t interval = 0, uint16_t lastRepetition = 0,
                 const std::string& question = {}, const std::string& answer = {}) {
        const uint16_t item = Db.Index.ItemCount;
        Db.CurrentItem = item;
        Db.CurrentElement.LoadedItem = item;
        Db.CurrentElement.ElementDirty = false;
        ElementHeader header;
        header.AFactor = NewItemAFactor;
        header.Ordinal = Db.Index.NextOrdinal++;
        header.State = state;
        header.Repetitions = state == Pending || state == Dismissed ? 0 : 1;
        Db.CurrentElement.Header = header;
        const std::u16string q = platform::Utf8ToUtf16(question.empty() ? "q" + std::to_string(item) : question);
        const std::u16string a = platform::Utf8ToUtf16(answer.empty() ? "a" + std::to_string(item) : answer);
        q.copy(QuestionText(), q.size());
        QuestionText()[q.size()] = u'\0';
        a.copy(AnswerText(), a.size());
        AnswerText()[a.size()] = u'\0';
        ItemRecord record;
        record.Offset = NeverStored;
        record.State = state;
        record.Interval = interval;
        record.LastRepetition = lastRepetition;
        Db.ItemTable[item] = record;
        ++Db.Index.ItemCount;
        EXPECT_TRUE(StoreElement(static_cast<int16_t>(item)));
        return item;
    }
    // A due item and a Drill item as a grade would leave them.
    uint16_t AddDue() { return Add(ToRepeat, 3, static_cast<uint16_t>(today - 5)); }
    uint16_t AddDrill() { return Add(Drill, 1, today); }

    void Recount() {
        screen.failOnUnscripted = true;
        RecountItems();
    }
    // The counters as they are equal what a recount of the table gives.
    void ExpectCountersExact() {
        uint16_t m = 0, t = 0, d = 0, x = 0;
        for (int i = 0; i < Db.Index.ItemCount; ++i) {
            switch (Db.ItemTable[i].State) {
                case Memorized: ++m; break;
                case Drill: ++d; ++m; break;
                case ToRepeat: ++t; ++m; break;
                case Dismissed: ++x; break;
                default: break;
            }
        }
        EXPECT_EQ(m, Db.MemorizedCount);
        EXPECT_EQ(t, Db.ToRepeatCount);
        EXPECT_EQ(d, Db.DrillCount);
        EXPECT_EQ(x, Db.DismissedCount);
    }
    // Makes `item` current and loaded, as the screen state `state` shows it.
    void Show(uint16_t item, uint8_t state) {
        Db.CurrentItem = item;
        LoadElement(static_cast<int16_t>(item));
        ScreenState = state;
    }
    // The element header of `item` as stored in the element file.
    ElementHeader StoredHeader(uint16_t item) {
        const uint16_t saved = Db.CurrentItem;
        Db.CurrentItem = item;
        EXPECT_TRUE(LoadElement(static_cast<int16_t>(item)));
        ElementHeader header = Db.CurrentElement.Header;
        Db.CurrentItem = saved;
        LoadElement(static_cast<int16_t>(saved));
        return header;
    }
};

}  // namespace remnexa::testing
