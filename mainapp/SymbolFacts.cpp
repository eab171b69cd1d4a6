/*
 * Tells how large a symbol a text makes and how full it is, by really encoding the text and
 * reading the encoder's results. SymbolFactsText turns those numbers into one line.
 */
#include "SymbolFacts.h"
#include "MosaikonTexts.h"

#include "QRTables.h"
#include "QRcodeEncoder.h"
#include "SymbolState.h"

#include <memory>

namespace mosaikon {

std::optional<SymbolFacts> DescribeSymbol(std::string_view text) {
    // Text ends at the first NUL; without one, find gives npos and the whole text stays.
    text = text.substr(0, text.find('\0'));
    if (text.empty() || text.size() > image::MAX_SYMBOL_TEXT) return std::nullopt;
    // the symbol state's encoding: level L, smallest version, automatic mask
    auto encoder = std::make_unique<CQRcodeEncoder>();
    if (encoder->Encode(CQRcodeEncoder::LEVEL_L, 0, 1, -1, text.data(), static_cast<int>(text.size())) != 1)
        return std::nullopt;
    SymbolFacts facts;
    facts.version = encoder->m_version;
    facts.modules = encoder->m_size;
    // Bits round up to whole bytes: 41 bits give 48 / 8 = 6.
    facts.dataBytes = (encoder->m_bitCount + 7) / 8;
    facts.capacityBytes = qrtables::VersionRecord(encoder->m_version).DataCodewords(CQRcodeEncoder::LEVEL_L);
    return facts;
}

// Version 1 with 6 of 19 bytes used reads "1-" and the level, then "21×21", then "6/19", between
// the fixed texts.
std::string SymbolFactsText(const SymbolFacts& f) {
    const std::string side = std::to_string(f.modules);
    return std::string(SYMBOL_FACTS_VERSION) + std::to_string(f.version) + "-" + f.level + SYMBOL_FACTS_SEPARATOR +
           side + "×" + side + SYMBOL_FACTS_SEPARATOR + std::to_string(f.dataBytes) + "/" +
           std::to_string(f.capacityBytes) + SYMBOL_FACTS_BYTES;
}

} // namespace mosaikon
