/*
 * Checks the scripted implementation of the desktop services: a test queues replies, makes
 * requests through the service methods, and then reads back what was recorded. Replies come from
 * the queue for their kind in the order they were added, and a request adds an event whether or
 * not a reply was waiting. The first test uses up the queues it fills; the second asks with
 * nothing queued, then checks what ClearRecord keeps.
 */
#include "platform/ScriptedDesktopServices.h"
#include "tests/support/DesktopPrinters.h"

#include <gtest/gtest.h>

using namespace platform;
using Kind = ScriptedDesktopServices::EventKind;

namespace {

TEST(ScriptedDesktopServices, AnswersFromItsQueuesAndRecordsInOrder) {
    ScriptedDesktopServices desktop;
    desktop.QueueSaveFileName("/out/a.bmp");
    desktop.QueueSaveCancel();
    desktop.QueueOpenFileName("/in/list.txt");
    desktop.QueueFolder("/out");
    desktop.QueueFolderCancel();
    desktop.QueueAnswer(true);
    desktop.QueueAnswer(false);

    // Requests go through the base interface, while queueing and inspection need the derived type.
    DesktopServices& services = desktop;
    const std::vector<FileFilter> bmp{{"モノクロ ビットマップ (*.bmp)", "*.bmp"}};
    EXPECT_EQ(services.GetSaveFileName(bmp, "bmp"), "/out/a.bmp");
    EXPECT_EQ(services.GetSaveFileName(bmp, "bmp"), std::nullopt);
    EXPECT_EQ(services.GetOpenFileName({}, ""), "/in/list.txt");
    EXPECT_EQ(services.BrowseForFolder("フォルダ"), "/out");
    EXPECT_EQ(services.BrowseForFolder("フォルダ"), std::nullopt);
    EXPECT_TRUE(services.AskYesNo("続けますか?"));
    EXPECT_FALSE(services.AskYesNo("上書きしますか?", MessageIcon::Warning));
    services.ShowMessage("保存できませんでした。", MessageIcon::Error);
    services.ShowMessage("完了");
    EXPECT_TRUE(services.ShellOpen("http://example.jp/"));
    EXPECT_TRUE(services.OpenInTextEditor("/out/mosaikon.log"));
    EXPECT_TRUE(services.LaunchProgram("/bin/Mosaigen", {"-x", "y z"}));

    EXPECT_EQ(desktop.UnscriptedRequests(), 0);
    // Seven replies were queued and seven dialog or question calls took them, so nothing may be
    // left over.
    EXPECT_EQ(desktop.PendingAnswers(), 0u);

    // A cancelled dialog is an event too, hence two SaveDialog and two FolderDialog entries.
    const std::vector<Kind> order{Kind::SaveDialog,   Kind::SaveDialog, Kind::OpenDialog, Kind::FolderDialog,
                                  Kind::FolderDialog, Kind::Question,   Kind::Question,   Kind::Message,
                                  Kind::Message,      Kind::ShellOpen,  Kind::TextEditor, Kind::Launch};
    std::vector<Kind> kinds;
    for (const auto& event : desktop.Events()) kinds.push_back(event.kind);
    EXPECT_EQ(kinds, order);
    EXPECT_EQ(desktop.Events()[0].filters.size(), 1u);
    EXPECT_EQ(desktop.Events()[0].filters[0].pattern, "*.bmp");
    EXPECT_EQ(desktop.Events()[0].defaultSuffix, "bmp");
    EXPECT_EQ(desktop.Events()[3].text, "フォルダ");

    using Shown = ScriptedDesktopServices::Shown;
    EXPECT_EQ(desktop.Messages(), (std::vector<Shown>{{"保存できませんでした。", MessageIcon::Error},
                                                      {"完了", MessageIcon::None}}));
    // The first question gave no icon and is recorded with Information, whereas a message without
    // one is recorded with None.
    EXPECT_EQ(desktop.Questions(), (std::vector<Shown>{{"続けますか?", MessageIcon::Information},
                                                       {"上書きしますか?", MessageIcon::Warning}}));
    EXPECT_EQ(desktop.ShellOpened(), std::vector<std::string>{"http://example.jp/"});
    EXPECT_EQ(desktop.EditorOpened(), std::vector<std::string>{"/out/mosaikon.log"});
    EXPECT_EQ(desktop.Launches(),
              (std::vector<ScriptedDesktopServices::Launched>{{"/bin/Mosaigen", {"-x", "y z"}}}));
}

TEST(ScriptedDesktopServices, UnscriptedRequestsCancelAndAreCounted) {
    ScriptedDesktopServices desktop;
    desktop.SetActionResult(false);
    EXPECT_EQ(desktop.GetSaveFileName({}, "bmp"), std::nullopt);
    EXPECT_EQ(desktop.GetOpenFileName({}, ""), std::nullopt);
    EXPECT_EQ(desktop.BrowseForFolder("t"), std::nullopt);
    EXPECT_FALSE(desktop.AskYesNo("q"));
    EXPECT_FALSE(desktop.ShellOpen("x"));
    // Five requests were made but four count: ShellOpen takes its result from SetActionResult, not
    // from a queue.
    EXPECT_EQ(desktop.UnscriptedRequests(), 4);
    for (const auto& event : desktop.Events()) EXPECT_FALSE(event.answered);

    desktop.QueueOpenFileName("/left/over");
    EXPECT_EQ(desktop.PendingAnswers(), 1u);
    // Clears the events and the counter but not the queues, so the file name queued above still
    // answers the request below.
    desktop.ClearRecord();
    EXPECT_TRUE(desktop.Events().empty());
    EXPECT_EQ(desktop.UnscriptedRequests(), 0);
    EXPECT_EQ(desktop.GetOpenFileName({}, ""), "/left/over");
}

} // namespace
