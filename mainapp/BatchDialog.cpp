#include "mainapp/BatchDialog.h"
#include "app/MosaikonTexts.h"

#include "app/AppTexts.h"
#include "app/BatchEngine.h"
#include "image/PdfLabelSheet.h"
#include "mainapp/AccessKeys.h"
#include "mainapp/LabelSheetOptions.h"
#include "mainapp/LogViewer.h"
#include "mainapp/MainFrame.h"
#include "mainapp/PrintTexts.h"
#include "platform/DesktopServices.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/SettingsSchema.h"
#include "platform/StopSignals.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace mosaikon {

namespace {

// Keeps the window painted, and its キャンセル button answering, this often
// while a run goes; every other control is disabled meanwhile.
constexpr qint64 PAINT_INTERVAL_MS = 50;

// The engine reports on the thread that runs it, which is ours.
class DialogFeedback final : public app::BatchFeedback {
public:
    explicit DialogFeedback(CBatchDialog& dialog) : m_dialog(dialog) {}
    void SetCaption(const std::string& caption) override {
        m_dialog.OnCaption(QString::fromStdString(caption));
    }
    void Progress(uint64_t linesDone, uint64_t linesInFile) override {
        m_dialog.OnProgress(linesDone, linesInFile);
    }
    void Spooling(uint64_t bytesRead) override { m_dialog.OnSpooling(bytesRead); }

private:
    CBatchDialog& m_dialog;
};

// Swallows close requests for the main window while a run goes: the run
// reads the frame's state until its last step.
class CloseBlocker final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

CBatchDialog::CBatchDialog(CMainFrame& frame, app::CSymbolState& frameState,
                           platform::DesktopServices& desktop, platform::ProfileSettings& settings)
    : QDialog(&frame), m_frame(frame), m_frameState(frameState), m_desktop(desktop), m_settings(settings) {
    setWindowTitle(QString::fromUtf8(BATCH_CAPTION));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QString::fromUtf8(BATCH_INTRO), group), 0, 0, 1, 3);
    grid->addWidget(new QLabel(QString::fromUtf8(BATCH_OUTPUT_NOTE), group), 1, 0, 1, 3);

    m_pTextFile = new QLineEdit(group);
    m_pTextFile->setProperty("controlId", IDC_TEXT_FILE);
    auto* textLabel = new QLabel(WithAccessKey(BATCH_TEXT_FILE, 'I'), group);
    textLabel->setBuddy(m_pTextFile);
    m_pFileButton = new QPushButton(WithAccessKey(BATCH_FILE_BUTTON, 'F'), group);
    m_pFileButton->setProperty("controlId", IDC_FILE_BUTTON);
    m_pFileButton->setAutoDefault(false);
    grid->addWidget(textLabel, 2, 0);
    grid->addWidget(m_pTextFile, 2, 1);
    grid->addWidget(m_pFileButton, 2, 2);

    m_pFolder = new QLineEdit(group);
    m_pFolder->setProperty("controlId", IDC_FOLDER);
    auto* folderLabel = new QLabel(WithAccessKey(BATCH_FOLDER, 'O'), group);
    folderLabel->setBuddy(m_pFolder);
    m_pFolderButton = new QPushButton(WithAccessKey(BATCH_FOLDER_BUTTON, 'D'), group);
    m_pFolderButton->setProperty("controlId", IDC_FOLDER_BUTTON);
    m_pFolderButton->setAutoDefault(false);
    grid->addWidget(folderLabel, 3, 0);
    grid->addWidget(m_pFolder, 3, 1);
    grid->addWidget(m_pFolderButton, 3, 2);

    // the label shows backslash, r, backslash, n as four characters; the
    // keys the texts lack are added where no other control of the dialog
    // (the label sheet's options included) uses them
    m_pReplaceNewline = new QCheckBox(WithAccessKey(BATCH_REPLACE_NEWLINE, 'N'), group);
    m_pReplaceNewline->setProperty("controlId", IDC_REPLACE_NEWLINE);
    m_pReplaceNewline->setChecked(m_bReplaceNewline);
    grid->addWidget(m_pReplaceNewline, 4, 0, 1, 3);

    m_pSheet = new CLabelSheetOptions(group);
    grid->addWidget(m_pSheet, 5, 0, 1, 3);

    m_pOk = new QPushButton(QStringLiteral("OK"), this);
    m_pOk->setProperty("controlId", 1);
    m_pOk->setDefault(true);
    m_pCancel = new QPushButton(QString::fromUtf8(BUTTON_CANCEL_NARROW), this);
    m_pCancel->setProperty("controlId", 2);
    m_pCancel->setAutoDefault(false);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_pOk);
    buttons->addWidget(m_pCancel);
    buttons->addStretch(1);

    // lines done of lines in the file, shown while a run goes
    m_pProgress = new QProgressBar(this);
    m_pProgress->setTextVisible(true);
    m_pProgress->hide();

    m_pStop = new QPushButton(QString::fromUtf8(BUTTON_CANCEL), this);
    m_pStop->setAutoDefault(false);
    m_pStop->hide();
    connect(m_pStop, &QPushButton::clicked, this, [this] {
        m_stopRequested = true;
        m_pStop->setEnabled(false);
    });

    auto* top = new QHBoxLayout;
    top->addWidget(group, 1);
    top->addLayout(buttons);
    auto* running = new QHBoxLayout;
    running->addWidget(m_pProgress, 1);
    running->addWidget(m_pStop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(running);

    // 211 x 147 dialog units at the usual base units of 6 x 12 pixels
    resize(std::max(sizeHint().width(), 211 * 6 / 4), std::max(sizeHint().height(), 147 * 12 / 8));

    connect(m_pOk, &QPushButton::clicked, this, &CBatchDialog::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &CBatchDialog::reject);
    connect(m_pFileButton, &QPushButton::clicked, this, &CBatchDialog::OnFileButton);
    connect(m_pFolderButton, &QPushButton::clicked, this, &CBatchDialog::OnFolderButton);
}

