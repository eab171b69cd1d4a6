#include "mainapp/SymbolExport.h"
#include "app/MosaikonTexts.h"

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

namespace mosaikon {

namespace {

QByteArray Bytes(const std::vector<uint8_t>& data) {
    return QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
}

} // namespace

bool CopySymbolToClipboard(const app::CSymbolState& state) {
    if (!state.HasSymbol()) return false;
    image::PictureStyle style;
    style.moduleSize = CLIPBOARD_MODULE_SIZE;
    const QByteArray png = Bytes(image::BuildModuleFile(image::FileFormat::Png, state.SymbolImage(), style));
    const QByteArray svg = Bytes(image::BuildModuleFile(image::FileFormat::Svg, state.SymbolImage(), style));
    if (png.isEmpty()) return false;
    auto* data = new QMimeData;
    data->setImageData(QImage::fromData(png, "PNG"));
    data->setData(QStringLiteral("image/png"), png);
    data->setData(QStringLiteral("image/svg+xml"), svg);
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

CExportImageDialog::CExportImageDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(EXPORT_TITLE));
    m_pFormat = new QComboBox(this);
    m_pFormat->addItem(QString::fromUtf8(EXPORT_FILTER_PNG), static_cast<int>(image::FileFormat::Png));
    m_pFormat->addItem(QString::fromUtf8(EXPORT_FILTER_SVG), static_cast<int>(image::FileFormat::Svg));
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
    const image::FileFormat format = dialog.Format();
    const bool png = format == image::FileFormat::Png;
    const std::optional<std::string> path =
        desktop.GetSaveFileName({{png ? EXPORT_FILTER_PNG : EXPORT_FILTER_SVG, png ? "*.png" : "*.svg"}},
                                png ? "png" : "svg", png ? SUGGESTED_PNG_NAME : SUGGESTED_SVG_NAME);
    if (!path || path->empty()) return;
    image::PictureStyle style;
    style.moduleSize = dialog.ModuleSize();
    const std::vector<uint8_t> file = image::BuildModuleFile(format, state.SymbolImage(), style);
    std::string reason = file.empty() ? "the picture could not be made" : "";
    if (file.empty() || !platform::WriteFileAtomically(*path, file.data(), file.size(), &reason)) {
        desktop.ShowMessage(app::FileOpenErrorText(*path, reason));
        return;
    }
    desktop.FileWritten(*path);
}

} // namespace mosaikon
