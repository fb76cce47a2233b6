/*
 * Reads a card package and maps its cards to items with learning data, for the import itself and
 * for its preview. Both readers unpack the archive and hand it to one shared step, which parses
 * the XML and then sorts each card into an item or into a counter of cards left out. Items keep an
 * index into the package's facts instead of texts, so the texts are built on demand and the
 * package must stay alive and unchanged meanwhile. Preview and import use the same text builder,
 * so they agree on which texts are too long when given the same HTML setting.
 */
#include "exchange/card_package.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "exchange/package_archive.h"
#include "platform/file.h"
#include "platform/utf.h"
#include "store/records.h"

namespace remnexa {

namespace {

// The DayNumber of the date that `time` falls on, in local time or in UTC:
// 0 for none and for a date before 1980, the last day (65535, 4 June 2159)
// for one after it.
DayNumber DayOfTimestamp(int64_t time, bool local) {
    if (time < 0) return 0;
    const auto seconds = static_cast<std::time_t>(time);
    std::tm date{};
    // The conversion fails when the year does not fit its field. Negative times have left already,
    // so this can only be a far future date, hence the last day.
    if ((local ? localtime_r(&seconds, &date) : gmtime_r(&seconds, &date)) == nullptr) return 0xFFFF;
    const int year = date.tm_year + 1900, month = date.tm_mon + 1;
    if (year < 1980) return 0;
    if (year > 2159 || (year == 2159 && (month > 6 || (month == 6 && date.tm_mday > 4)))) return 0xFFFF;
    return DayFromDate(year, month, date.tm_mday);
}

// Clamps before narrowing: 300 becomes 255 as a uint8_t, where a bare cast would give 44.
template <typename T>
T Bounded(int64_t value, int64_t low, int64_t high) {
    return static_cast<T>(std::clamp(value, low, high));
}

// The base card type of `id`: a cloned card type is "parent::name".
std::string_view BaseType(std::string_view id) { return id.substr(0, id.find("::")); }

// The number of the fact view within its card type: "2.2" and "2::mine.2" give "2".
std::string_view ViewNumber(std::string_view id) {
    // An id without a dot gives an empty number, which matches no view in MapCards, so its card is
    // counted as left out.
    const size_t dot = id.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : id.substr(dot + 1);
}

// Only `text` is folded, and only its ASCII letters, so `start` must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view start) {
    if (text.size() < start.size()) return false;
    for (size_t i = 0; i < start.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != start[i]) return false;
    }
    return true;
}

// A field's text as an item's: every line end CR LF, and "<br>" (also
// "<br/>" and "<br />") one too unless the database shows HTML.
std::string ItemText(std::string_view field, bool html) {
    std::string text;
    text.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '\r' || c == '\n') {
            // A CR LF pair is taken as one line end; without this step its LF would add a second.
            if (c == '\r' && i + 1 < field.size() && field[i + 1] == '\n') ++i;
            text += "\r\n";
            continue;
        }
        if (!html && c == '<') {
            const std::string_view rest = field.substr(i);
            size_t length = 0;
            // The three forms differ in their fourth character, so at most one of them matches.
            for (std::string_view form : {"<br>", "<br/>", "<br />"})
                if (StartsWithNoCase(rest, form)) length = form.size();
            if (length > 0) {
                text += "\r\n";
                // The loop's own step takes the last character of the tag: for "<br/>", 5 long, i
                // moves by 4 here and by 1 there.
                i += length - 1;
                continue;
            }
        }
        text += c;
    }
    return text;
}

// Measured in UTF-16 units after ItemText has run, so each line end counts as two. `text` is
// overwritten even when the answer is false.
bool FitsItem(const std::string& utf8, std::u16string& text) {
    text = platform::Utf8ToUtf16(utf8);
    return text.size() <= static_cast<size_t>(MaxTextLength);
}

