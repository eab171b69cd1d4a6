/*
 * Prints the symbol as filled rectangles at a side given in millimetres. PrintLayout fits the
 * asked side onto the printer's paper or gives nothing, and PaintSymbolPage draws a layout in
 * device units. The dialog joins the two for printing, preview and PDF, and each time reads the
 * side and caption boxes afresh. A printer has to be in full-page mode before it is painted on,
 * because the layout counts from the corner of the paper.
 */
#include "mainapp/SymbolPrint.h"
#include "app/MosaikonTexts.h"
#include "mainapp/PrintTexts.h"

#include "app/AppTexts.h"
#include "app/SymbolState.h"
#include "platform/DesktopServices.h"
#include "platform/Files.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>

namespace mosaikon {

namespace {

constexpr const char* CAPTION_FAMILY = "Noto Sans CJK JP";

// Device units per millimetre: a printer at 600 dots per inch gives 600 / 25.4, about 23.6.
double DevicePerMm(const QPrinter& printer) { return printer.resolution() / 25.4; }

QRectF Device(const image::MmRect& r, double k) { return {r.x * k, r.y * k, r.width * k, r.height * k}; }

} // namespace

// Uses the full paper, not the printable area inside the margins, to match the full-page mode that
// painting relies on.
std::optional<image::CSheetLayout> PrintLayout(const QPrinter& printer, double sideMm, bool caption) {
    const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Millimeter);
    image::SheetSpec spec;
    spec.paper = {"", paper.width(), paper.height()};
    // The page is a label sheet with a single cell, so the symbol and its caption are cell 0 and
    // there is no neighbour that would need a gap.
    spec.columns = spec.rows = 1;
    spec.gapMm = 0;
    spec.sideMm = sideMm;
    spec.caption = caption;
    return image::CSheetLayout::Make(spec);
}

void PaintSymbolPage(QPainter& painter, QPrinter& printer, const image::CSheetLayout& layout,
                     const image::MonoImage& symbolImage, const std::string& caption) {
    const double k = DevicePerMm(printer);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill); // touching rows fill as one shape, without seams
    for (const image::MmRect& r : image::SymbolRectangles(symbolImage, layout.Symbol(0)))
        path.addRect(Device(r, k));
    painter.fillPath(path, Qt::black);
    // An empty text draws nothing, even when the layout has kept room for a caption.
    if (!layout.Spec().caption || caption.empty()) return;

    QFont font(QString::fromLatin1(CAPTION_FAMILY));
    // Millimetres become points through inches, 72 points each: a size of 3.175 mm would be 9
    // points.
    font.setPointSizeF(image::CAPTION_FONT_MM / 25.4 * 72);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The metrics are taken for the printer, so widths come out in its device units; dividing by k
    // turns them into the millimetres that box.width is in. Screen metrics would cut the caption
    // at the wrong place.
    const QFontMetricsF metrics(font, &printer);
    const image::MmRect box = layout.Caption(0);
    const std::string shown = image::FitCaption(caption, box.width, [&](std::string_view part) {
        return metrics.horizontalAdvance(
                   QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size()))) /
               k;
    });
    painter.drawText(Device(box, k), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                     QString::fromStdString(shown));
}

CPrintSymbolDialog::CPrintSymbolDialog(const app::CSymbolState& state, std::string text,
                                       platform::DesktopServices& desktop, QWidget* parent)
    : QDialog(parent), m_state(state), m_strText(std::move(text)), m_desktop(desktop),
      m_pPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    m_pPrinter->setFullPage(true);
    setWindowTitle(QString::fromUtf8(PRINT_TITLE));
    m_pSide = new QDoubleSpinBox(this);
    m_pSide->setRange(image::MIN_SIDE_MM, image::MAX_SIDE_MM);
    m_pSide->setDecimals(1);
    m_pSide->setValue(image::DEFAULT_PRINT_SIDE_MM);
    m_pSide->setSuffix(QString::fromUtf8(PRINT_MM_SUFFIX));
    m_pCaption = new QCheckBox(QString::fromUtf8(PRINT_CAPTION), this);
    m_pCaption->setChecked(true);

    auto* buttons = new QDialogButtonBox(this);
    // The role only places the button. The box's accepted signal is left unconnected, so pressing
    // it does not close the dialog; OnPrint does that once painting has succeeded.
    m_pPrint = buttons->addButton(QString::fromUtf8(PRINT_PRINT), QDialogButtonBox::AcceptRole);
    m_pPreview = buttons->addButton(QString::fromUtf8(PRINT_PREVIEW), QDialogButtonBox::ActionRole);
    m_pPdf = buttons->addButton(QString::fromUtf8(PRINT_TO_PDF), QDialogButtonBox::ActionRole);
    buttons->addButton(QString::fromUtf8(BUTTON_CANCEL), QDialogButtonBox::RejectRole);
    m_pPrint->setDefault(true);
    connect(m_pPrint, &QPushButton::clicked, this, &CPrintSymbolDialog::OnPrint);
    connect(m_pPreview, &QPushButton::clicked, this, [this] {
        auto preview = MakePreview();
        // A preview closed without printing leaves this dialog open, so the side can be changed
        // and tried again.
        if (preview->exec() == QDialog::Accepted) accept();
    });
    connect(m_pPdf, &QPushButton::clicked, this, &CPrintSymbolDialog::OnPdf);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    auto* sideLabel = new QLabel(QString::fromUtf8(PRINT_SIDE), this);
    sideLabel->setBuddy(m_pSide);
    form->addRow(sideLabel, m_pSide);
    form->addRow(m_pCaption);
    form->addRow(buttons);
}

