// The browser entries on Linux: the switches in the settings file, the host
// manifests each browser reads, and the extension in browser/extension that
// must agree with both (its ID, its host's name, its entries' titles).
#include "app/browsermenu/BrowserExtension.h"

#include "platform/ScriptedDesktopServices.h"
#include "platform/Settings.h"
#include "platform/TextCodec.h"
#include "tests/app/browsermenu/BrowserMenuFixtures.h"
#include "tests/support/DesktopPrinters.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace mosaikon::browsermenu;
using nlohmann::json;
using platform::ScriptedDesktopServices;

namespace {

// The path comes from the build, so the tests below read the extension's own files and not a copy
// among the test data.
const std::string EXTENSION_DIR = MOSAIKON_EXTENSION_DIR;

// Keeps settings, home and program folder inside one temporary folder. GoogleTest makes a new
// fixture object for each test, so no switch or manifest carries over from one test to the next.
class BrowserExtensionTest : public testing::Test {
protected:
    BrowserExtensionTest() : m_settings(m_folder / "Mosaikon.ini") {
        // The blank in the folder name shows that the host's path reaches the manifests unquoted
        // and unescaped.
        m_places.m_strExecutableDirectory = m_folder / "bin dir";
        m_places.m_strExecutablePath = m_places.m_strExecutableDirectory + "/Mosaikon";
        m_places.m_strSettingsDirectory = m_folder.Path();
        m_places.m_strHomeDirectory = m_folder / "home";
        // The configuration folder lies inside the home folder, so a single walk over home in
        // ManifestFiles finds the manifests of all three browsers.
        m_places.m_strConfigDirectory = m_folder / "home/.config";
    }
    bool Apply(bool link, bool selection, bool image) {
        return ApplyBrowserMenuEntries(link, selection, image, m_settings, m_places, m_desktop);
    }
    // Reads the switches back from the settings in the table's order, which the expected triples
    // rely on being link, selection, image.
    std::vector<bool> On() const {
        std::vector<bool> on;
        for (const BrowserMenuEntry& entry : BROWSER_MENU_ENTRIES)
            on.push_back(IsBrowserMenuEntryPresent(entry, m_settings));
        return on;
    }
    std::vector<std::string> ManifestFiles() const {
        std::vector<std::string> files;
        // The constructor only names the home folder and does not create it. A directory iterator
        // throws on a missing folder, so "nothing written yet" has to be answered before the walk.
        if (!std::filesystem::exists(m_places.m_strHomeDirectory)) return files;
        for (const auto& item : std::filesystem::recursive_directory_iterator(m_places.m_strHomeDirectory))
            if (item.is_regular_file())
                files.push_back(std::filesystem::relative(item.path(), m_places.m_strHomeDirectory).string());
        // Directory iteration has no fixed order; sorting makes the result comparable with
        // ALL_MANIFESTS, which is written in sorted order.
        std::sort(files.begin(), files.end());
        return files;
    }

