// The symbol on screen in the formats beside BMP: copied to the clipboard as
// a picture and as SVG text, or written as a PNG or SVG file at a module size
// the user chooses.
#pragma once

#include "image/PictureFormat.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QSpinBox;

namespace app {
class CSymbolState;
}
namespace platform {
class DesktopServices;
}

namespace mosaikon {

// The clipboard's picture: 8 pixels per module, the 4-module quiet zone.
constexpr int CLIPBOARD_MODULE_SIZE = 8;
constexpr int DEFAULT_EXPORT_MODULE_SIZE = 8;

// Puts the current symbol on the clipboard as an image (PNG) and as
// "image/svg+xml" text. false when there is no symbol.
bool CopySymbolToClipboard(const app::CSymbolState& state);

// Asks for the format (PNG or SVG) and the module size.
class CExportImageDialog : public QDialog {
    Q_OBJECT
public:
    explicit CExportImageDialog(QWidget* parent = nullptr);
    image::FileFormat Format() const;
    int ModuleSize() const;
    QComboBox* FormatBox() const { return m_pFormat; }
    QSpinBox* ModuleSizeBox() const { return m_pModuleSize; }

private:
    QComboBox* m_pFormat = nullptr;
    QSpinBox* m_pModuleSize = nullptr;
};

// The export command: the dialog above, then a file name for that format,
// then the file, written atomically; a file that cannot be written shows
// "ファイルオープンエラー". Does nothing without a symbol.
void ExportSymbolImage(QWidget* parent, const app::CSymbolState& state, platform::DesktopServices& desktop);

} // namespace mosaikon
