/*
 * Takes the symbol from a file name request through an in-memory picture to an atomic write; a
 * failed build and a failed write end in the same error message.
 */
#include "app/SymbolExportFile.h"

#include "app/AppTexts.h"
#include "app/MosaikonTexts.h"
#include "app/SymbolState.h"
#include "platform/DesktopServices.h"
#include "platform/Files.h"

namespace app {

void ExportSymbolFile(image::FileFormat format, int moduleSize, const CSymbolState& state,
                      platform::DesktopServices& desktop) {
    if (!state.HasSymbol()) return;
    const std::string extension = image::FileExtension(format); // ".png"
    // For ".png" the filter is "*.png" and the default extension "png", as substr(1) drops the
    // dot.
    const std::optional<std::string> path =
        desktop.GetSaveFileName({{image::OutputFormatOf(format).dialogFilter, "*" + extension}},
                                extension.substr(1), mosaikon::SUGGESTED_EXPORT_STEM + extension);
    if (!path || path->empty()) return;
    image::PictureStyle style;
    style.moduleSize = moduleSize;
    const std::vector<uint8_t> file = image::BuildModuleFile(format, state.SymbolImage(), style);
    // Set beforehand because an empty file skips the write, which otherwise supplies the reason.
    std::string reason = file.empty() ? "the picture could not be made" : "";
    if (file.empty() || !platform::WriteFileAtomically(*path, file.data(), file.size(), &reason)) {
        desktop.ShowMessage(FileOpenErrorText(*path, reason));
        return;
    }
    desktop.FileWritten(*path);
}

} // namespace app
