// The image download over WinHTTP against the test's own server on
// 127.0.0.1 (download_server.py): the transfer itself, driven directly, and
// the command around it with a scripted desktop, the temporary folder
// pointed at a fresh one to see what the download leaves there.
#include "mainapp/win/ImageDownload.h"
#include "platform/ScriptedDesktopServices.h"
#include "platform/TextCodec.h"
#include "platform/win/WideText.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace mosaikon;
using namespace mosaikon::win;

namespace {

std::string Base() { return std::getenv("MOSAIKON_TEST_HTTP") ? std::getenv("MOSAIKON_TEST_HTTP") : ""; }
std::string SecureBase() {
    return std::getenv("MOSAIKON_TEST_HTTPS") ? std::getenv("MOSAIKON_TEST_HTTPS") : "";
}

std::string ImageBytes(const std::string& signature) {
    std::string bytes = signature;
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
    return bytes + "\r\n\n\r\x1a";
}

class DownloadTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(Base().empty()) << "run by run_with_http_server.sh";
        m_temp = m_folder / "tmp";
        m_out = m_folder / "out";
        ASSERT_TRUE(::CreateDirectoryW(platform::win::Wide(m_temp).c_str(), nullptr));
        ASSERT_TRUE(::CreateDirectoryW(platform::win::Wide(m_out).c_str(), nullptr));
        for (const wchar_t* name : {L"TMP", L"TEMP"}) {
            wchar_t value[1024];
            const DWORD length = ::GetEnvironmentVariableW(name, value, 1024);
            m_saved.emplace_back(name,
                                 length > 0 && length < 1024 ? std::wstring(value, length) : std::wstring());
        }
        ::SetEnvironmentVariableW(L"TMP", platform::win::Wide(m_temp).c_str());
        ::SetEnvironmentVariableW(L"TEMP", platform::win::Wide(m_temp).c_str());
    }
    void TearDown() override {
        for (const auto& [name, value] : m_saved)
            ::SetEnvironmentVariableW(name, value.empty() ? nullptr : value.c_str());
        SetStalledTransferLimit(STALLED_TRANSFER_MS);
        SetDownloadSizeLimit(MAX_DOWNLOAD_BYTES);
    }

    TransferResult Transfer(const std::string& address) {
        TransferControl control;
        return TransferToFile(address, m_folder / "body", control);
    }
    std::string Body() const { return ReadFile(m_folder / "body"); }
    // The command with the transfer run directly.
    DownloadOutcome Download(const std::string& address) {
        return DownloadImageWith(address, false, m_desktop,
                                 [](const std::string& url, const std::string& path) {
                                     TransferControl control;
                                     return TransferToFile(url, path, control);
                                 });
    }

    TempFolder m_folder;
    std::string m_temp, m_out;
    platform::ScriptedDesktopServices m_desktop;
    std::vector<std::pair<const wchar_t*, std::wstring>> m_saved; // TMP and TEMP as they were
};

