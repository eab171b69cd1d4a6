// What the settings sheet's OK writes on Windows, through the apply path the
// sheet itself takes once it has closed: the settings file's bytes, Internet
// Explorer's keys and the extension host's keys read back with the registry's
// own calls. (The sheet's controls are driven from outside by the GUI tests.)

#include "app/browsermenu/BrowserMenu.h"
#include "app/browsermenu/NativeHostRegistry.h"
#include "mainapp/win/SetupSheet.h"
#include "platform/RegistryStore.h"
#include "platform/ScriptedDesktopServices.h"
#include "platform/Settings.h"
#include "platform/TextCodec.h"
#include "platform/win/WideText.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <windows.h>

using namespace mosaikon;
using browsermenu::BrowserMenuEntryOf;
using browsermenu::BrowserMenuKind;

namespace {

std::wstring W(const std::string& utf8) { return platform::win::Wide(utf8); }

std::optional<std::string> FileBytes(const std::string& path) {
    const HANDLE file =
        ::CreateFileW(W(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string content;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) content.append(buffer, got);
    ::CloseHandle(file);
    return content;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    const HANDLE file = ::CreateFileW(W(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
}

// The IE key's "contexts" read with the wide call; nullopt when the key is absent.
std::optional<DWORD> Contexts(BrowserMenuKind kind) {
    const std::wstring path = W(platform::Cp932ToUtf8(browsermenu::MenuExtKeyPath(BrowserMenuEntryOf(kind))));
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD value = 0, size = sizeof value, type = 0;
    const LONG status =
        ::RegQueryValueExW(key, L"contexts", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    ::RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_DWORD) return std::nullopt;
    return value;
}

// The Chrome key's default value, without its terminating zero.
std::optional<std::wstring> ChromeHostValue() {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER,
                        L"Software\\Google\\Chrome\\NativeMessagingHosts\\mosaikon.browser_host", 0,
                        KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return std::nullopt;
    wchar_t data[1024];
    DWORD size = sizeof data, type = 0;
    const LONG status =
        ::RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    ::RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ || size < sizeof(wchar_t)) return std::nullopt;
    return std::wstring(data, size / sizeof(wchar_t) - 1);
}

class SetupSheetApply : public testing::Test {
protected:
    SetupSheetApply() {
        m_places.m_strExecutableDirectory = m_folder.Path() + "\\program";
        m_places.m_strExecutablePath = m_places.m_strExecutableDirectory + "\\Mosaikon.exe";
        m_places.m_strSettingsDirectory = m_folder.Path();
        ::CreateDirectoryW(W(m_places.m_strExecutableDirectory).c_str(), nullptr);
        m_strIni = m_folder.Path() + "\\Mosaikon.ini";
        Clear();
    }
    ~SetupSheetApply() override { Clear(); }
    void Clear() {
        for (const auto& key : browsermenu::NATIVE_HOST_KEYS) m_registry.DeleteKey(NativeHostKeyPath(key));
        for (const auto& entry : browsermenu::BROWSER_MENU_ENTRIES)
            m_registry.DeleteKey(browsermenu::MenuExtKeyPath(entry));
    }
    void Ok(const win::SetupChoices& choices) {
        platform::ProfileSettings settings(m_strIni);
        win::ApplySetupChoices(choices, m_desktop, settings, m_registry, m_places);
    }
    std::string Ini() const { return FileBytes(m_strIni).value_or("<missing>"); }

    TempFolder m_folder;
    browsermenu::BrowserMenuPlaces m_places;
    std::string m_strIni;
    platform::RegistryStore m_registry;
    platform::ScriptedDesktopServices m_desktop;
};

TEST_F(SetupSheetApply, SizePageNeverOpenedAndNoEntriesLeaveTheFileAsItWas) {
    const std::string before = "; mine\r\n[Setting]\r\nBmpSize=77\r\nWinPosX=3\r\n";
    WriteBytes(m_strIni, before);
    Ok({});
    EXPECT_EQ(Ini(), before);
    EXPECT_TRUE(m_desktop.Messages().empty());
    EXPECT_FALSE(Contexts(BrowserMenuKind::Link));
    EXPECT_FALSE(ChromeHostValue());
}

TEST_F(SetupSheetApply, SizeTextIsStoredAsAtoiReadsItKeepingEveryOtherLine) {
    // The label as the page left it: the stored number (also one beyond the
    // slider's range), or the slider's position.
    const struct {
        const char* text;
        const char* stored;
    } cases[] = {{"500", "500"}, {"0", "0"}, {"150", "150"}, {"12px", "12"}, {"-3", "-3"}, {"x", "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        WriteBytes(m_strIni, "; mine\r\n[Setting]\r\nWinPosX=3\r\nBmpSize=77\r\n[Other]\r\nBmpSize=1\r\n");
        win::SetupChoices choices;
        choices.m_strSize = c.text;
        Ok(choices);
        EXPECT_EQ(Ini(), std::string("; mine\r\n[Setting]\r\nWinPosX=3\r\nBmpSize=") + c.stored +
                             "\r\n[Other]\r\nBmpSize=1\r\n");
    }
}

TEST_F(SetupSheetApply, EntriesComeFirstThenTheSize) {
    win::SetupChoices choices;
    choices.m_bSelectionWanted = true;
    choices.m_strSize = "120";
    Ok(choices);
    EXPECT_TRUE(m_desktop.Messages().empty());
    // The switch the host reads, then the size: in the order they were applied.
    EXPECT_EQ(Ini(), "[Setting]\r\nBrowserMenuSelection=1\r\nBmpSize=120\r\n");
    EXPECT_FALSE(Contexts(BrowserMenuKind::Link));
    EXPECT_EQ(Contexts(BrowserMenuKind::Selection), 0x10u);
    EXPECT_FALSE(Contexts(BrowserMenuKind::Image));
    EXPECT_EQ(ChromeHostValue(), W(m_folder.Path() + "\\mosaikon.browser_host.chrome.json"));
    EXPECT_TRUE(FileBytes(m_places.m_strExecutableDirectory + "\\mosaikon2.htm"));
}

TEST_F(SetupSheetApply, ClearingTheBoxesRemovesWhatAnEarlierOkWrote) {
    win::SetupChoices on;
    on.m_bLinkWanted = on.m_bSelectionWanted = on.m_bImageWanted = true;
    Ok(on);
    ASSERT_TRUE(ChromeHostValue());
    Ok({});
    EXPECT_EQ(Ini(), "[Setting]\r\nBrowserMenuLink=0\r\nBrowserMenuSelection=0\r\nBrowserMenuImage=0\r\n");
    EXPECT_FALSE(Contexts(BrowserMenuKind::Link));
    EXPECT_FALSE(Contexts(BrowserMenuKind::Selection));
    EXPECT_FALSE(Contexts(BrowserMenuKind::Image));
    EXPECT_FALSE(ChromeHostValue());
    EXPECT_FALSE(FileBytes(m_folder.Path() + "\\mosaikon.browser_host.chrome.json"));
}

} // namespace