// Each card ends either as an item or in exactly one of three counters: production cards, other
// types, or cards without a fact. CardPackageNotes reports these counts later.
void MapCards(CardPackage& package) {
    for (const PackageCard& card : package.Xml.Cards) {
        // Counted before any card is left out, so item.Card is the card's place in the file, from
        // 1. PreviewCardPackage finds the cards left out by the gaps between these numbers.
        ++package.CardsInFile;
        const std::string_view type = BaseType(card.CardType);
        const std::string_view view = ViewNumber(card.FactView);
        CardItem item;
        item.Card = package.CardsInFile;
        if (type == "1" && view == "1") {
            item.Sides = CardSides::FrontToBack;
        } else if (type == "2" && (view == "1" || view == "2")) {
            item.Sides = view == "1" ? CardSides::FrontToBack : CardSides::BackToFront;
        } else if (type == "3" && view == "1") {
            item.Sides = CardSides::Vocabulary;
        } else {
            // The conditional picks the counter to raise. View 2 of type 3 is a production card;
            // an unknown view of type 1 or 2 goes to the other types.
            ++(type == "3" && view == "2" ? package.ProductionCards : package.OtherTypeCards);
            continue;
        }
        const auto fact = package.Xml.FactIndex.find(card.Fact);
        if (fact == package.Xml.FactIndex.end()) {
            ++package.CardsWithoutFact;
            continue;
        }
        item.Fact = fact->second;
        item.Data = MapLearningData(card);
        // The item is still imported; this only counts the vocabulary facts whose notes have no
        // place in it.
        if (item.Sides == CardSides::Vocabulary && !package.Xml.Facts[item.Fact].Notes.empty()) ++package.NotesLeftOut;
        package.Items.push_back(item);
    }
}

PackageResult FromArchive(ArchiveResult result, PackageArchive& archive, CardPackage& package, std::string& refusal) {
    // Only a refusal has a reason in `refusal`; the other failure is told by the preview through
    // the system's last error.
    if (result != ArchiveResult::Read) return result == ArchiveResult::Refused ? PackageResult::Refused : PackageResult::Unreadable;
    package.MediaFiles = archive.MediaFiles;
    const bool parsed = ParseCardsXml(archive.CardsXml, package.Xml, refusal);
    // The bytes are not needed any more; the facts hold the texts.
    archive.CardsXml = std::string();
    if (!parsed) return PackageResult::Refused;
    MapCards(package);
    return PackageResult::Read;
}

}  // namespace

CardLearningData MapLearningData(const PackageCard& card) {
    CardLearningData data;
    // A negative grade leaves the defaults in place, and StateOf then relies on Seen to make the
    // item Pending.
    if (card.Grade < 0) return data;
    data.Seen = true;
    // An easiness of 2.5 becomes 2500. The test for a finite value has to come first because
    // clamping would let a NaN through to the rounding; the upper bound keeps the result within 16
    // bits.
    const double easiness = std::isfinite(card.Easiness) ? card.Easiness * 1000.0 : 2500.0;
    data.AFactor = static_cast<uint16_t>(std::lround(std::clamp(easiness, 1300.0, 65535.0)));
    // The last repetition is a moment, so it falls on the user's local day. The due date below
    // must not be read that way: west of Greenwich, midnight UTC still belongs to the day before.
    data.LastRepetition = DayOfTimestamp(card.LastRep, true);
    // The day a card is due is stored as midnight UTC of that day.
    const DayNumber due = DayOfTimestamp(card.NextRep, false);
    // Last day 15000 and due day 15010 give an interval of 10. Without the comparison, a due day
    // before the last one would wrap to a huge interval, 3 days early giving 65533.
    if (data.LastRepetition != 0 && due > data.LastRepetition) data.Interval = static_cast<uint16_t>(due - data.LastRepetition);
    // Each count is clamped before the addition, so the sum cannot overflow: 200 and 100 make 300,
    // stored as 255. The lower bound is 1 because a graded card has been repeated at least once.
    const int64_t reps = std::clamp<int64_t>(card.AcquisitionReps, 0, 255) + std::clamp<int64_t>(card.RetentionReps, 0, 255);
    data.Repetitions = Bounded<uint8_t>(reps, 1, 255);
    data.Lapses = Bounded<uint8_t>(card.Lapses, 0, 255);
    return data;
}

uint8_t StateOf(const CardLearningData& data, DayNumber today) {
    if (!data.Seen) return Pending;
    // Due today counts as due: last day 15000 with interval 10 is ToRepeat from day 15010 on and
    // Memorized on 15009. The sum is an int, so late days do not wrap at 65535.
    return static_cast<int>(data.LastRepetition) + data.Interval <= today ? ToRepeat : Memorized;
}

PackageResult ReadCardPackage(const std::string& path, CardPackage& package, std::string& refusal) {
    package = CardPackage{};
    // The archive lives only for this call; what is needed later has been moved into the package
    // by FromArchive.
    PackageArchive archive;
    const ArchiveResult result = ReadPackageArchive(path, archive, refusal);
    return FromArchive(result, archive, package, refusal);
}

PackageResult ReadCardPackageBytes(std::string_view bytes, CardPackage& package, std::string& refusal) {
    package = CardPackage{};
    PackageArchive archive;
    const ArchiveResult result = ReadPackageArchiveBytes(bytes, archive, refusal);
    return FromArchive(result, archive, package, refusal);
}

