// What a Windows user sees of mosaikon-cli.exe before running it: the version
// and copyright in the file's properties, the suite's icon, and the manifest
// that lets it take long paths.

#include "platform/win/WideText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <windows.h>

namespace {

const std::wstring CLI = platform::win::Wide(std::string(MOSAIKON_BIN_DIR) + "/mosaikon-cli.exe");

std::string VersionValue(const std::vector<char>& info, const wchar_t* name) {
    wchar_t* value = nullptr;
    UINT length = 0;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!::VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) || !length)
        return "<none>";
    return platform::win::Utf8(std::wstring(value, length - 1));
}

TEST(WindowsRelease, CliNamesItsVersionProductAndCopyright) {
    const DWORD size = ::GetFileVersionInfoSizeW(CLI.c_str(), nullptr);
    ASSERT_GT(size, 0u) << "no version resource";
    std::vector<char> info(size);
    ASSERT_TRUE(::GetFileVersionInfoW(CLI.c_str(), 0, size, info.data()));
    EXPECT_EQ(VersionValue(info, L"ProductVersion"), MOSAIKON_VERSION);
    EXPECT_EQ(VersionValue(info, L"FileVersion"), MOSAIKON_VERSION);
    EXPECT_EQ(VersionValue(info, L"ProductName"), "Mosaikon");
    EXPECT_EQ(VersionValue(info, L"OriginalFilename"), "mosaikon-cli.exe");
    EXPECT_EQ(VersionValue(info, L"LegalCopyright").rfind("Copyright 2026 Mosaikon Project", 0), 0u)
        << VersionValue(info, L"LegalCopyright");
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    const std::string numbers = std::to_string(HIWORD(fixed->dwProductVersionMS)) + "." +
                                std::to_string(LOWORD(fixed->dwProductVersionMS)) + "." +
                                std::to_string(HIWORD(fixed->dwProductVersionLS));
    EXPECT_EQ(numbers, MOSAIKON_VERSION);
}

TEST(WindowsRelease, CliCarriesTheIconAndALongPathManifest) {
    const HMODULE module = ::LoadLibraryExW(CLI.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    // The icon group, and in it the sizes of the hicolor theme up to 256.
    const HRSRC group = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    ASSERT_NE(group, nullptr);
    const auto* directory = static_cast<const WORD*>(::LockResource(::LoadResource(module, group)));
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(directory[2], 7u) << "images in the icon";
    const HICON icon = static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, 0));
    EXPECT_NE(icon, nullptr);
    if (icon) ::DestroyIcon(icon);
    const HRSRC manifest = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)); // RT_MANIFEST
    ASSERT_NE(manifest, nullptr);
    const std::string text(static_cast<const char*>(::LockResource(::LoadResource(module, manifest))),
                           ::SizeofResource(module, manifest));
    EXPECT_NE(text.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true"
                        "</longPathAware>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("asInvoker"), std::string::npos);
    ::FreeLibrary(module);
}

} // namespace
