#include "app/SaveCommand.h"

#include "app/MosaikonTexts.h"
#include "app/SymbolState.h"
#include "platform/DesktopServices.h"
#include "platform/Settings.h"
#include "platform/SettingsSchema.h"

namespace app {

namespace {
int BmpSizeSetting(const platform::ProfileSettings& settings) {
    return settings.GetProfileInt(platform::settings::SECTION, platform::settings::BMP_SIZE,
                                  platform::settings::DEFAULT_BMP_SIZE);
}
} // namespace

bool CheckReadableSize(const CSymbolState& state, const platform::ProfileSettings& settings,
                       platform::DesktopServices& desktop, std::optional<int> size) {
    const int n = size ? *size : BmpSizeSetting(settings);
    if (state.IsReadableAt(platform::settings::ClampBmpSize(n))) return true;
    desktop.ShowMessage(TooSmallSizeText(state.SmallestReadableSide()));
    return false;
}

bool RunSaveCommand(const CSymbolState& state, platform::ProfileSettings& settings,
                    platform::DesktopServices& desktop) {
    if (!state.HasText()) return false;
    // A text too long for any symbol has no image of its own; saving must not
    // write the previous text's symbol under its name, so say why instead.
    if (!state.HasSymbol()) {
        desktop.ShowMessage(mosaikon::TEXT_TOO_LONG_MESSAGE, platform::MessageIcon::Information);
        return false;
    }
    if (!CheckReadableSize(state, settings, desktop)) return false;
    const std::optional<std::string> path =
        desktop.GetSaveFileName({{mosaikon::FILTER_BITMAP, "*.bmp"}}, "bmp", mosaikon::SUGGESTED_BITMAP_NAME);
    if (!path || path->empty()) return false;
    // read now: the settings sheet (or another program) may have changed it
    const int n = BmpSizeSetting(settings);
    if (!CheckReadableSize(state, settings, desktop, n)) return false;
    if (!state.SaveSymbolBitmap(*path, n, desktop)) return false;
    desktop.FileWritten(*path);
    return true;
}

} // namespace app