bool CardItemTexts(const CardPackage& package, const CardItem& item, bool html, std::u16string& question,
                   std::u16string& answer) {
    const CardFact& fact = package.Xml.Facts[item.Fact];
    // Such a fact is turned down whatever side its card asks for, before any text is built.
    if (fact.TooLong) return false;
    std::string q, a;
    switch (item.Sides) {
    case CardSides::FrontToBack:
        q = fact.Front;
        a = fact.Back;
        break;
    case CardSides::BackToFront:
        q = fact.Back;
        a = fact.Front;
        break;
    case CardSides::Vocabulary:
        q = fact.Front;
        a = fact.Pronunciation;
        // The line feed goes in only between two texts that are both present; ItemText makes it CR
        // LF afterwards.
        if (!a.empty() && !fact.Meaning.empty()) a += '\n';
        a += fact.Meaning;
        break;
    }
    // When the question is too long the answer is not converted at all, so both texts are
    // meaningful only after true.
    return FitsItem(ItemText(q, html), question) && FitsItem(ItemText(a, html), answer);
}

// A dry run of the import: it reads and maps the package in full but touches no database.
ImportPreview PreviewCardPackage(const std::string& path, bool keepHtml) {
    ImportPreview preview;
    preview.Encoding = "Card package (cards.xml in UTF-8)";
    CardPackage package;
    std::string refusal;
    switch (ReadCardPackage(path, package, refusal)) {
    case PackageResult::Read: break;
    case PackageResult::Refused:
        preview.Readable = false;
        preview.FailureText = "The card package cannot be imported: " + refusal;
        return preview;
    case PackageResult::Unreadable:
        preview.Readable = false;
        preview.FailureText = path + ": " + platform::LastErrorText();
        return preview;
    }
    // A card is skipped when it gives no item or its texts are too long.
    auto skip = [&preview](int32_t card) {
        // The first call also records the card's number, which is right because cards are passed
        // in ascending order.
        if (preview.SkippedLines++ == 0) preview.FirstSkippedLine = card;
    };
    int32_t nextCard = 1, tooLong = 0;
    std::u16string question, answer;
    for (const CardItem& item : package.Items) {
        // With items from cards 1 and 4, reaching the second one reports 2 and 3 as skipped.
        for (; nextCard < item.Card; ++nextCard) skip(nextCard);
        nextCard = item.Card + 1;
        if (!CardItemTexts(package, item, keepHtml, question, answer)) {
            skip(item.Card);
            ++tooLong;
            continue;
        }
        ++preview.ItemCount;
        // Rows hold only the first items as a sample, while ItemCount goes on counting.
        if (preview.Rows.size() < ImportPreview::MaxRows) preview.Rows.push_back({item.Card, question, answer});
    }
    // Cards behind the last item leave no later gap, so they are reported here. With no items at
    // all, this covers the whole file.
    for (; nextCard <= package.CardsInFile; ++nextCard) skip(nextCard);
    if (tooLong > 0) preview.Notes.push_back(std::to_string(tooLong) + " card(s) will be skipped because a text is longer than 9999 characters.");
    for (std::string& note : CardPackageNotes(package, true)) preview.Notes.push_back(std::move(note));
    return preview;
}

// `before` only chooses the wording, future for the preview or past for a finished import; the
// counts are the same. A count of zero gives no note.
std::vector<std::string> CardPackageNotes(const CardPackage& package, bool before) {
    const std::string were = before ? " will not be" : " were not";
    std::vector<std::string> notes;
    auto add = [&notes](int32_t count, const std::string& what) {
        if (count > 0) notes.push_back(std::to_string(count) + what);
    };
    add(package.OtherTypeCards, " card(s)" + were +
                                    " imported: their card type (cloze, sentence or another) has no question and "
                                    "answer of its own.");
    add(package.ProductionCards, " vocabulary card(s) in the production direction (meaning to foreign word)" + were +
                                     " imported; each vocabulary fact gives one item, foreign word to pronunciation "
                                     "and meaning.");
    add(package.NotesLeftOut, before ? " vocabulary item(s) will come without their notes."
                                     : " vocabulary item(s) came without their notes.");
    add(package.CardsWithoutFact, " card(s)" + were + " imported because the file does not hold their texts.");
    add(package.MediaFiles, " media file(s) of the package (pictures, sounds)" + were +
                                " imported; texts that show them still name them.");
    return notes;
}

}  // namespace remnexa