void CBatchDialog::OnFileButton() {
    const std::optional<std::string> path = m_desktop.GetOpenFileName({{BATCH_FILE_FILTER, "*.txt"}}, "txt");
    if (path && !path->empty()) m_pTextFile->setText(QString::fromStdString(*path));
}

void CBatchDialog::OnFolderButton() {
    const std::optional<std::string> folder = m_desktop.BrowseForFolder(BATCH_FOLDER_TITLE);
    if (folder && !folder->empty()) m_pFolder->setText(QString::fromStdString(*folder));
}

void CBatchDialog::accept() {
    if (m_bRunning) return;
    m_bReplaceNewline = m_pReplaceNewline->isChecked();

    app::BatchOptions options;
    options.m_strTextFile = m_pTextFile->text().toStdString(); // paths are native (UTF-8)
    options.m_strFolder = m_pFolder->text().toStdString();
    options.m_bReplaceNewline = m_bReplaceNewline;
    // once for the whole run
    options.m_nPixelSize = m_settings.GetProfileInt(platform::settings::SECTION, platform::settings::BMP_SIZE,
                                                    platform::settings::DEFAULT_BMP_SIZE);
    options.m_nThreads = 0; // one worker per core; the files are the same either way
    options.m_fileErrors = app::FileErrorMessages::FirstOnly;
    options.m_pFrameState = &m_frameState;
    options.m_pStop = &m_stopRequested;
    options.m_showLog = [this](const std::string& path) { CLogViewer::Show(path, m_desktop, this); };

    // A label sheet is laid out before the run: a sheet that cannot be made
    // is said at once and the dialog stays open.
    std::optional<image::CPdfLabelSheet> sheet;
    if (m_pSheet->IsPdf()) {
        std::string problem;
        const auto layout = image::CSheetLayout::Make(m_pSheet->Spec(), &problem);
        if (!layout) {
            m_desktop.ShowMessage(SHEET_DOES_NOT_FIT);
            return;
        }
        if (platform::DirectoryExists(options.m_strFolder)) {
            sheet.emplace(*layout, platform::JoinPath(options.m_strFolder, image::LABEL_SHEET_NAME));
            if (!sheet->Open()) {
                m_desktop.ShowMessage(app::FILE_OPEN_ERROR_TEXT);
                return;
            }
            options.m_pSink = &*sheet;
        }
    }

    DialogFeedback feedback(*this);
    CloseBlocker blocker;
    m_frame.installEventFilter(&blocker);
    SetRunning(true);
    m_pProgress->setValue(0);
    m_nLastPaint = -1;
    m_runClock.start();
    app::BatchResult result;
    {
        // SIGINT or SIGTERM stops the run like the button, leaving no
        // temporary file, and then ends the program as it asks.
        platform::StopOnSignals stopOnSignals;
        result = app::CBatchEngine(m_desktop, &feedback).Run(options);
    }
    SetRunning(false);
    m_frame.removeEventFilter(&blocker);

    if (app::BatchDialogStaysOpen(result.m_outcome)) return;
    // the state is already empty; this repaints the view and disables save
    m_frame.ShowSymbol("");
    QDialog::accept();
}

