/*
 * Turns sheet options into positions in millimetres, and symbol images and captions into what is
 * drawn there. Option text goes through ParseSheetSpec and ParseMillimetres into values for a
 * SheetSpec; CSheetLayout::Make checks the spec and fixes the cell size and symbol side once.
 * Cell, Symbol and Caption then derive their rectangles from those stored sizes, Symbol starting
 * from Cell and Caption from both. FitCaption and SymbolRectangles keep no state and work on what
 * the caller passes in.
 */
#include "image/LabelSheet.h"

#include "image/PictureStyle.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace image {

namespace {

bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

std::optional<int> WholeNumber(std::string_view text) {
    int value = 0;
    // from_chars takes no leading space or plus sign and reports overflow as an error; the
    // comparison with the end of the text refuses leftovers such as "10x2".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::string Mm(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f mm", value);
    return text;
}

// The length in bytes of the UTF-8 character that starts with c (1 for a stray byte).
size_t CharLength(unsigned char c) {
    if (c >= 0xF0 && c < 0xF8) return 4;
    if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
    if (c >= 0xC2) return 2;
    return 1;
}

} // namespace

const std::vector<Paper>& Papers() {
    // SheetSpec takes the first entry as its default paper, so A4 has to stay in front.
    static const std::vector<Paper> papers = {
        {"A4", 210, 297},
        {"A3", 297, 420},
        {"B5", 182, 257},
        {"Letter", 215.9, 279.4},
    };
    return papers;
}

std::optional<Paper> PaperNamed(std::string_view name) {
    for (const Paper& paper : Papers())
        if (SameLetters(name, paper.name)) return paper;
    return std::nullopt;
}

bool ParseSheetSpec(std::string_view text, SheetSpec& spec, std::string* errorText) {
    const auto fail = [&](const std::string& reason) {
        if (errorText) *errorText = reason;
        return false;
    };
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return fail("give PAPER:COLUMNSxROWS, for example A4:4x10");
    const auto paper = PaperNamed(text.substr(0, colon));
    if (!paper) return fail("the paper is A4, A3, B5 or Letter");
    const std::string_view grid = text.substr(colon + 1);
    const size_t x = grid.find_first_of("xX");
    if (x == std::string_view::npos) return fail("give the cells as COLUMNSxROWS, for example 4x10");
    const auto columns = WholeNumber(grid.substr(0, x));
    const auto rows = WholeNumber(grid.substr(x + 1));
    if (!columns || !rows || *columns < 1 || *rows < 1 || *columns > MAX_SHEET_CELLS ||
        *rows > MAX_SHEET_CELLS)
        return fail("columns and rows are numbers from 1 to " + std::to_string(MAX_SHEET_CELLS));
    // Written only after the checks have passed, so a failure leaves spec as it was. Margin, gap,
    // side and caption are not touched in either case.
    spec.paper = *paper;
    spec.columns = *columns;
    spec.rows = *rows;
    return true;
}

std::optional<double> ParseMillimetres(std::string_view text, double low, double high) {
    if (text.ends_with("mm")) text.remove_suffix(2);
    if (text.empty()) return std::nullopt;
    double value = 0;
    // Fixed format stops at an exponent, so "1e1" leaves text over and is refused by the end
    // check.
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // Negated so that NaN, which from_chars reads from "nan", is refused too.
    if (!(value >= low && value <= high)) return std::nullopt;
    return value;
}

std::optional<double> ParseSideMm(std::string_view text) {
    return ParseMillimetres(text, MIN_SIDE_MM, MAX_SIDE_MM);
}

