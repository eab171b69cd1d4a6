/*
 * Draws labels page by page into a temporary PDF and copies the finished file to the requested
 * path. Open makes the cairo surface, its context and one pango layout; Add then places each
 * symbol and caption at the next label position, and Finish closes the surface and delivers the
 * file. Without a drawing, Add does nothing and Finish returns false. The layout works in
 * millimetres, and Pt converts to the points that cairo expects.
 */
#include "image/PdfLabelSheet.h"

#include "platform/Files.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

namespace image {

namespace {

constexpr double POINTS_PER_MM = 72 / 25.4;
constexpr const char* CAPTION_FONT = "Noto Sans CJK JP";

double Pt(double mm) { return mm * POINTS_PER_MM; }

} // namespace

struct CPdfLabelSheet::Drawing {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    PangoLayout* layout = nullptr;

    // Runs users first: the layout goes before the context and the context before the surface. The
    // null checks matter when Open gives up with only the surface made.
    ~Drawing() {
        if (layout) g_object_unref(layout);
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
    }
    // The text's width in millimetres at the caption's font.
    double WidthOf(std::string_view text) {
        // The text stays set in the shared layout after measuring, which Add relies on when it
        // draws.
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        return logical.width / double(PANGO_SCALE) / POINTS_PER_MM;
    }
};

bool PdfSheetsAvailable() { return true; }

void ReleasePdfFontCaches() {
    // The font map goes; fontconfig's own caches stay: FcFini aborts the
    // process when pango's loader thread still holds one (seen at exit).
    pango_cairo_font_map_set_default(nullptr);
}

CPdfLabelSheet::CPdfLabelSheet(const CSheetLayout& layout, std::string path)
    : m_layout(layout), m_strPath(std::move(path)) {}

CPdfLabelSheet::~CPdfLabelSheet() {
    // The surface is closed before its file is removed. A path is still held here when Open failed
    // or Finish never got as far as clearing it.
    m_pDrawing.reset();
    if (!m_strTempPath.empty()) platform::RemoveFile(m_strTempPath);
}

bool CPdfLabelSheet::Open(std::string* errorText) {
    // cairo writes as it goes; the file under its name is replaced only once
    // the sheet is whole.
    m_strTempPath = platform::CreateUniqueTempFile("mkn", ".pdf");
    if (m_strTempPath.empty()) {
        if (errorText) *errorText = "cannot create a temporary file";
        return false;
    }
    m_pDrawing = std::make_unique<Drawing>();
    const Paper& paper = m_layout.Spec().paper;
    m_pDrawing->surface =
        cairo_pdf_surface_create(m_strTempPath.c_str(), Pt(paper.widthMm), Pt(paper.heightMm));
    // cairo reports failure through the status of the surface it returns, not through a null
    // pointer.
    if (cairo_surface_status(m_pDrawing->surface) != CAIRO_STATUS_SUCCESS) {
        if (errorText) *errorText = cairo_status_to_string(cairo_surface_status(m_pDrawing->surface));
        m_pDrawing.reset();
        return false;
    }
    cairo_pdf_surface_set_metadata(m_pDrawing->surface, CAIRO_PDF_METADATA_CREATOR, "Mosaikon");
    m_pDrawing->cr = cairo_create(m_pDrawing->surface);
    m_pDrawing->layout = pango_cairo_create_layout(m_pDrawing->cr);
    PangoFontDescription* font = pango_font_description_from_string(CAPTION_FONT);
    // An absolute size is taken in device units, here points, so no screen resolution scales the
    // caption. Pango counts in 1/PANGO_SCALE of a unit.
    pango_font_description_set_absolute_size(font, Pt(CAPTION_FONT_MM) * PANGO_SCALE);
    pango_layout_set_font_description(m_pDrawing->layout, font);
    pango_font_description_free(font);
    return true;
}

void CPdfLabelSheet::Add(uint64_t, const MonoImage& symbolImage, const std::string& text) {
    if (!m_pDrawing) return;
    cairo_t* cr = m_pDrawing->cr;
    const std::size_t label = m_nLabels++;
    // The page is ended when the first label of the next one arrives, not after the last label
    // that fits, so a full last page is not followed by a blank one.
    if (label > 0 && m_layout.PageOf(label) != m_layout.PageOf(label - 1)) cairo_show_page(cr);

    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_new_path(cr);
    // One path, one fill: neighbouring rows meet without a seam.
    for (const MmRect& r : SymbolRectangles(symbolImage, m_layout.Symbol(label)))
        cairo_rectangle(cr, Pt(r.x), Pt(r.y), Pt(r.width), Pt(r.height));
    cairo_fill(cr);

    if (!m_layout.Spec().caption) return;
    const MmRect box = m_layout.Caption(label);
    const std::string shown =
        FitCaption(text, box.width, [&](std::string_view part) { return m_pDrawing->WidthOf(part); });
    // This call also puts the fitted text back into the layout: FitCaption may have measured other
    // pieces last, and pango_cairo_show_layout draws whatever was set last.
    const double width = m_pDrawing->WidthOf(shown);
    // Centres the text: in a box at 10 mm that is 40 mm wide, a 30 mm caption starts at 10 + (40 -
    // 30) / 2 = 15 mm.
    cairo_move_to(cr, Pt(box.x + (box.width - width) / 2), Pt(box.y));
    pango_cairo_show_layout(cr, m_pDrawing->layout);
}

bool CPdfLabelSheet::Finish() {
    if (!m_pDrawing) return false;
    // Finishing writes out what cairo still holds, so the statuses are read after it to catch late
    // write errors too.
    cairo_surface_finish(m_pDrawing->surface);
    const bool drawn = cairo_status(m_pDrawing->cr) == CAIRO_STATUS_SUCCESS &&
                       cairo_surface_status(m_pDrawing->surface) == CAIRO_STATUS_SUCCESS;
    m_pDrawing.reset();
    const bool written = drawn && platform::CopyFileAtomically(m_strTempPath, m_strPath);
    platform::RemoveFile(m_strTempPath);
    // An empty path tells the destructor that nothing is left to remove.
    m_strTempPath.clear();
    return written;
}

} // namespace image