void CBatchDialog::reject() {
    if (m_bRunning) return;
    QDialog::reject();
}

void CBatchDialog::closeEvent(QCloseEvent* event) {
    if (m_bRunning) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CBatchDialog::OnCaption(const QString& caption) { setWindowTitle(caption); }

void CBatchDialog::OnProgress(std::uint64_t linesDone, std::uint64_t linesInFile) {
    if (m_pProgress->isHidden()) {
        m_nProgressScale = linesInFile / static_cast<std::uint64_t>(INT_MAX) + 1;
        m_pProgress->setRange(0, static_cast<int>(linesInFile / m_nProgressScale));
        m_pProgress->show();
        // the frame ends the run without a symbol; it shows none while it runs
        m_frame.ShowSymbol("");
    }
    if (linesInFile / m_nProgressScale > static_cast<std::uint64_t>(m_pProgress->maximum()))
        m_pProgress->setMaximum(
            static_cast<int>(std::min<std::uint64_t>(linesInFile / m_nProgressScale, INT_MAX)));
    m_pProgress->setValue(static_cast<int>(linesDone / m_nProgressScale));

    KeepResponsive(linesDone == linesInFile);
}

void CBatchDialog::OnSpooling(std::uint64_t bytesRead) {
    if (m_pProgress->isHidden()) {
        m_pProgress->setRange(0, 0); // busy: the number of lines is not known yet
        m_pProgress->show();
    }
    m_pProgress->setFormat(QString::fromUtf8(BATCH_PROGRESS).arg(bytesRead));
    KeepResponsive(false);
}

void CBatchDialog::KeepResponsive(bool force) {
    const qint64 now = m_runClock.elapsed();
    if (m_nLastPaint < 0 || now - m_nLastPaint >= PAINT_INTERVAL_MS || force) {
        m_nLastPaint = now;
        // The other controls are disabled, so only the キャンセル button takes input.
        QCoreApplication::processEvents();
    }
}

void CBatchDialog::SetRunning(bool running) {
    m_bRunning = running;
    m_stopRequested = false;
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_pTextFile, m_pFileButton, m_pFolder, m_pFolderButton, m_pReplaceNewline, m_pOk, m_pCancel})
        control->setEnabled(!running);
    m_pStop->setEnabled(running);
    m_pStop->setVisible(running);
    // The focus was on a control now disabled: it goes to the one that takes
    // input, so that Space stops the run, and back to OK afterwards.
    if (running)
        m_pStop->setFocus(Qt::OtherFocusReason);
    else
        m_pOk->setFocus(Qt::OtherFocusReason);
    if (!running) m_pProgress->resetFormat();
}

} // namespace mosaikon
