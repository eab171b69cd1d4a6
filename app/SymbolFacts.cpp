/*
 * Turns the numbers held by the symbol state into a plain record, and that record into one line of
 * text.
 */
#include "app/SymbolFacts.h"
#include "app/MosaikonTexts.h"

#include "app/SymbolState.h"
#include "encoder/QRTables.h"
#include "encoder/QRcodeEncoder.h"

namespace mosaikon {

std::optional<SymbolFacts> DescribeSymbol(const app::CSymbolState& state) {
    if (!state.HasSymbol()) return std::nullopt;
    SymbolFacts facts;
    facts.version = state.Version();
    // The quiet zone lies on both sides: a 45-pixel image gives 45 - 2 * 4 = 37 modules.
    facts.modules = state.ImageSize() - 2 * image::QUIET_ZONE;
    facts.dataBytes = state.DataCodewordsUsed();
    // ShowSymbol encodes at level L, so the capacity is looked up for that level.
    facts.capacityBytes = qrtables::VersionRecord(state.Version()).DataCodewords(CQRcodeEncoder::LEVEL_L);
    return facts;
}

std::string SymbolFactsText(const SymbolFacts& f) {
    const std::string side = std::to_string(f.modules);
    return std::string(SYMBOL_FACTS_VERSION) + std::to_string(f.version) + "-" + f.level +
           SYMBOL_FACTS_SEPARATOR + side + "×" + side + SYMBOL_FACTS_SEPARATOR + std::to_string(f.dataBytes) +
           "/" + std::to_string(f.capacityBytes) + SYMBOL_FACTS_BYTES;
}

} // namespace mosaikon
