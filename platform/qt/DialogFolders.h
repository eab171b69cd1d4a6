// Where file and folder dialogs open: the folder last used for that kind of
// file (kept in the settings file), else the user's pictures folder for
// bitmaps and images and the documents folder for text files; never the
// program's own folder, and never one of the kernel's file systems (/proc,
// /sys, /dev).
#pragma once

#include "platform/DesktopServices.h"

#include <QString>

#include <vector>

namespace platform {

class ProfileSettings;

enum class DialogFolderKind { Bitmap, Image, Text, OutputFolder, Other };

// The kind of file a dialog with these filters is for, by the first pattern.
DialogFolderKind DialogFolderKindOf(const std::vector<FileFilter>& filters);

class DialogFolders {
public:
    // Section and keys of the settings file: ours, beside the original ones.
    static constexpr const char* SECTION = "Folders";

    // Without settings nothing is remembered, and dialogs open in the defaults.
    explicit DialogFolders(ProfileSettings* settings = nullptr) : m_pSettings(settings) {}
    void SetSettings(ProfileSettings* settings) { m_pSettings = settings; }

    QString StartFolder(DialogFolderKind kind) const;
    // chosen is the file (or, for OutputFolder, the folder) the user took.
    void Remember(DialogFolderKind kind, const QString& chosen);

    static const char* KeyOf(DialogFolderKind kind);
    static QString DefaultFolder(DialogFolderKind kind);

private:
    ProfileSettings* m_pSettings;
};

} // namespace platform
