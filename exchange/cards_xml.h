// The "cards.xml" of a card package, read with expat: a root element
// "openSM2sync" holding one "log" element per entry. Entries of type 16 add a
// fact (its fields are child elements: "f" front or foreign word, "b" back,
// "p_1" pronunciation, "m_1" meaning, "n" notes); entries of type 6 add a
// card (attributes: its card type "card_t", fact "fact" and fact view
// "fact_v", and its repetition data). Every other entry (tags, card types,
// fact views, media files) is passed over.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace remnexa {

// The fields of a fact that become texts, as UTF-8.
struct CardFact {
    std::string Front, Back, Pronunciation, Meaning, Notes;
    // A field longer than any text of an item can be: only its start is kept.
    bool TooLong = false;
};

// A card as the file gives it. Times are Unix timestamps; -1 is none.
struct PackageCard {
    std::string CardType, Fact, FactView;
    int64_t Grade = -1;  // -1 unseen, 0 and 1 not memorised, 2 to 5 memorised
    double Easiness = 2.5;
    int64_t AcquisitionReps = 0, RetentionReps = 0, Lapses = 0;
    int64_t LastRep = -1, NextRep = -1;
};

struct CardsXml {
    std::vector<CardFact> Facts;
    std::unordered_map<std::string, size_t> FactIndex;  // fact id to Facts
    std::vector<PackageCard> Cards;                     // in file order
};

// Parses `xml`; false, with `refusal` telling why, when it is not well-formed
// XML, holds a document type declaration (entities are not expanded), or
// its root is not "openSM2sync".
bool ParseCardsXml(std::string_view xml, CardsXml& cards, std::string& refusal);

}  // namespace remnexa
