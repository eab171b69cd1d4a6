// Printing the symbol at a side in millimetres: vector rectangles (never a
// scaled bitmap) with the 4-module quiet zone, optionally the text under it,
// through the system's print dialog, Qt's preview, or straight into a PDF file.
#pragma once

#include "image/LabelSheet.h"

#include <QDialog>

#include <optional>
#include <string>

class QCheckBox;
class QDoubleSpinBox;
class QPainter;
class QPrinter;
class QPrintPreviewDialog;
class QPushButton;

namespace app {
class CSymbolState;
}
namespace platform {
class DesktopServices;
}

namespace mosaikon {

// Where the symbol of sideMm lies on the printer's paper: centred, the
// caption under it; nullopt when it does not fit.
std::optional<image::CSheetLayout> PrintLayout(const QPrinter& printer, double sideMm, bool caption);

// Draws one page: the symbol image (quiet zone included) at the layout's
// side, and the caption (UTF-8) cut to the paper's width. The printer
// prints full pages (setFullPage), so that millimetres count from the paper's corner.
void PaintSymbolPage(QPainter& painter, QPrinter& printer, const image::CSheetLayout& layout,
                     const image::MonoImage& symbolImage, const std::string& caption);

class CPrintSymbolDialog : public QDialog {
    Q_OBJECT
public:
    // text: the symbol's text as shown (UTF-8). state and desktop outlive the dialog.
    CPrintSymbolDialog(const app::CSymbolState& state, std::string text, platform::DesktopServices& desktop,
                       QWidget* parent = nullptr);
    ~CPrintSymbolDialog() override;

    double SideMm() const;
    bool PrintsCaption() const;
    QDoubleSpinBox* SideBox() const { return m_pSide; }
    QCheckBox* CaptionBox() const { return m_pCaption; }
    QPushButton* PreviewButton() const { return m_pPreview; }
    QPushButton* PrintButton() const { return m_pPrint; }
    QPushButton* PdfButton() const { return m_pPdf; }

    // The preview of the printer's page (Qt's, with its own print button);
    // the caller shows it.
    std::unique_ptr<QPrintPreviewDialog> MakePreview();
    // Paints onto the printer as asked; false (with the message shown) when
    // the symbol does not fit its paper.
    bool PaintOn(QPrinter& printer);
    // "PDFに保存" without the file dialog: A4, written atomically; a file
    // that cannot be written shows "ファイルオープンエラー".
    bool SaveAsPdf(const std::string& path);

private:
    // Whether the side asked for fits the PDF's A4 page; says so when not.
    bool FitsPdfPage();
    void OnPrint();
    void OnPdf();

    const app::CSymbolState& m_state;
    std::string m_strText;
    platform::DesktopServices& m_desktop;
    std::unique_ptr<QPrinter> m_pPrinter; // kept while the dialog lives: the user's choices stay
    QDoubleSpinBox* m_pSide = nullptr;
    QCheckBox* m_pCaption = nullptr;
    QPushButton* m_pPreview = nullptr;
    QPushButton* m_pPrint = nullptr;
    QPushButton* m_pPdf = nullptr;
};

// The print command: the dialog above; nothing without a symbol.
void PrintSymbol(QWidget* parent, const app::CSymbolState& state, const std::string& text,
                 platform::DesktopServices& desktop);

} // namespace mosaikon
