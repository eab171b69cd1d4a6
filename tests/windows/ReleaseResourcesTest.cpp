// What a Windows user sees of mosaikon-cli.exe and Mosaikon.exe before running
// them: the version and copyright in the file's properties, the suite's icon,
// and the manifest that lets them take long paths (and Mosaikon.exe the
// current common controls and sharp text on every monitor).

#include "platform/win/WideText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <windows.h>

namespace {

// Inspects the two built executables without running them. Version strings are read from the
// file's version block into a buffer; icons, bitmaps and the manifest come from the module loaded
// as plain data. The folder and the expected version are macros supplied by the build, so the
// programs have to be built before these tests run. Resource pointers are valid only while their
// buffer or module is held, which is why the helpers return copies.
const std::wstring CLI = platform::win::Wide(std::string(MOSAIKON_BIN_DIR) + "/mosaikon-cli.exe");
const std::wstring MAIN_PROGRAM = platform::win::Wide(std::string(MOSAIKON_BIN_DIR) + "/Mosaikon.exe");

// Gives an empty string when the module has no such manifest, so a later search in it fails and
// prints nothing after the message.
std::string ManifestOf(HMODULE module) {
    const HRSRC manifest = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)); // RT_MANIFEST
    if (!manifest) return {};
    // The length comes from SizeofResource because resource data need not end with a zero.
    return std::string(static_cast<const char*>(::LockResource(::LoadResource(module, manifest))),
                       ::SizeofResource(module, manifest));
}

std::string VersionValue(const std::vector<char>& info, const wchar_t* name) {
    wchar_t* value = nullptr;
    UINT length = 0;
    // Only the string table 040904B0 is searched; a value stored under another table counts as
    // absent.
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!::VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) || !length)
        return "<none>";
    // For strings the length includes the terminating zero: "1.2.3" reports 6, and 5 characters
    // are kept.
    return platform::win::Utf8(std::wstring(value, length - 1));
}

TEST(WindowsRelease, CliNamesItsVersionProductAndCopyright) {
    const DWORD size = ::GetFileVersionInfoSizeW(CLI.c_str(), nullptr);
    // Zero means that no version information could be read, and the calls below need a filled
    // buffer.
    ASSERT_GT(size, 0u) << "no version resource";
    std::vector<char> info(size);
    ASSERT_TRUE(::GetFileVersionInfoW(CLI.c_str(), 0, size, info.data()));
    EXPECT_EQ(VersionValue(info, L"ProductVersion"), MOSAIKON_VERSION);
    EXPECT_EQ(VersionValue(info, L"FileVersion"), MOSAIKON_VERSION);
    EXPECT_EQ(VersionValue(info, L"ProductName"), "Mosaikon");
    EXPECT_EQ(VersionValue(info, L"OriginalFilename"), "mosaikon-cli.exe");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // any text may follow the name.
    EXPECT_EQ(VersionValue(info, L"LegalCopyright").rfind("Copyright 2026 Mosaikon Project", 0), 0u)
        << VersionValue(info, L"LegalCopyright");
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // The binary version is stored apart from the strings and could differ from them. Each number
    // is half of a 32-bit field: 1.2.3 has 0x00010002 in the MS field and 3 in the high word of
    // the LS field. The fourth number is left out of the comparison.
    const std::string numbers = std::to_string(HIWORD(fixed->dwProductVersionMS)) + "." +
                                std::to_string(LOWORD(fixed->dwProductVersionMS)) + "." +
                                std::to_string(HIWORD(fixed->dwProductVersionLS));
    EXPECT_EQ(numbers, MOSAIKON_VERSION);
}

TEST(WindowsRelease, CliCarriesTheIconAndALongPathManifest) {
    // As a data file the module is only mapped: none of its code runs and its imports are not
    // loaded.
    const HMODULE module = ::LoadLibraryExW(CLI.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    // The icon group, and in it the sizes of the hicolor theme up to 256.
    const HRSRC group = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    ASSERT_NE(group, nullptr);
    const auto* directory = static_cast<const WORD*>(::LockResource(::LoadResource(module, group)));
    ASSERT_NE(directory, nullptr);
    // The group starts with three 16-bit words, reserved, type and image count, so index 2 is the
    // count.
    EXPECT_EQ(directory[2], 7u) << "images in the icon";
    const HICON icon = static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, 0));
    EXPECT_NE(icon, nullptr);
    // Loaded without LR_SHARED, the icon belongs to the caller and must be destroyed.
    if (icon) ::DestroyIcon(icon);
    const HRSRC manifest = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)); // RT_MANIFEST
    ASSERT_NE(manifest, nullptr);
    const std::string text(static_cast<const char*>(::LockResource(::LoadResource(module, manifest))),
                           ::SizeofResource(module, manifest));
    // The two literals join into one, so the element must appear exactly so, with no blanks around
    // "true".
    EXPECT_NE(text.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true"
                        "</longPathAware>"),
              std::string::npos)
        << text;
    // With asInvoker the program starts with its caller's rights and asks for no elevation.
    EXPECT_NE(text.find("asInvoker"), std::string::npos);
    ::FreeLibrary(module);
}

TEST(WindowsRelease, MainProgramNamesItselfAndCarriesItsPicturesAndManifest) {
    const DWORD size = ::GetFileVersionInfoSizeW(MAIN_PROGRAM.c_str(), nullptr);
    ASSERT_GT(size, 0u) << "no version resource";
    std::vector<char> info(size);
    ASSERT_TRUE(::GetFileVersionInfoW(MAIN_PROGRAM.c_str(), 0, size, info.data()));
    EXPECT_EQ(VersionValue(info, L"ProductVersion"), MOSAIKON_VERSION);
    EXPECT_EQ(VersionValue(info, L"OriginalFilename"), "Mosaikon.exe");
    EXPECT_EQ(VersionValue(info, L"LegalCopyright").rfind("Copyright 2026 Mosaikon Project", 0), 0u);

    const HMODULE module = ::LoadLibraryExW(MAIN_PROGRAM.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    // the program icon (large and small), the tree's three pictures, the toolbar's two strips
    for (int id : {128, 153, 162, 166, 167}) {
        const HICON icon =
            static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0));
        EXPECT_NE(icon, nullptr) << id;
        if (icon) ::DestroyIcon(icon);
    }
    for (int id : {174, 184}) {
        // Zero for width and height, without LR_DEFAULTSIZE, keeps the bitmap's stored size, so
        // the measurements below are those of the resource itself.
        const HBITMAP strip =
            static_cast<HBITMAP>(::LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0));
        // Stops the test here, as GetObjectW needs a real bitmap to fill in the sizes.
        ASSERT_NE(strip, nullptr) << id;
        BITMAP bitmap{};
        ::GetObjectW(strip, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, 96) << id; // four 24-pixel pictures
        EXPECT_EQ(bitmap.bmHeight, 24) << id;
        ::DeleteObject(strip);
    }
    const std::string manifest = ManifestOf(module);
    EXPECT_NE(manifest.find("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
                            "PerMonitorV2</dpiAwareness>"),
              std::string::npos)
        << manifest;
    // Without this dependency Windows would give the program the older version 5 controls.
    EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
              std::string::npos);
    EXPECT_NE(
        manifest.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true"
                      "</longPathAware>"),
        std::string::npos);
    ::FreeLibrary(module);
}

} // namespace