CPrintSymbolDialog::~CPrintSymbolDialog() = default;

double CPrintSymbolDialog::SideMm() const { return m_pSide->value(); }
bool CPrintSymbolDialog::PrintsCaption() const { return m_pCaption->isChecked(); }

// Returns true only when the pages were painted and the painter ended well. Only a side that does
// not fit shows a message here; when the painter cannot begin or end, the caller just gets false.
bool CPrintSymbolDialog::PaintOn(QPrinter& printer) {
    printer.setFullPage(true);
    const auto layout = PrintLayout(printer, SideMm(), PrintsCaption());
    if (!layout) {
        m_desktop.ShowMessage(PRINT_DOES_NOT_FIT);
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // Without the printer's own copies, each copy is a page of its own.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    for (int copy = 0; copy < copies; ++copy) {
        if (copy > 0) printer.newPage();
        PaintSymbolPage(painter, printer, *layout, m_state.SymbolImage(), m_strText);
    }
    // Ending the painter finishes the print job or file, so SaveAsPdf can copy the PDF as soon as
    // this returns.
    return painter.end();
}

// The lambda computes the layout at each repaint, so a change of paper or orientation in the
// preview moves the symbol with it. It uses this dialog and its printer, so the preview must not
// outlive the dialog.
std::unique_ptr<QPrintPreviewDialog> CPrintSymbolDialog::MakePreview() {
    auto preview = std::make_unique<QPrintPreviewDialog>(m_pPrinter.get(), this);
    connect(preview.get(), &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) {
        const auto layout = PrintLayout(*printer, SideMm(), PrintsCaption());
        if (!layout) return; // a blank page: the side does not fit this paper
        QPainter painter(printer);
        PaintSymbolPage(painter, *printer, *layout, m_state.SymbolImage(), m_strText);
    });
    return preview;
}

void CPrintSymbolDialog::OnPrint() {
    QPrintDialog dialog(m_pPrinter.get(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    if (PaintOn(*m_pPrinter)) accept();
}

namespace {

// Shared by the fit check and the real output, so that both measure the same A4 page; a setting
// changed for only one of them could let the check pass and the painting fail.
void MakePdfPrinter(QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setCreator(QStringLiteral("Mosaikon"));
    printer.setFullPage(true);
}

} // namespace

// Sets up a PDF printer just to measure its page. It gets no file name and no painter, so nothing
// is written.
bool CPrintSymbolDialog::FitsPdfPage() {
    QPrinter printer(QPrinter::HighResolution);
    MakePdfPrinter(printer);
    if (PrintLayout(printer, SideMm(), PrintsCaption())) return true;
    m_desktop.ShowMessage(PRINT_DOES_NOT_FIT);
    return false;
}

bool CPrintSymbolDialog::SaveAsPdf(const std::string& path) {
    // Checked before the temporary file is made, so a side that does not fit shows its own message
    // and not the file error as well.
    if (!FitsPdfPage()) return false;
    // Qt writes the PDF where we say; it reaches its name whole or not at all.
    const std::string temporary = platform::CreateUniqueTempFile("mkn", ".pdf");
    bool written = false;
    if (!temporary.empty()) {
        QPrinter printer(QPrinter::HighResolution);
        MakePdfPrinter(printer);
        printer.setOutputFileName(QString::fromStdString(temporary));
        // The copy runs only after complete painting, so a failed run leaves the file at path as
        // it was. The temporary file is removed in either case.
        written = PaintOn(printer) && platform::CopyFileAtomically(temporary, path);
        platform::RemoveFile(temporary);
    }
    if (!written) m_desktop.ShowMessage(app::FILE_OPEN_ERROR_TEXT);
    return written;
}

void CPrintSymbolDialog::OnPdf() {
    // Checked before the file dialog too, so the user is not asked for a name that could not be
    // used. SaveAsPdf repeats the check because it can be called directly.
    if (!FitsPdfPage()) return;
    const std::optional<std::string> path = m_desktop.GetSaveFileName({{FILTER_PDF, "*.pdf"}}, "pdf");
    if (!path || path->empty()) return;
    if (SaveAsPdf(*path)) accept();
}

void PrintSymbol(QWidget* parent, const app::CSymbolState& state, const std::string& text,
                 platform::DesktopServices& desktop) {
    if (!state.HasSymbol()) return;
    CPrintSymbolDialog dialog(state, text, desktop, parent);
    dialog.exec();
}

} // namespace mosaikon
