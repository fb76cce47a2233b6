// A card package (".cards", the export of another flash-card program) turned
// into the items it gives, without writing anything: the archive
// (package_archive.h) and its cards.xml (cards_xml.h) read, each card mapped
// to an item with its learning data, and what cannot be carried counted.
//
// Which cards become items, by the card type (a cloned card type counts as
// the type it was cloned from):
// - front-to-back ("1"): question the front, answer the back;
// - both ways ("2"): both cards, front-to-back and back-to-front, each an
//   item with its own learning data;
// - vocabulary ("3"): its recognition card, question the foreign word, answer
//   the pronunciation and the meaning on lines of their own; its production
//   card and the notes are left out (counted);
// - every other card type (cloze, sentence, ...) is left out (counted).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/cards_xml.h"
#include "exchange/import_preview.h"
#include "learning/day_numbers.h"

namespace remnexa {

// The learning data of an item as a card's repetition data gives it.
struct CardLearningData {
    bool Seen = false;  // graded at least once; an unseen card is Pending
    uint16_t AFactor = 2500;
    uint16_t Interval = 0;
    DayNumber LastRepetition = 0;
    uint8_t Repetitions = 0;
    uint8_t Lapses = 0;
};

// The easiness becomes the AFactor (easiness x 1000, 1300 at least); the
// last repetition becomes its local day; the interval is the days from it to
// the day the card is due; the acquisition and retention repetitions
// together are the repetitions (at least 1 once seen, so that the next
// success multiplies the interval); the lapses stay lapses. 255 and 65535
// bound the counts and days.
CardLearningData MapLearningData(const PackageCard& card);
// The state of an item with `data` on `today`: Pending unless seen; then
// ToRepeat when its next repetition is today or earlier, else Memorized.
uint8_t StateOf(const CardLearningData& data, DayNumber today);

enum class CardSides : uint8_t { FrontToBack, BackToFront, Vocabulary };

struct CardItem {
    int32_t Card = 0;  // the card's place among the cards of the file, from 1
    size_t Fact = 0;   // in CardsXml::Facts
    CardSides Sides = CardSides::FrontToBack;
    CardLearningData Data;
};

struct CardPackage {
    CardsXml Xml;
    std::vector<CardItem> Items;  // in the order of the cards in the file
    int32_t CardsInFile = 0;
    // Left out: cards of other card types, vocabulary production cards,
    // cards whose fact is not in the file.
    int32_t OtherTypeCards = 0, ProductionCards = 0, CardsWithoutFact = 0;
    // Carried partly: vocabulary items whose notes are left out.
    int32_t NotesLeftOut = 0;
    int32_t MediaFiles = 0;
};

enum class PackageResult : uint8_t { Read, Refused, Unreadable };

// Reads the package in `path` (or held in `bytes`) into `package`; Refused
// with `refusal` telling why for an archive or cards.xml that cannot be
// taken, Unreadable when the file cannot be read (LastError tells why).
PackageResult ReadCardPackage(const std::string& path, CardPackage& package, std::string& refusal);
PackageResult ReadCardPackageBytes(std::string_view bytes, CardPackage& package, std::string& refusal);

// The question and answer of `item`, as UTF-16 texts of an item: line ends
// become CR LF, and unless the database holds HTML (`html`) so does "<br>".
// False when a text is longer than MaxTextLength (the item is skipped).
bool CardItemTexts(const CardPackage& package, const CardItem& item, bool html, std::u16string& question,
                   std::u16string& answer);

// What an import of the package in `path` would bring in, read without
// writing anything: the first items as they will be imported (each row's
// Line is its card's place in the file), their count, the cards left out
// (SkippedLines, from the first of them) and the notes of the result
// message. A refused or unreadable package is not Readable, and
// FailureText says why.
ImportPreview PreviewCardPackage(const std::string& path, bool keepHtml);

// The paragraphs of an import's result message for what the package did not
// carry; none when it carried everything. `before`: told before the import
// (in its preview).
std::vector<std::string> CardPackageNotes(const CardPackage& package, bool before = false);

}  // namespace remnexa