// The whole body of a 200 answer, byte for byte, however the address is
// written and wherever a redirect on the web leads.
TEST_F(DownloadTransferTest, ImageArrivesByteExact) {
    const struct {
        std::string address;
        std::string body;
    } cases[] = {
        {Base() + "/a.png", ImageBytes("sig:/a.png")},
        {"HTTP://127.0.0.1:" + Base().substr(Base().rfind(':') + 1) + "/A.PNG", ImageBytes("sig:/A.PNG")},
        {Base() + "/a.png#part", ImageBytes("sig:/a.png")},
        {Base() + "/moved.png", ImageBytes("sig:/a.png")},
        {Base() + "/画像.jpg", ImageBytes("sig:kanji")},
        {Base() + "/%E7%94%BB%E5%83%8F.jpg", ImageBytes("sig:kanji")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const TransferResult result = Transfer(c.address);
        EXPECT_EQ(result.kind, TransferResult::Complete) << result.message;
        EXPECT_EQ(Body(), c.body);
    }
}

// Asked as the program, afresh, for the plain bytes.
TEST_F(DownloadTransferTest, RequestAsksTheServerAfresh) {
    ASSERT_EQ(Transfer(Base() + "/headers.png").kind, TransferResult::Complete);
    const std::string headers = Body();
    for (const char* expected : {"\"user-agent\": \"Mosaikon\"", "\"cache-control\": \"no-cache\"",
                                 "\"pragma\": \"no-cache\"", "\"accept-encoding\": \"identity\""})
        EXPECT_NE(headers.find(expected), std::string::npos) << expected << " in " << headers;
}

// Whatever is not the whole image ends with one message saying what it was.
TEST_F(DownloadTransferTest, RefusalsAndFailuresSayWhatTheyWere) {
    SetDownloadSizeLimit(2LL << 20);
    const struct {
        std::string address;
        TransferResult::Kind kind;
        std::string message;
    } cases[] = {
        {Base() + "/missing.png", TransferResult::Refused,
         HttpErrorMessage(Base() + "/missing.png", 404, "Not Found")},
        {Base() + "/secret.jpg", TransferResult::Refused,
         HttpErrorMessage(Base() + "/secret.jpg", 403, "Forbidden")},
        {Base() + "/part.png", TransferResult::Refused,
         HttpErrorMessage(Base() + "/part.png", 206, "Partial Content")},
        {Base() + "/loop.png", TransferResult::Refused, RedirectLoopMessage(Base() + "/loop.png")},
        {Base() + "/ftp.png", TransferResult::Refused, RefusedRedirectMessage("ftp://127.0.0.1/x.png")},
        {Base() + "/file.png", TransferResult::Refused, RefusedRedirectMessage("file:///etc/hostname")},
        {SecureBase() + "/to-plain.png", TransferResult::Failed, ""}, // untrusted before it could redirect
        {Base() + "/endless.png", TransferResult::Failed,
         TooLargeMessage(Base() + "/endless.png", 2LL << 20)},
        {Base() + "/huge.jpg", TransferResult::Failed, TooLargeMessage(Base() + "/huge.jpg", 2LL << 20)},
        {Base() + "/cut.png", TransferResult::Failed,
         TransferErrorMessage(Base() + "/cut.png", CutShortReason(70000, 200000))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const TransferResult result = Transfer(c.address);
        EXPECT_EQ(result.kind, c.kind) << result.message;
        if (!c.message.empty()) {
            EXPECT_EQ(result.message, c.message);
        }
    }
    // exactly the limit is still an image
    EXPECT_EQ(Transfer(Base() + "/exact.gif").kind, TransferResult::Complete);
    SetDownloadSizeLimit(MAX_DOWNLOAD_BYTES);
    EXPECT_EQ(Transfer(Base() + "/huge.jpg").message,
              TooLargeMessage(Base() + "/huge.jpg", MAX_DOWNLOAD_BYTES));
}

// The stall limit holds after a redirect too, and names the address that went silent.
TEST_F(DownloadTransferTest, SilenceAfterARedirectEndsTheTransfer) {
    SetStalledTransferLimit(300);
    const TransferResult result = Transfer(Base() + "/moved-silent.png");
    EXPECT_EQ(result.kind, TransferResult::Failed);
    EXPECT_EQ(result.message,
              TransferErrorMessage(Base() + "/silent.png", "サーバーから 0.3 秒間応答がありません"));
}

// Failures of the network name the address and give the system's reason.
TEST_F(DownloadTransferTest, NetworkFailuresNameAddressAndReason) {
    const std::string tlsToPlain = "https" + Base().substr(4) + "/a.png";
    const std::string refused = "http://127.0.0.1:9/refused.png"; // the discard port, closed here
    for (const std::string& address : {refused, tlsToPlain}) {
        SCOPED_TRACE(address);
        const TransferResult result = Transfer(address);
        EXPECT_EQ(result.kind, TransferResult::Failed);
        const std::string start = TransferErrorMessage(address, "");
        EXPECT_EQ(result.message.substr(0, start.size()), start);
        EXPECT_GT(result.message.size(), start.size()) << "the reason is not named";
    }
}

// A certificate nobody trusts ends the transfer with one message; it is never
// ignored. Windows names the certificate's fault; Wine fails the TLS channel
// before it (a transfer error with its reason).
TEST_F(DownloadTransferTest, UntrustedCertificateIsNeverIgnored) {
    const std::string address = SecureBase() + "/a.png";
    const TransferResult result = Transfer(address);
    EXPECT_EQ(result.kind, TransferResult::Failed);
    const std::string certificate = CertificateErrorMessage(""), transfer = TransferErrorMessage(address, "");
    const bool named = result.message.rfind(certificate, 0) == 0 || result.message.rfind(transfer, 0) == 0;
    EXPECT_TRUE(named) << result.message;
    EXPECT_GT(result.message.size(), std::min(certificate.size(), transfer.size()))
        << "the fault is not named";
}

// Cancel from another thread stops a transfer blocked on a silent server.
TEST_F(DownloadTransferTest, CancelStopsATransferMidway) {
    // (Wine's WinHTTP does not end a blocked read when its request is
    // closed: there the read ends at the stall limit, and still as cancelled.)
    SetStalledTransferLimit(3000);
    TransferControl control;
    std::thread canceller([&] {
        for (int i = 0; i < 600 && control.received < 5000; ++i) ::Sleep(20);
        control.Cancel();
    });
    const TransferResult result = TransferToFile(Base() + "/slow.jpg", m_folder / "body", control);
    canceller.join();
    EXPECT_EQ(control.received, 5000);
    EXPECT_EQ(control.announced, 100000);
    EXPECT_EQ(result.kind, TransferResult::Cancelled);
    EXPECT_TRUE(result.message.empty());
}

// The command: the image saved where the user says, under the dialog's
// choices for its ending; nothing left in the temporary folder, whatever the end.
TEST_F(DownloadTransferTest, CommandSavesOrReportsAndLeavesNoTemporaryFile) {
    const std::string target = m_out + "/saved.png";
    WriteFile(target, "an older file, longer than nothing");
    m_desktop.QueueSaveFileName(target);
    EXPECT_EQ(Download(Base() + "/moved.png"), DownloadOutcome::Saved);
    EXPECT_EQ(ReadFile(target), ImageBytes("sig:/a.png"));
    ASSERT_EQ(m_desktop.Events().size(), 1u);
    const auto& dialog = m_desktop.Events()[0];
    EXPECT_EQ(dialog.kind, platform::ScriptedDesktopServices::EventKind::SaveDialog);
    ASSERT_EQ(dialog.filters.size(), 1u);
    EXPECT_EQ(dialog.filters[0].description, "PNG (*.png)");
    EXPECT_EQ(dialog.filters[0].pattern, "*.png");
    EXPECT_EQ(dialog.defaultSuffix, "png");
    EXPECT_EQ(dialog.suggestedName, "moved.png");
    EXPECT_EQ(m_desktop.WrittenFiles(), std::vector<std::string>{target});
    EXPECT_TRUE(EntriesOf(m_temp).empty());

    m_desktop.ClearRecord();
    EXPECT_EQ(Download(Base() + "/missing.png"), DownloadOutcome::HttpError);
    EXPECT_EQ(m_desktop.Messages(), (std::vector<platform::ScriptedDesktopServices::Shown>{
                                        {HttpErrorMessage(Base() + "/missing.png", 404, "Not Found"),
                                         platform::MessageIcon::Warning}}));
    EXPECT_EQ(m_desktop.Events().size(), 1u);
    EXPECT_TRUE(EntriesOf(m_temp).empty());

    m_desktop.ClearRecord();
    m_desktop.QueueSaveCancel();
    EXPECT_EQ(Download(Base() + "/a.png"), DownloadOutcome::NotSaved);
    EXPECT_TRUE(m_desktop.Messages().empty());
    EXPECT_TRUE(EntriesOf(m_temp).empty());

    // the address of a row kept as UTF-8, and a copy that fails: said where and why
    m_desktop.ClearRecord();
    const std::string gone = m_out + "/gone/e.png";
    m_desktop.QueueSaveFileName(gone);
    EXPECT_EQ(DownloadImageWith(Base() + "/a.png", true, m_desktop,
                                [](const std::string& url, const std::string& path) {
                                    TransferControl control;
                                    return TransferToFile(url, path, control);
                                }),
              DownloadOutcome::SaveFailed);
    ASSERT_EQ(m_desktop.Messages().size(), 1u);
    EXPECT_EQ(m_desktop.Messages()[0].text.rfind("ファイルオープンエラー\n", 0), 0u)
        << m_desktop.Messages()[0].text;
    EXPECT_TRUE(EntriesOf(m_temp).empty());

    // a temporary file that is there while the transfer runs, and only then
    m_desktop.ClearRecord();
    std::vector<std::string> during;
    DownloadImageWith(Base() + "/a.png", false, m_desktop, [&](const std::string&, const std::string&) {
        during = EntriesOf(m_temp);
        return TransferResult{TransferResult::Cancelled, {}};
    });
    ASSERT_EQ(during.size(), 1u);
    EXPECT_EQ(during[0].rfind("mkn", 0), 0u) << during[0];
    EXPECT_TRUE(EntriesOf(m_temp).empty());
    EXPECT_TRUE(m_desktop.Events().empty());
}

// The command as the menu runs it: the transfer on its worker thread while
// the progress dialog (when the session has a display) runs, and ends of
// itself once the transfer is done.
TEST_F(DownloadTransferTest, CommandRunsTheTransferOnItsWorkerThread) {
    const std::string target = m_out + "/worker.png";
    m_desktop.QueueSaveFileName(target);
    EXPECT_EQ(DownloadImage(nullptr, Base() + "/a.png", false, m_desktop), DownloadOutcome::Saved);
    EXPECT_EQ(ReadFile(target), ImageBytes("sig:/a.png"));
    EXPECT_TRUE(m_desktop.Messages().empty());
    EXPECT_TRUE(EntriesOf(m_temp).empty());
}

} // namespace
