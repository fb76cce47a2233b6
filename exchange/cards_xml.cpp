/*
 * Streams the XML of a card package through expat and collects its facts and cards into a
 * CardsXml. ParseCardsXml feeds the text, and expat's callbacks do the work on one shared
 * ParseState: the element depth tells the root, the entries and the fields of a fact apart, and
 * character data goes to whichever field is open. Cards come from attributes alone, facts from
 * child elements. The first refusal by a callback stops the parser and takes precedence over
 * expat's own error.
 */
#include "exchange/cards_xml.h"

#include <expat.h>

#include <charconv>
#include <cstring>

namespace remnexa {

namespace {

// The log entry types that carry what is imported.
constexpr int64_t AddedCard = 6;
constexpr int64_t AddedFact = 16;
// More than the UTF-8 of any text an item can hold: the rest of a field is
// not kept.
constexpr size_t MaxFieldBytes = 64 * 1024;

// `field` points into an element of Facts, which may move when the vector grows. It grows only
// when an entry starts, and no field is open then, so the pointer holds.
struct ParseState {
    XML_Parser parser = nullptr;
    CardsXml* cards = nullptr;
    std::string refusal;
    int depth = 0;
    // The log entry being read is a fact (its index in Facts), else -1.
    int64_t fact = -1;
    // The field of that fact whose element is open, or none.
    std::string* field = nullptr;
};

// The whole text must be the number: "12" gives 12, while "12x", " 12" or a number too large for
// 64 bits gives `fallback`.
int64_t IntegerOf(const char* text, int64_t fallback) {
    int64_t value = 0;
    const char* end = text + std::strlen(text);
    const auto [at, error] = std::from_chars(text, end, value);
    return error == std::errc() && at == end ? value : fallback;
}

// from_chars takes a point as the decimal sign whatever the locale, so "2.36" reads the same on
// every system.
double RealOf(const char* text, double fallback) {
    double value = 0;
    const char* end = text + std::strlen(text);
    const auto [at, error] = std::from_chars(text, end, value);
    return error == std::errc() && at == end ? value : fallback;
}

// The value of the attribute `name`, or nullptr.
const char* Attribute(const XML_Char** attributes, const char* name) {
    for (const XML_Char** a = attributes; a[0] != nullptr; a += 2)
        if (std::strcmp(a[0], name) == 0) return a[1];
    return nullptr;
}

// Keeps the first reason given. XML_FALSE makes the stop final: the running XML_Parse returns an
// error, which ends the feeding loop in ParseCardsXml.
void Refuse(ParseState& state, std::string reason) {
    if (state.refusal.empty()) state.refusal = std::move(reason);
    XML_StopParser(state.parser, XML_FALSE);
}

// Starts from the defaults of PackageCard, so a missing attribute leaves its default. A grade or
// easiness that is no number keeps -1 or 2.5, a count becomes 0 and a time -1. Whether the fact
// exists is not checked here.
void ReadCard(ParseState& state, const XML_Char** attributes) {
    PackageCard card;
    for (const XML_Char** a = attributes; a[0] != nullptr; a += 2) {
        const std::string_view name = a[0];
        const char* value = a[1];
        if (name == "card_t") card.CardType = value;
        else if (name == "fact") card.Fact = value;
        else if (name == "fact_v") card.FactView = value;
        else if (name == "gr") card.Grade = IntegerOf(value, card.Grade);
        else if (name == "e") card.Easiness = RealOf(value, card.Easiness);
        else if (name == "ac_rp") card.AcquisitionReps = IntegerOf(value, 0);
        else if (name == "rt_rp") card.RetentionReps = IntegerOf(value, 0);
        else if (name == "lps") card.Lapses = IntegerOf(value, 0);
        else if (name == "l_rp") card.LastRep = IntegerOf(value, -1);
        else if (name == "n_rp") card.NextRep = IntegerOf(value, -1);
    }
    state.cards->Cards.push_back(std::move(card));
}

void XMLCALL StartElement(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& state = *static_cast<ParseState*>(data);
    // Counted before the tests below and taken back at the end of EndElement, so both handlers see
    // the same depth for an element: 1 the root, 2 an entry, 3 a field.
    ++state.depth;
    if (state.depth == 1) {
        if (std::strcmp(name, "openSM2sync") != 0)
            Refuse(state, std::string("Its cards.xml is not that of a card package (its root element is <") + name + ">).");
        return;
    }
    if (state.depth == 2 && std::strcmp(name, "log") == 0) {
        const char* type = Attribute(attributes, "type");
        const int64_t kind = type == nullptr ? 0 : IntegerOf(type, 0);
        if (kind == AddedCard) {
            ReadCard(state, attributes);
        } else if (kind == AddedFact) {
            const char* id = Attribute(attributes, "o_id");
            // Taken before the fact is added, so that it is the new one's place: 2 when two facts
            // are there already.
            state.fact = static_cast<int64_t>(state.cards->Facts.size());
            state.cards->Facts.emplace_back();
            // A fact given twice is known by its last entry.
            state.cards->FactIndex[id != nullptr ? id : ""] = static_cast<size_t>(state.fact);
        }
        return;
    }
    if (state.depth == 3 && state.fact >= 0) {
        CardFact& fact = state.cards->Facts[static_cast<size_t>(state.fact)];
        const std::string_view key = name;
        state.field = key == "f"     ? &fact.Front
                      : key == "b"   ? &fact.Back
                      : key == "p_1" ? &fact.Pronunciation
                      : key == "m_1" ? &fact.Meaning
                      : key == "n"   ? &fact.Notes
                                     : nullptr;
        // A field element given twice in one fact keeps the text of the last one.
        if (state.field != nullptr) state.field->clear();
    }
}

void XMLCALL EndElement(void* data, const XML_Char*) {
    auto& state = *static_cast<ParseState*>(data);
    // These tests need the depth of the element being closed, so the decrement comes last.
    if (state.depth == 3) state.field = nullptr;
    if (state.depth == 2) state.fact = -1;
    --state.depth;
}

void XMLCALL CharacterData(void* data, const XML_Char* text, int length) {
    auto& state = *static_cast<ParseState*>(data);
    if (state.field == nullptr) return;
    // expat may hand over one text in several calls, so the room left is worked out anew: with
    // 65530 bytes held, a piece of 10 adds 6 and marks the fact TooLong.
    const size_t room = MaxFieldBytes - std::min(MaxFieldBytes, state.field->size());
    if (static_cast<size_t>(length) > room) state.cards->Facts[static_cast<size_t>(state.fact)].TooLong = true;
    state.field->append(text, std::min(room, static_cast<size_t>(length)));
}

void XMLCALL StartDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    Refuse(*static_cast<ParseState*>(data), "Its cards.xml holds a document type declaration, which a card package never has.");
}

}  // namespace

