/*
 * Looks up menu texts and sizes the drawn symbol. Item texts come from the frame's own commands
 * first, then from the list's; a separator or an unknown number gives nullptr.
 */
#include "app/FrameLayout.h"

#include <algorithm>

namespace mosaikon {

const CommandText* CommandTextOf(int command) {
    for (const CommandText& c : COMMAND_TEXTS)
        if (c.id == command) return &c;
    return nullptr;
}

const char* MenuItemText(int command) {
    if (const CommandText* text = CommandTextOf(command)) return text->text;
    if (const ListCommandItem* item = ListCommandOf(command)) return item->text;
    return nullptr;
}

const char* MenuItemPrompt(int command) {
    if (const CommandText* text = CommandTextOf(command)) return text->prompt;
    if (const ListCommandItem* item = ListCommandOf(command)) return item->prompt;
    return nullptr;
}

SymbolViewLayout LayoutSymbolView(const app::CSymbolState& state, int viewWidth, int viewHeight) {
    if (!state.HasSymbol() || state.SymbolImage().Empty()) return {};
    // With a Side() of 37 the minimum is 74 pixels: a view of 100 by 60 scrolls a square of 74,
    // one of 100 by 80 draws 80.
    const int enlargedSide = VIEW_PIXELS_PER_MODULE * state.SymbolImage().Side();
    const int fitting = std::max(std::min(viewWidth, viewHeight), 0);
    if (fitting < enlargedSide) return {enlargedSide, true};
    return {fitting, false};
}

} // namespace mosaikon
