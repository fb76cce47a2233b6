// Find and Go to. Both walk the items by loading each element in turn: there
// is no index of texts or ElementIds.
#include "learning/find_goto.h"

#include <algorithm>
#include <string_view>

#include "platform/utf.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/screen_seam.h"

namespace remnexa {

std::u16string PromptText;

namespace {

// Position of `text` in a text buffer (terminated within its size), or npos.
size_t Find(const char16_t* buffer, const std::u16string& text) {
    const char16_t* end = std::find(buffer, buffer + TextBufferSize, u'\0');
    return std::u16string_view(buffer, static_cast<size_t>(end - buffer)).find(text);
}

// Loads item i as CurrentItem.
bool LoadAsCurrent(int i) {
    CurrentItem = static_cast<uint16_t>(i);
    return LoadElement(static_cast<int16_t>(i));
}

}  // namespace

bool FindFrom(int start) {
    const uint16_t saved = CurrentItem;
    for (int i = std::max(start, 0); i < Index.ItemCount; ++i) {
        if (!LoadAsCurrent(i)) continue;
        Pane pane = Pane::Question;
        size_t at = Find(QuestionText(), PromptText);
        if (at == std::u16string_view::npos) {
            pane = Pane::Answer;
            at = Find(AnswerText(), PromptText);
        }
        if (at == std::u16string_view::npos) continue;
        CallRefreshDisplay(false);
        CallSelectInPane(pane, static_cast<int>(at), static_cast<int>(at + PromptText.size()));
        return true;
    }
    CurrentItem = saved;
    if (saved < Index.ItemCount) LoadElement(static_cast<int16_t>(saved));
    CallRefreshDisplay(false);
    return false;
}

void FindCommand() {
    std::u16string text = PromptText;
    if (PromptString("Find what", text) <= 0) return;
    PromptText = text.substr(0, PromptTextLimit);
    if (!FindFrom(0)) {
        ShowMessage(MessageOwner::MainWindow,
                    "Cannot find the string\n'" + platform::Utf16ToUtf8(PromptText) + "'",
                    MessageIcon::Information);
    }
}

void FindNextCommand() {
    if (CurrentItem >= Index.ItemCount) return;
    if (!FindFrom(CurrentItem + 1)) FindFrom(0);
}

void GoToItem() {
    if (ScreenState != Editing || Index.ItemCount == 0) return;
    const long result = RunGoToDialog(CurrentItem + 1u);
    if (result < 0) return;
    const auto wanted = static_cast<unsigned long>(result);
    for (int b = 0; b < Index.ItemCount; ++b) {
        LoadAsCurrent(b);
        const ElementHeader& header = CurrentElement.Header;
        const uint32_t id = JoinElementId(header.ElementIdLow, header.ElementIdHigh);
        if (id == wanted) {
            CallRefreshDisplay(false);
            return;
        }
        if (id == 0) break;
    }
    unsigned long k = wanted > 0 ? wanted - 1 : 0;
    k = std::min<unsigned long>(k, Index.ItemCount - 1u);
    LoadAsCurrent(static_cast<int>(k));
    CallRefreshDisplay(false);
}

std::vector<uint16_t> FindAllItems(const std::u16string& text) {
    std::vector<uint16_t> found;
    const uint16_t saved = CurrentItem;
    for (int i = 0; i < Index.ItemCount; ++i) {
        if (!LoadAsCurrent(i)) continue;
        if (Find(QuestionText(), text) != std::u16string_view::npos ||
            Find(AnswerText(), text) != std::u16string_view::npos) {
            found.push_back(static_cast<uint16_t>(i));
        }
    }
    CurrentItem = saved;
    if (saved < Index.ItemCount) LoadElement(static_cast<int16_t>(saved));
    return found;
}

}  // namespace remnexa