    // Declared first because m_settings and the places take their paths from it during
    // construction; it is also destroyed last.
    TempFolder m_folder;
    platform::ProfileSettings m_settings;
    BrowserMenuPlaces m_places;
    ScriptedDesktopServices m_desktop;
};

const std::vector<std::string> ALL_MANIFESTS = {
    ".config/chromium/NativeMessagingHosts/mosaikon.browser_host.json",
    ".config/google-chrome/NativeMessagingHosts/mosaikon.browser_host.json",
    ".mozilla/native-messaging-hosts/mosaikon.browser_host.json",
};

TEST_F(BrowserExtensionTest, SwitchesFollowTheBoxes) {
    struct Row {
        bool link, selection, image;
    };
    // The rows run one after another on the same settings, so the second must also clear what the
    // first switched on, and the third must switch it on again.
    for (const Row& row : {Row{true, false, true}, Row{false, true, false}, Row{true, true, true}}) {
        SCOPED_TRACE(testing::PrintToString(std::vector<bool>{row.link, row.selection, row.image}));
        EXPECT_TRUE(Apply(row.link, row.selection, row.image));
        EXPECT_EQ(On(), (std::vector<bool>{row.link, row.selection, row.image}));
    }
    // The lines stand in the order they were first written: the first row adds link and image, the
    // second adds selection. The lines cleared in between kept their places.
    EXPECT_EQ(ReadFile(m_settings.Path()),
              "[Setting]\r\nBrowserMenuLink=1\r\nBrowserMenuImage=1\r\nBrowserMenuSelection=1\r\n");
    EXPECT_EQ(ManifestFiles(), ALL_MANIFESTS);
    EXPECT_TRUE(m_desktop.Events().empty());
}

TEST_F(BrowserExtensionTest, NothingOnWritesNoManifestAndNoSwitch) {
    EXPECT_TRUE(Apply(false, false, false));
    EXPECT_EQ(On(), (std::vector<bool>{false, false, false}));
    // Switching off an entry that was never on stores nothing, so not even an empty settings file
    // appears.
    EXPECT_FALSE(std::filesystem::exists(m_settings.Path()));
    EXPECT_TRUE(ManifestFiles().empty());
}

TEST_F(BrowserExtensionTest, ManifestsNameTheHostBesideTheProgramAndOnlyOurExtension) {
    // One entry is enough for the manifests of every browser, and their content does not depend on
    // which entry it is.
    ASSERT_TRUE(Apply(false, true, false));
    const std::string host = m_places.m_strExecutableDirectory + "/mosaikon-browser-host";
    for (const std::string& file : ALL_MANIFESTS) {
        SCOPED_TRACE(file);
        const json manifest = json::parse(ReadFile(m_places.m_strHomeDirectory + "/" + file));
        json expected = {{"name", "mosaikon.browser_host"},
                         {"description", "Mosaikon"},
                         {"path", host},
                         {"type", "stdio"}};
        // Firefox names the extension by its ID under "allowed_extensions", the Chromium family by
        // an origin with a closing slash under "allowed_origins". The braces around the single
        // string make it a JSON array, as both formats require.
        if (file.starts_with(".mozilla"))
            expected["allowed_extensions"] = {"browser-menu@mosaikon"};
        else
            expected["allowed_origins"] = {"chrome-extension://ldgeejcieehgidbdehajcdilcipbiklb/"};
        // Whole objects are compared, so a surplus key in a manifest fails as well.
        EXPECT_EQ(manifest, expected);
    }
}

TEST_F(BrowserExtensionTest, UnwritableManifestFolderIsReported) {
    WriteFile(m_folder / "plain", "not a folder");
    // A regular file stands where a folder would be needed, which fails for root too; permission
    // bits would not stop root.
    m_places.m_strConfigDirectory = m_folder / "plain/config";
    EXPECT_FALSE(Apply(true, false, false));
    // Both Chromium-family manifests belong under the blocked folder, yet the user sees one
    // message.
    EXPECT_EQ(m_desktop.Messages(),
              (std::vector<ScriptedDesktopServices::Shown>{
                  {"レジストリの登録に失敗しました。", platform::MessageIcon::Warning}}));
    // The switch was stored before the manifests were tried and is not taken back when they fail.
    EXPECT_EQ(On(), (std::vector<bool>{true, false, false}));
}

TEST_F(BrowserExtensionTest, UnwritableSettingsFileIsReportedAndStopsThere) {
    WriteFile(m_folder / "plain", "not a folder");
    platform::ProfileSettings unwritable(m_folder / "plain/Mosaikon.ini");
    EXPECT_FALSE(ApplyBrowserMenuEntries(true, true, true, unwritable, m_places, m_desktop));
    EXPECT_EQ(m_desktop.Messages(),
              (std::vector<ScriptedDesktopServices::Shown>{
                  {"レジストリの登録に失敗しました。", platform::MessageIcon::Warning}}));
    // The settings come first: when they cannot be stored, no manifest is attempted, although the
    // home folder could take them.
    EXPECT_TRUE(ManifestFiles().empty());
}

TEST(BrowserExtensionPlaces, RunningProgramUsesHomeAndXdgConfig) {
    TempFolder folder;
    // Both variables must be set before RunningProgramPlaces reads them. The two folders are
    // siblings here, which shows that the Chromium paths follow XDG_CONFIG_HOME and the Firefox
    // path follows HOME.
    const ScopedEnv home("HOME", (folder / "home").c_str());
    const ScopedEnv config("XDG_CONFIG_HOME", (folder / "config").c_str());
    const BrowserMenuPlaces places = RunningProgramPlaces();
    const std::vector<HostManifestPlace> manifests = HostManifestPlaces(places);
    ASSERT_EQ(manifests.size(), 3u);
    EXPECT_EQ(manifests[0].m_strPath,
              folder / "config/chromium/NativeMessagingHosts/mosaikon.browser_host.json");
    EXPECT_EQ(manifests[1].m_strPath,
              folder / "config/google-chrome/NativeMessagingHosts/mosaikon.browser_host.json");
    EXPECT_EQ(manifests[2].m_strPath,
              folder / "home/.mozilla/native-messaging-hosts/mosaikon.browser_host.json");
}

// ---- the extension itself ---------------------------------------------------

json ExtensionManifest() { return json::parse(ReadFile(EXTENSION_DIR + "/manifest.json")); }

// Chromium's ID for a key: the first 32 hex digits of the SHA-256 of the
// DER key, written with the letters a to p (computed by Python's hashlib).
std::string IdOfKey(const std::string& base64Key) {
    // The key goes into the shell command without quotes, so it may hold nothing but Base64
    // characters; the caller asserts that first. Each hex digit is added to 97, the code of 'a':
    // b3 becomes 97 + 11 and 97 + 3, that is "ld".
    const std::string command = "python3 -c \"import base64,hashlib,sys;"
                                "h=hashlib.sha256(base64.b64decode(sys.argv[1])).hexdigest()[:32];"
                                "print(''.join(chr(97+int(c,16)) for c in h))\" " +
                                base64Key;
    std::string out;
    // If the pipe cannot be opened, or Python prints nothing, the result is an empty string and
    // the caller's comparison shows the failure.
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[128];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        ::pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

TEST(ExtensionManifest, IsManifestV3WithTheIdsTheHostAccepts) {
    const json manifest = ExtensionManifest();
    EXPECT_EQ(manifest["manifest_version"], 3);
    const std::string key = manifest["key"].get<std::string>();
    // Has to stay ahead of IdOfKey, which hands the key to a shell.
    ASSERT_EQ(key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_EQ(IdOfKey(key), CHROMIUM_EXTENSION_ID);
    EXPECT_EQ(manifest["browser_specific_settings"]["gecko"]["id"], FIREFOX_EXTENSION_ID);
    // JSON arrays compare in order, so the manifest must list the permissions in just this
    // sequence.
    EXPECT_EQ(manifest["permissions"], (json{"contextMenus", "nativeMessaging", "alarms"}));
    // Chromium runs the service worker, Firefox the same file as a background script
    EXPECT_EQ(manifest["background"]["service_worker"], "background.js");
    EXPECT_EQ(manifest["background"]["scripts"], (json{"background.js"}));
}

TEST(ExtensionManifest, ScriptAsksOurHostAndTitlesTheEntriesAsTheTable) {
    const std::string script = ReadFile(EXTENSION_DIR + "/background.js");
    // The script is searched as text and not run, so its spacing, quotes and semicolon have to
    // stay exactly like this.
    EXPECT_NE(script.find("const HOST = \"" + std::string(HOST_NAME) + "\";"), std::string::npos);
    for (const BrowserMenuEntry& entry : BROWSER_MENU_ENTRIES) {
        // The table keeps its titles in CP932 and the script is UTF-8, hence the conversion. The
        // access key, such as "(&U)", is part of the title in both.
        const std::string line = "{ id: \"" + std::string(MessageName(entry)) + "\", title: \"" +
                                 platform::Cp932ToUtf8(entry.keyName) + "\"";
        EXPECT_NE(script.find(line), std::string::npos) << line;
    }
}

} // namespace