std::optional<CSheetLayout> CSheetLayout::Make(const SheetSpec& spec, std::string* errorText) {
    const auto fail = [&](const std::string& reason) -> std::optional<CSheetLayout> {
        if (errorText) *errorText = reason;
        return std::nullopt;
    };
    if (spec.columns < 1 || spec.rows < 1 || spec.columns > MAX_SHEET_CELLS || spec.rows > MAX_SHEET_CELLS)
        return fail("columns and rows are numbers from 1 to " + std::to_string(MAX_SHEET_CELLS));
    if (!(spec.marginMm >= 0 && spec.marginMm <= MAX_MARGIN_MM))
        return fail("the margin is 0 to " + Mm(MAX_MARGIN_MM));
    if (!(spec.gapMm >= 0 && spec.gapMm <= MAX_GAP_MM)) return fail("the gap is 0 to " + Mm(MAX_GAP_MM));
    CSheetLayout layout;
    layout.m_spec = spec;
    // With the default spec on A4, cells are (210 - 20 - 6) / 4 = 46 mm wide and (297 - 20 - 18) /
    // 10 = 25.9 mm high; the caption takes 5.5 mm of the height, so room is 20.4 mm. Margins and
    // gaps too large for the paper make the sizes negative, and a fitted side then fails the
    // MIN_SIDE_MM check.
    const double width = spec.paper.widthMm - 2 * spec.marginMm - (spec.columns - 1) * spec.gapMm;
    const double height = spec.paper.heightMm - 2 * spec.marginMm - (spec.rows - 1) * spec.gapMm;
    layout.m_dCellWidth = width / spec.columns;
    layout.m_dCellHeight = height / spec.rows;
    const double room =
        std::min(layout.m_dCellWidth, layout.m_dCellHeight - (spec.caption ? CaptionRoomMm() : 0.0));
    if (spec.sideMm) {
        // The tolerance lets a side equal to the room pass despite rounding in the divisions
        // above.
        if (*spec.sideMm > room + 1e-9)
            return fail("a symbol of " + Mm(*spec.sideMm) + " does not fit a cell of " +
                        Mm(layout.m_dCellWidth) + " x " + Mm(layout.m_dCellHeight) +
                        (spec.caption ? " with its caption" : ""));
        layout.m_dSide = *spec.sideMm;
    } else {
        // Fitted sides are whole tenths of a millimetre, so that they can be
        // given back as --side.
        layout.m_dSide = std::floor(room * 10 + 1e-9) / 10;
        if (layout.m_dSide < MIN_SIDE_MM)
            return fail("the cells of " + Mm(layout.m_dCellWidth) + " x " + Mm(layout.m_dCellHeight) +
                        " leave no room for a symbol of " + Mm(MIN_SIDE_MM));
    }
    return layout;
}

MmRect CSheetLayout::Cell(std::size_t label) const {
    // Label 45 on a 4 x 10 sheet gives 45 % 40 = 5, so column 1, row 1; with the default A4 sizes
    // that is x = 58, y = 37.9.
    const std::size_t onPage = label % PerPage();
    const int column = static_cast<int>(onPage % m_spec.columns);
    const int row = static_cast<int>(onPage / m_spec.columns);
    return {m_spec.marginMm + column * (m_dCellWidth + m_spec.gapMm),
            m_spec.marginMm + row * (m_dCellHeight + m_spec.gapMm), m_dCellWidth, m_dCellHeight};
}

MmRect CSheetLayout::Symbol(std::size_t label) const {
    const MmRect cell = Cell(label);
    const double block = m_dSide + (m_spec.caption ? CaptionRoomMm() : 0.0);
    return {cell.x + (cell.width - m_dSide) / 2, cell.y + (cell.height - block) / 2, m_dSide, m_dSide};
}

MmRect CSheetLayout::Caption(std::size_t label) const {
    const MmRect cell = Cell(label);
    const MmRect symbol = Symbol(label);
    return {cell.x, symbol.y + symbol.height + CAPTION_GAP_MM, cell.width, CAPTION_FONT_MM};
}

bool CSheetLayout::Readable(int imageSide) const {
    // At a side of 20.4 mm the limit is 81 modules: 20.4 / 81 is about 0.252 mm, 20.4 / 82 about
    // 0.249.
    return imageSide > 0 && m_dSide / imageSide >= MIN_MODULE_MM - 1e-9;
}

std::string FitCaption(std::string_view utf8, double widthMm,
                       const std::function<double(std::string_view)>& widthOf) {
    std::string text(utf8);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    if (widthOf(text) <= widthMm) return text;
    // Character boundaries, then the longest beginning that fits with the mark.
    std::vector<size_t> ends;
    for (size_t i = 0; i < text.size();) {
        // The minimum keeps a character cut short at the end of the text from giving a boundary
        // past it.
        i = std::min(text.size(), i + CharLength(static_cast<unsigned char>(text[i])));
        ends.push_back(i);
    }
    static constexpr std::string_view ELLIPSIS = "…";
    // The whole text is already too wide, so high needs no measuring. Low starts at 0 unmeasured
    // too: when not even one character fits, the result is the mark alone, whatever its width. The
    // search relies on widths growing with the text.
    size_t low = 0, high = ends.size(); // characters kept: low fits, high does not
    while (high - low > 1) {
        const size_t mid = (low + high) / 2;
        if (widthOf(text.substr(0, ends[mid - 1]) + std::string(ELLIPSIS)) <= widthMm)
            low = mid;
        else
            high = mid;
    }
    return text.substr(0, low ? ends[low - 1] : 0) + std::string(ELLIPSIS);
}

std::vector<MmRect> SymbolRectangles(const MonoImage& symbolImage, const MmRect& box) {
    std::vector<MmRect> rectangles;
    if (symbolImage.Empty()) return rectangles;
    // The width sets the module size in both directions, so box has to be square. An image of 29
    // modules in a 29 mm box has 1 mm modules, and a run of 7 becomes one rectangle of 7 x 1 mm.
    const double module = box.width / symbolImage.Side();
    ForEachBlackRun(symbolImage, [&](int x, int y, int length) {
        rectangles.push_back({box.x + x * module, box.y + y * module, length * module, module});
    });
    return rectangles;
}

} // namespace image
