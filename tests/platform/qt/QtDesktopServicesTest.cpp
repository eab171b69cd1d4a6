// The Qt desktop services that can run headless: program launch, opening
// documents and addresses (through a URL handler), the clipboard, and what
// message boxes show. The dialogs' flows are tested through the scripted double.
#include "platform/qt/QtDesktopServices.h"
#include "platform/Settings.h"
#include "platform/qt/Clipboard.h"
#include "platform/qt/NameOnlyIconProvider.h"
#include "platform/qt/QtTranslations.h"
#include "tests/support/DesktopPrinters.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using platform::FileFilter;
using platform::MessageIcon;
using platform::QtDesktopServices;

namespace {

TEST(QtDesktopServices, LaunchProgramPassesArgumentsWithoutAShell) {
    TempFolder folder;
    WriteFile(folder / "source", "content");
    const std::string target = folder / "a b;$(touch x)*'\"";
    QtDesktopServices services;
    EXPECT_TRUE(services.LaunchProgram("/bin/cp", {folder / "source", target}));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return std::filesystem::exists(target) && ReadFile(target) == "content"; }, 10000));
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"a b;$(touch x)*'\"", "source"}));
}

TEST(QtDesktopServices, LaunchProgramReportsWhatCouldNotStart) {
    TempFolder folder;
    WriteFile(folder / "not-executable", "#!/bin/sh\n");
    QtDesktopServices services;
    const struct {
        std::string program;
        bool started;
    } cases[] = {
        {"/bin/true", true},
        {folder / "missing-program", false},
        {folder / "not-executable", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(services.LaunchProgram(c.program, {}), c.started);
    }
}

// Records what the desktop was asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

TEST(QtDesktopServices, ShellOpenTellsAddressesFromPaths) {
    UrlRecorder recorder;
    for (const char* scheme : {"file", "https", "http", "mailto"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
    const QString cwd = QDir::currentPath();
    const struct {
        std::string given;
        QUrl opened;
    } cases[] = {
        {"https://example.com/a?b=c#d", QUrl(QStringLiteral("https://example.com/a?b=c#d"))},
        {"http://www.example.jp/", QUrl(QStringLiteral("http://www.example.jp/"))},
        {"mailto:someone@example.com", QUrl(QStringLiteral("mailto:someone@example.com"))},
        {"/tmp/mkn1234.tmp", QUrl::fromLocalFile(QStringLiteral("/tmp/mkn1234.tmp"))},
        {"/tmp/名前 付き.bmp", QUrl::fromLocalFile(QStringLiteral("/tmp/名前 付き.bmp"))},
        {"relative/file.bmp", QUrl::fromLocalFile(cwd + QStringLiteral("/relative/file.bmp"))},
        {"C:file.bmp", QUrl::fromLocalFile(cwd + QStringLiteral("/C:file.bmp"))},
    };
    QtDesktopServices services;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        recorder.urls.clear();
        EXPECT_TRUE(services.ShellOpen(c.given));
        EXPECT_EQ(recorder.urls, QList<QUrl>{c.opened});
    }
    recorder.urls.clear();
    EXPECT_FALSE(services.ShellOpen(""));
    EXPECT_TRUE(services.OpenInTextEditor("mosaikon.log"));
    EXPECT_EQ(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(cwd + QStringLiteral("/mosaikon.log"))});
    for (const char* scheme : {"file", "https", "http", "mailto"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

TEST(QtDesktopServices, NameFiltersCarryTheirPatterns) {
    const struct {
        FileFilter filter;
        const char* expected;
    } cases[] = {
        {{"モノクロ ビットマップ (*.bmp)", "*.bmp"}, "モノクロ ビットマップ (*.bmp)"},
        {{"テキスト ファイル", "*.txt"}, "テキスト ファイル (*.txt)"},
        {{"画像", "*.bmp;*.dib"}, "画像 (*.bmp *.dib)"},
        {{"すべてのファイル (*.*)", "*.*"}, "すべてのファイル (*.*)"},
    };
    for (const auto& c : cases) EXPECT_EQ(QtDesktopServices::NameFilter(c.filter).toStdString(), c.expected);
}

TEST(Clipboard, TextComesAsCp932) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("テスト\r\nabc"));
    ASSERT_TRUE(platform::ClipboardHasText());
    EXPECT_EQ(platform::ClipboardText(), std::optional<std::string>("\x83\x65\x83\x58\x83\x67\r\nabc"));
    // Not representable in CP932: kept as UTF-8.
    clipboard->setText(QStringLiteral("😀"));
    EXPECT_EQ(platform::ClipboardText(), std::optional<std::string>("\xF0\x9F\x98\x80"));

    clipboard->clear();
    EXPECT_FALSE(platform::ClipboardHasText());
    EXPECT_EQ(platform::ClipboardText(), std::nullopt);
}

// Answers the next message box with button and records what it showed.
struct BoxSeen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool modal = false;
    QList<QMessageBox::StandardButton> buttons;
};

void AnswerNextBox(QMessageBox::StandardButton button, BoxSeen* seen) {
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            AnswerNextBox(button, seen);
            return;
        }
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        seen->modal = box->isModal();
        for (QAbstractButton* b : box->buttons()) seen->buttons << box->standardButton(b);
        box->button(button)->click();
    });
}

