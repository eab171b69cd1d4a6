// Symbols laid out on paper at sizes in millimetres: the label sheet of a
// batch (paper, columns x rows, margins, gaps, the symbol's side, a caption
// under each symbol) and the one symbol of the print command. Qt-free, so that
// the CLI's PDF writer, the batch dialog and the printed page agree to the
// hundredth of a millimetre. Lengths are millimetres from the paper's top
// left corner.
#pragma once

#include "image/SymbolImage.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace image {

struct Paper {
    const char* name; // "A4", "A3", "B5", "Letter"
    double widthMm;
    double heightMm;
};

// B5 is the Japanese one (JIS, 182 x 257 mm), the size sold in Japan.
const std::vector<Paper>& Papers();
// By name, of either case.
std::optional<Paper> PaperNamed(std::string_view name);

struct MmRect {
    double x = 0, y = 0, width = 0, height = 0;
};

// The symbol's side always includes its 4-module quiet zone, as the BMP's
// pixel size does.
inline constexpr double MIN_SIDE_MM = 10;
inline constexpr double MAX_SIDE_MM = 200;
inline constexpr double DEFAULT_PRINT_SIDE_MM = 30;
// Modules smaller than this are not printed: office printers and phone
// cameras lose them.
inline constexpr double MIN_MODULE_MM = 0.25;
inline constexpr int MAX_SHEET_CELLS = 40; // columns, and rows
inline constexpr double MAX_MARGIN_MM = 50;
inline constexpr double MAX_GAP_MM = 50;
// The caption's line: its font size and the room it takes under the symbol
// (font size plus the space above it).
inline constexpr double CAPTION_FONT_MM = 3;
inline constexpr double CAPTION_GAP_MM = 1;
inline constexpr double CaptionRoomMm() { return CAPTION_FONT_MM * 1.5 + CAPTION_GAP_MM; }

struct SheetSpec {
    Paper paper = Papers().front();
    int columns = 4;
    int rows = 10;
    double marginMm = 10; // on every side of the paper
    double gapMm = 2; // between cells, across and down
    std::optional<double> sideMm; // none: the largest that fits the cell
    bool caption = true;
};

// "A4:4x10" (paper, columns x rows) into spec; false with a reason.
bool ParseSheetSpec(std::string_view text, SheetSpec& spec, std::string* errorText = nullptr);
// "30mm" or "30" (millimetres, fractions allowed: "12.5mm") within low..high.
std::optional<double> ParseMillimetres(std::string_view text, double low, double high);
// A symbol's side: millimetres within MIN_SIDE_MM..MAX_SIDE_MM.
std::optional<double> ParseSideMm(std::string_view text);

class CSheetLayout {
public:
    // The layout of these sheet options; nullopt, with a reason, when the cells leave
    // no room or the side asked for does not fit a cell.
    static std::optional<CSheetLayout> Make(const SheetSpec& spec, std::string* errorText = nullptr);

    const SheetSpec& Spec() const { return m_spec; }
    int PerPage() const { return m_spec.columns * m_spec.rows; }
    double SideMm() const { return m_dSide; }
    // Label n (0-based over the whole run) is on page n / PerPage(), filling
    // rows left to right, then rows top to bottom.
    int PageOf(std::size_t label) const { return static_cast<int>(label / PerPage()); }
    MmRect Cell(std::size_t label) const;
    // The symbol (quiet zone included), centred across the cell; the symbol
    // and the caption together centred down it.
    MmRect Symbol(std::size_t label) const;
    // The caption's box: the cell's width, CAPTION_FONT_MM high, under the symbol.
    MmRect Caption(std::size_t label) const;
    // Whether a symbol whose image is imageSide modules (quiet zone included)
    // keeps modules of at least MIN_MODULE_MM at this side.
    bool Readable(int imageSide) const;

private:
    SheetSpec m_spec;
    double m_dCellWidth = 0;
    double m_dCellHeight = 0;
    double m_dSide = 0;
};

// The caption as it fits widthMm: the whole text, or its beginning followed by
// "…". widthOf measures a UTF-8 text in millimetres at the caption's font.
// Control characters become spaces; the cut falls between characters.
std::string FitCaption(std::string_view utf8, double widthMm,
                       const std::function<double(std::string_view)>& widthOf);

// The black rectangles of a symbol image drawn into box: one per horizontal
// run of dark modules, so that a printer gets exact edges and no bitmap.
std::vector<MmRect> SymbolRectangles(const MonoImage& symbolImage, const MmRect& box);

} // namespace image
