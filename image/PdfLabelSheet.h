// The label sheet as a PDF file: cairo draws the symbols as rectangles, pango
// sets the captions in a Japanese font that the file embeds. The file appears
// under its name only when it is whole.
#pragma once

#include "image/LabelSheet.h"
#include "image/SymbolSink.h"

#include <memory>
#include <string>

namespace image {

// Whether this build writes PDF (the Windows cross build has no cairo).
bool PdfSheetsAvailable();

// The sheet's file name in the batch's output folder.
inline constexpr const char* LABEL_SHEET_NAME = "labels.pdf";

// Frees the font caches that pango, cairo and fontconfig keep for the
// process, so that a leak checker finds nothing at exit. For a program about
// to end: no sheet may be alive, and nothing in the process may use
// fontconfig afterwards (a Qt program does).
void ReleasePdfFontCaches();

class CPdfLabelSheet : public SymbolSink {
public:
    CPdfLabelSheet(const CSheetLayout& layout, std::string path);
    ~CPdfLabelSheet() override;
    // Starts the file; false, with a reason, when it cannot be made.
    bool Open(std::string* errorText = nullptr);

    bool Accepts(int imageSide) const override { return m_layout.Readable(imageSide); }
    void Add(uint64_t number, const MonoImage& symbolImage, const std::string& text) override;
    bool Finish() override;

    std::size_t Labels() const { return m_nLabels; }
    int Pages() const { return m_nLabels ? m_layout.PageOf(m_nLabels - 1) + 1 : 0; }

private:
    struct Drawing;
    CSheetLayout m_layout;
    std::string m_strPath;
    std::string m_strTempPath;
    std::unique_ptr<Drawing> m_pDrawing;
    std::size_t m_nLabels = 0;
};

} // namespace image