TEST(QtDesktopServices, MessageBoxesShowTextIconAndCaption) {
    QtDesktopServices services;
    const QString savedName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Mosaikon"));
    const struct {
        MessageIcon icon;
        QMessageBox::Icon shown;
    } icons[] = {
        {MessageIcon::None, QMessageBox::NoIcon},
        {MessageIcon::Information, QMessageBox::Information},
        {MessageIcon::Warning, QMessageBox::Warning},
        {MessageIcon::Error, QMessageBox::Critical},
    };
    for (const auto& c : icons) {
        SCOPED_TRACE(testing::PrintToString(c.icon));
        BoxSeen seen;
        AnswerNextBox(QMessageBox::Ok, &seen);
        services.ShowMessage("ファイルを保存できません。<b>", c.icon);
        EXPECT_EQ(seen.title, QStringLiteral("Mosaikon"));
        EXPECT_EQ(seen.text, QStringLiteral("ファイルを保存できません。<b>"));
        EXPECT_EQ(seen.icon, c.shown);
        EXPECT_TRUE(seen.modal);
        EXPECT_EQ(seen.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    }

    services.SetCaption(QStringLiteral("Mosaigen"));
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "answered Yes" : "answered No");
        BoxSeen seen;
        AnswerNextBox(yes ? QMessageBox::Yes : QMessageBox::No, &seen);
        EXPECT_EQ(services.AskYesNo("上書きしますか?"), yes);
        EXPECT_EQ(seen.title, QStringLiteral("Mosaigen"));
        EXPECT_EQ(seen.icon, QMessageBox::Information);
        EXPECT_EQ(seen.buttons.size(), 2);
        EXPECT_TRUE(seen.buttons.contains(QMessageBox::Yes));
        EXPECT_TRUE(seen.buttons.contains(QMessageBox::No));
    }
    QCoreApplication::setApplicationName(savedName);
}

