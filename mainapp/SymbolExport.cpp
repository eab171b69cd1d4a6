/*
 * Offers the symbol in the exportable formats, by clipboard or by file. Both ways draw on the one
 * list in image::OutputFormats(): copying builds every format that is exportable and has a file
 * type, while the dialog also needs a filter text to list it. The export command only gathers the
 * format and module size from the dialog, then hands them with the state to app::ExportSymbolFile.
 */
#include "mainapp/SymbolExport.h"
#include "app/MosaikonTexts.h"

#include "app/SymbolExportFile.h"
#include "app/SymbolState.h"
#include "image/PngWriter.h"
#include "image/VectorWriters.h"
#include "platform/DesktopServices.h"
#include "platform/Files.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QImage>
#include <QMimeData>
#include <QSpinBox>

#include <memory>

namespace mosaikon {

namespace {

// QByteArray copies the bytes here, so the result stays valid after the vector, often a temporary,
// is gone.
QByteArray Bytes(const std::vector<uint8_t>& data) {
    return QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
}

} // namespace

bool CopySymbolToClipboard(const app::CSymbolState& state) {
    if (!state.HasSymbol()) return false;
    image::PictureStyle style;
    style.moduleSize = CLIPBOARD_MODULE_SIZE;
    auto data = std::make_unique<QMimeData>();
    for (const image::OutputFormat& format : image::OutputFormats()) {
        if (!format.exportable || !format.file) continue;
        const QByteArray bytes = Bytes(image::BuildModuleFile(*format.file, state.SymbolImage(), style));
        // One format that cannot be built cancels the whole copy: the clipboard keeps its old
        // content and the unique_ptr frees what was gathered.
        if (bytes.isEmpty()) return false;
        // The PNG also as the image that programs without its MIME type take.
        if (*format.file == image::FileFormat::Png) data->setImageData(QImage::fromData(bytes, "PNG"));
        data->setData(QString::fromLatin1(format.mimeType), bytes);
    }
    // The clipboard takes ownership of the data, hence release(); keeping it in the unique_ptr
    // would delete it twice.
    QGuiApplication::clipboard()->setMimeData(data.release());
    return true;
}

CExportImageDialog::CExportImageDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(EXPORT_TITLE));
    m_pFormat = new QComboBox(this);
    // Each entry carries its FileFormat as item data, so Format() does not depend on the order or
    // wording of the list.
    for (const image::OutputFormat& format : image::OutputFormats())
        if (format.exportable && format.file && format.dialogFilter)
            m_pFormat->addItem(QString::fromUtf8(format.dialogFilter), static_cast<int>(*format.file));
    m_pModuleSize = new QSpinBox(this);
    m_pModuleSize->setRange(1, image::MAX_MODULE_SIZE);
    m_pModuleSize->setValue(DEFAULT_EXPORT_MODULE_SIZE);
    m_pModuleSize->setSuffix(QString::fromUtf8(EXPORT_PIXELS_SUFFIX));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout(this);
    form->addRow(QString::fromUtf8(EXPORT_FORMAT), m_pFormat);
    form->addRow(QString::fromUtf8(EXPORT_MODULE_SIZE), m_pModuleSize);
    form->addRow(buttons);
}

image::FileFormat CExportImageDialog::Format() const {
    return static_cast<image::FileFormat>(m_pFormat->currentData().toInt());
}

int CExportImageDialog::ModuleSize() const { return m_pModuleSize->value(); }

void ExportSymbolImage(QWidget* parent, const app::CSymbolState& state, platform::DesktopServices& desktop) {
    if (!state.HasSymbol()) return;
    CExportImageDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return;
    app::ExportSymbolFile(dialog.Format(), dialog.ModuleSize(), state, desktop);
}

} // namespace mosaikon
