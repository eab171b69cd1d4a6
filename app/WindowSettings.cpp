/*
 * Moves the window rectangle, the pane sizes and the bitmap size between plain values and one
 * section of the profile settings. Each value read has its own default, so a partly filled section
 * still gives a complete result. Pane sizes are limited when read, not when written.
 */
#include "app/WindowSettings.h"

#include "platform/Settings.h"
#include "platform/SettingsSchema.h"

namespace mosaikon::settings {

namespace keys = platform::settings;

// The edges come back exactly as stored, with no check that right lies beyond left or that the
// window is on a screen.
WindowRect ReadWindowRect(const platform::ProfileSettings& settings) {
    WindowRect r;
    r.left = settings.GetProfileInt(keys::SECTION, keys::WIN_POS_X, keys::DEFAULT_WIN_LEFT);
    r.top = settings.GetProfileInt(keys::SECTION, keys::WIN_POS_Y, keys::DEFAULT_WIN_TOP);
    r.right = settings.GetProfileInt(keys::SECTION, keys::WIN_RIGHT, keys::DEFAULT_WIN_RIGHT);
    r.bottom = settings.GetProfileInt(keys::SECTION, keys::WIN_BOTTOM, keys::DEFAULT_WIN_BOTTOM);
    return r;
}

PaneSizes ReadPaneSizes(const platform::ProfileSettings& settings) {
    PaneSizes p;
    // Limited here because a stored number may be negative or huge: -5 becomes 0 and 40000 becomes
    // 32767.
    p.treeWidth = platform::ClampToScreenExtent(
        settings.GetProfileInt(keys::SECTION, keys::TREE_VIEW_WIDTH, keys::DEFAULT_TREE_WIDTH));
    p.listHeight = platform::ClampToScreenExtent(
        settings.GetProfileInt(keys::SECTION, keys::LIST_VIEW_HEIGHT, keys::DEFAULT_LIST_HEIGHT));
    return p;
}

void WriteWindowLayout(platform::ProfileSettings& settings, const WindowRect& rect, const PaneSizes& panes) {
    settings.WriteProfileInt(keys::SECTION, keys::WIN_POS_X, rect.left);
    settings.WriteProfileInt(keys::SECTION, keys::WIN_POS_Y, rect.top);
    settings.WriteProfileInt(keys::SECTION, keys::WIN_RIGHT, rect.right);
    settings.WriteProfileInt(keys::SECTION, keys::WIN_BOTTOM, rect.bottom);
    settings.WriteProfileInt(keys::SECTION, keys::TREE_VIEW_WIDTH, panes.treeWidth);
    settings.WriteProfileInt(keys::SECTION, keys::LIST_VIEW_HEIGHT, panes.listHeight);
}

int ReadBitmapSize(const platform::ProfileSettings& settings) {
    return settings.GetProfileInt(keys::SECTION, keys::BMP_SIZE, keys::DEFAULT_BMP_SIZE);
}

void ApplyBitmapSizeText(platform::ProfileSettings& settings, const std::string& sizeText) {
    if (sizeText.empty()) return;
    // Text without a leading number stores 0, not the default, so "abc" replaces an earlier size
    // with 0.
    settings.WriteProfileInt(keys::SECTION, keys::BMP_SIZE,
                             platform::ReadLeadingInteger(sizeText).value_or(0));
}

} // namespace mosaikon::settings