// Dialogs open in the folder last used for their kind of file, else in the
// user's pictures (bitmaps) or documents (text) folder, never the program's.
TEST(QtDesktopServices, DialogsOpenWhereThatKindOfFileWasLastTaken) {
    TempFolder home;
    std::filesystem::create_directories(home / "Pictures");
    std::filesystem::create_directories(home / "Documents");
    std::filesystem::create_directories(home / "chosen");
    std::filesystem::create_directories(home / "config");
    const QByteArray savedHome = qgetenv("HOME"), savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QByteArray::fromStdString(home.Path()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home / "config")); // no user-dirs.dirs
    platform::ProfileSettings settings(home / "Mosaikon.ini");
    QtDesktopServices services;
    services.RememberFoldersIn(settings);

    // Opens a dialog, notes its folder and takes name there (or cancels).
    const auto open = [&](bool save, const char* pattern, const std::string& take) {
        QString shown;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            shown = dialog->directory().absolutePath();
            if (take.empty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(QString::fromStdString(take));
            static_cast<QDialog*>(dialog)->accept();
        });
        const std::vector<platform::FileFilter> filters{{"files", pattern}};
        if (save) {
            const std::optional<std::string> path = services.GetSaveFileName(filters, "");
            if (path) services.FileWritten(*path); // the caller wrote it
        } else {
            services.GetOpenFileName(filters, "");
        }
        return shown.toStdString();
    };
    WriteFile(home / "chosen/lines.txt", "a\n");
    EXPECT_EQ(open(true, "*.bmp", ""), home / "Pictures");
    EXPECT_EQ(open(false, "*.txt", home / "chosen/lines.txt"), home / "Documents");
    EXPECT_EQ(open(false, "*.txt", ""), home / "chosen"); // remembered
    EXPECT_EQ(open(true, "*.bmp", home / "chosen/qr.bmp"), home / "Pictures");
    EXPECT_EQ(open(true, "*.bmp", ""), home / "chosen");
    EXPECT_EQ(open(true, "*.png", ""), home / "Pictures"); // images have a key of their own
    EXPECT_EQ(settings.GetProfileString("Folders", "Bitmap"), home / "chosen");
    EXPECT_EQ(settings.GetProfileString("Folders", "Text"), home / "chosen");
    // a remembered folder that has gone falls back to the default
    std::filesystem::remove_all(home / "chosen");
    EXPECT_EQ(open(true, "*.bmp", ""), home / "Pictures");

    qputenv("HOME", savedHome);
    if (savedConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);
}

// A save dialog's folder is remembered only once the file it gave has been
// written, and never a folder of the kernel's file systems: a failed save into
// /proc must not send the next dialog there.
TEST(QtDesktopServices, OnlyAFolderWrittenIntoIsRemembered) {
    TempFolder home;
    std::filesystem::create_directories(home / "config");
    const QByteArray savedHome = qgetenv("HOME"), savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QByteArray::fromStdString(home.Path()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home / "config"));
    std::filesystem::create_directories(home / "good");
    std::filesystem::create_directories(home / "failed");
    platform::ProfileSettings settings(home / "Mosaikon.ini");
    QtDesktopServices services;
    services.RememberFoldersIn(settings);

    // Takes name in a save dialog; reports it written when asked to.
    const auto save = [&](const std::string& name, bool written) {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            dialog->selectFile(QString::fromStdString(name));
            static_cast<QDialog*>(dialog)->accept();
        });
        const std::optional<std::string> path = services.GetSaveFileName({{"bitmaps", "*.bmp"}}, "bmp");
        ASSERT_EQ(path, name);
        if (written) services.FileWritten(*path);
    };
    const auto remembered = [&] { return settings.GetProfileString("Folders", "Bitmap"); };
    save(home / "good/a.bmp", true);
    EXPECT_EQ(remembered(), home / "good");
    save(home / "failed/b.bmp", false);
    EXPECT_EQ(remembered(), home / "good");
    services.FileWritten(home / "failed/other.bmp"); // not what the dialog gave
    EXPECT_EQ(remembered(), home / "good");
    save("/proc/test.bmp", true);
    EXPECT_EQ(remembered(), home / "good");
    EXPECT_EQ(services.Folders().StartFolder(platform::DialogFolderKind::Bitmap).toStdString(),
              home / "good");
    // a /proc left in the file by an older version is not used either
    settings.WriteProfileString("Folders", "Bitmap", "/proc");
    EXPECT_NE(services.Folders().StartFolder(platform::DialogFolderKind::Bitmap), QStringLiteral("/proc"));

    qputenv("HOME", savedHome);
    if (savedConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);
}