bool ParseCardsXml(std::string_view xml, CardsXml& cards, std::string& refusal) {
    cards = CardsXml{};
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (parser == nullptr) {
        refusal = "There is not enough memory to read it.";
        return false;
    }
    ParseState state;
    state.parser = parser;
    state.cards = &cards;
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(parser, StartElement, EndElement);
    XML_SetCharacterDataHandler(parser, CharacterData);
    XML_SetStartDoctypeDeclHandler(parser, StartDoctype);
    // Fed in pieces, so that no length passed to expat overflows its int.
    constexpr size_t Piece = size_t(1) << 20;
    bool ok = true;
    size_t at = 0;
    // The loop runs at least once, so that an empty text also reaches expat and is reported as an
    // error. A text of 2.5 MiB goes in as 1, 1 and 0.5 MiB, the last marked final.
    do {
        const size_t length = std::min(Piece, xml.size() - at);
        const bool last = at + length == xml.size();
        ok = XML_Parse(parser, xml.data() + at, static_cast<int>(length), last ? 1 : 0) == XML_STATUS_OK;
        at += length;
    } while (ok && at < xml.size());
    // After a refusal expat knows only that parsing was aborted, so its message serves just when
    // no callback gave a reason. It must be read before the parser is freed.
    if (!ok && state.refusal.empty()) {
        state.refusal = "Its cards.xml is damaged: " + std::string(XML_ErrorString(XML_GetErrorCode(parser))) +
                        " at line " + std::to_string(XML_GetCurrentLineNumber(parser)) + ".";
    }
    XML_ParserFree(parser);
    // On failure `cards` still holds what was read up to that point, so callers must go by the
    // result.
    if (!ok) {
        refusal = state.refusal;
        return false;
    }
    return true;
}

}  // namespace remnexa