// The file dialogs list a folder without reading what is in its files: /proc
// (whose kmsg blocks a reader for good) is listed and the dialog closes; a
// file's type comes from its name, not its content; the icons and types of a
// FIFO without a writer and of a device that never ends are told without
// opening them.
TEST(QtDesktopServices, FileDialogsNeverReadTheFilesTheyList) {
    TempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    const bool device = ::mknod((folder / "zero").c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0;
    // PNG bytes under a name that does not tell
    WriteFile(folder / "picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    const QString pngComment = QMimeDatabase().mimeTypeForName(QStringLiteral("image/png")).comment();

    // A guard: a dialog that blocks in read() would otherwise stop the run.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!done.wait_for(lock, std::chrono::minutes(2), [&] { return finished; })) {
            std::fprintf(stderr, "a file dialog blocked while listing a folder\n");
            std::_Exit(1);
        }
    });

    // The type column of each listed file, once the list has them all.
    const auto listed = [](QFileDialog* dialog, const QString& path, const QStringList& names) {
        auto* model = dialog->findChild<QFileSystemModel*>();
        QMap<QString, QString> types;
        if (!model) return types;
        (void)QTest::qWaitFor(
            [&] {
                const QModelIndex parent = model->index(path);
                types.clear();
                for (int row = 0; row < model->rowCount(parent); ++row) {
                    const QModelIndex name = model->index(row, 0, parent);
                    const QString type = model->data(model->index(row, 2, parent)).toString();
                    if (names.contains(name.data().toString()) && !type.isEmpty())
                        types[name.data().toString()] = type;
                }
                return types.size() == names.size();
            },
            20000);
        return types;
    };
    const struct {
        QString folder;
        QStringList names;
    } cases[] = {
        {QString::fromStdString(folder.Path()), QStringList{"picture"}}, // FIFOs and devices are not listed
        {QStringLiteral("/proc"),
         QFileInfo(QStringLiteral("/proc/kmsg")).exists() ? QStringList{"kmsg"} : QStringList{"self"}},
    };
    QtDesktopServices services;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        QMap<QString, QString> types;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            dialog->setDirectory(c.folder); // as the user goes there
            dialog->setViewMode(QFileDialog::Detail);
            types = listed(dialog, c.folder, c.names);
            dialog->reject();
        });
        EXPECT_EQ(services.GetOpenFileName({{"all files", "*"}}, ""), std::nullopt);
        EXPECT_EQ(types.keys(), [&] {
            QStringList sorted = c.names;
            sorted.sort();
            return sorted;
        }()) << QStringList(types.values()).join(u'|').toStdString();
        if (types.contains(QStringLiteral("picture"))) {
            EXPECT_NE(types[QStringLiteral("picture")], pngComment);
        }
    }
    // what the lists ask of each file, asked of those the lists leave out too
    const platform::NameOnlyIconProvider provider;
    for (const std::string& path : {folder / "pipe", folder / "zero", std::string("/proc/kmsg")}) {
        const QFileInfo info(QString::fromStdString(path));
        if (!info.exists()) continue;
        SCOPED_TRACE(path);
        EXPECT_FALSE(provider.type(info).isEmpty());
        (void)provider.icon(info);
    }
    EXPECT_TRUE(device || ::geteuid() != 0) << "root could not make a device node";
    {
        std::lock_guard lock(mutex);
        finished = true;
    }
    done.notify_one();
    watchdog.join();
}

// The save dialog and its replace question as a Japanese desktop shows them.
TEST(QtTranslations, FileDialogAndReplaceQuestionSpeakJapanese) {
    QTranslator* translator =
        platform::InstallQtTranslations(*qApp, QLocale(QLocale::Japanese, QLocale::Japan));
    ASSERT_NE(translator, nullptr) << "Qt's Japanese catalogue (qt6-translations-l10n) is not installed";
    TempFolder folder;
    WriteFile(folder / "existing.bmp", "BM");

    QStringList dialogButtons;
    QString question;
    QStringList questionButtons;
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        for (QAbstractButton* b : dialog->findChildren<QDialogButtonBox*>().value(0)->buttons())
            dialogButtons << b->text();
        // answer the replace question once it is up, then leave the dialog
        auto* poll = new QTimer(dialog);
        QObject::connect(poll, &QTimer::timeout, [&, dialog, poll] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            poll->stop();
            question = box->text();
            for (QAbstractButton* b : box->buttons()) questionButtons << b->text();
            box->button(QMessageBox::No)->click();
            answered = true;
            QTimer::singleShot(0, dialog, &QFileDialog::reject);
        });
        poll->start(10);
        dialog->selectFile(QString::fromStdString(folder / "existing.bmp"));
        static_cast<QDialog*>(dialog)->accept(); // asks the replace question
    });
    QtDesktopServices services;
    EXPECT_EQ(services.GetSaveFileName({{"モノクロ ビットマップ (*.bmp)", "*.bmp"}}, "bmp"), std::nullopt);
    QCoreApplication::removeTranslator(translator);
    delete translator;

    EXPECT_TRUE(dialogButtons.contains(QStringLiteral("保存(&S)"))) << dialogButtons.join(u'|').toStdString();
    EXPECT_TRUE(dialogButtons.contains(QStringLiteral("キャンセル")))
        << dialogButtons.join(u'|').toStdString();
    ASSERT_TRUE(answered) << "no replace question was asked";
    EXPECT_TRUE(question.contains(QStringLiteral("は既に存在します。"))) << question.toStdString();
    EXPECT_TRUE(questionButtons.contains(QStringLiteral("はい(&Y)")))
        << questionButtons.join(u'|').toStdString();
    EXPECT_TRUE(questionButtons.contains(QStringLiteral("いいえ(&N)")))
        << questionButtons.join(u'|').toStdString();
}

} // namespace

#include "QtDesktopServicesTest.moc"

namespace {

// A program for a file is one whose desktop entry (or a mimeapps.list
// association) takes its type or a parent type, with xdg-open to start it.
TEST(QtDesktopServices, HasProgramForFollowsTheDesktopEntries) {
    // The type database is the system's, found before the data folders move.
    ASSERT_EQ(QMimeDatabase().mimeTypeForFile(QStringLiteral("a.log")).parentMimeTypes().isEmpty(), false);
    TempFolder home;
    const std::string apps = home / "data/applications";
    std::filesystem::create_directories(apps);
    std::filesystem::create_directories(home / "bin");
    std::filesystem::create_directories(home / "config");
    WriteFile(home / "bin/xdg-open", "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(home / "bin/xdg-open", std::filesystem::perms::owner_all);
    ScopedEnv data("XDG_DATA_HOME", (home / "data").c_str());
    ScopedEnv dirs("XDG_DATA_DIRS", (home / "none").c_str());
    ScopedEnv config("XDG_CONFIG_HOME", (home / "config").c_str());
    ScopedEnv configDirs("XDG_CONFIG_DIRS", (home / "none").c_str());
    ScopedEnv path("PATH", (home / "bin").c_str());
    QtDesktopServices services;
    const std::string bmp = home / "symbol.bmp", log = home / "mosaikon.log";

    EXPECT_FALSE(services.HasProgramFor(bmp));
    EXPECT_FALSE(services.HasProgramFor(log));
    // an editor of plain text takes the log (text/x-log derives from text/plain)
    WriteFile(apps + "/editor.desktop",
              "[Desktop Entry]\nType=Application\nExec=editor %f\nMimeType=text/plain;\n");
    EXPECT_TRUE(services.HasProgramFor(log));
    EXPECT_FALSE(services.HasProgramFor(bmp));
    // a viewer associated by mimeapps.list only
    WriteFile(apps + "/viewer.desktop", "[Desktop Entry]\nType=Application\nExec=viewer %f\n");
    EXPECT_FALSE(services.HasProgramFor(bmp));
    WriteFile(home / "config/mimeapps.list", "[Added Associations]\nimage/bmp=viewer.desktop;\n");
    EXPECT_TRUE(services.HasProgramFor(bmp));
    // a hidden entry is no program
    WriteFile(home / "config/mimeapps.list", "");
    WriteFile(apps + "/viewer.desktop",
              "[Desktop Entry]\nType=Application\nMimeType=image/bmp;\nHidden=true\n");
    EXPECT_FALSE(services.HasProgramFor(bmp));
    // nothing starts anything without xdg-open
    std::filesystem::remove(home / "bin/xdg-open");
    EXPECT_FALSE(services.HasProgramFor(log));
}

} // namespace
