// The batch dialog: a text file and an output folder; OK turns every line of
// the file into one numbered BMP file in the folder, with a log of the lines
// that gave none. The run is modal; a progress bar shows how far it has come
// and a キャンセル button beside it stops the run after the lines in hand.
#pragma once

#include <QDialog>
#include <QElapsedTimer>

#include <atomic>

#include <cstdint>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace app {
class CSymbolState;
}
namespace platform {
class DesktopServices;
class ProfileSettings;
}

namespace mosaikon {

class CMainFrame;
class CLabelSheetOptions;

class CBatchDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 135;
    static constexpr int IDC_TEXT_FILE = 1003;
    static constexpr int IDC_FILE_BUTTON = 1004;
    static constexpr int IDC_FOLDER = 1005;
    static constexpr int IDC_FOLDER_BUTTON = 1006;
    static constexpr int IDC_REPLACE_NEWLINE = 1032;

    // frameState is the frame's own symbol state: the run leaves it without a
    // symbol. desktop and settings outlive the dialog.
    CBatchDialog(CMainFrame& frame, app::CSymbolState& frameState, platform::DesktopServices& desktop,
                 platform::ProfileSettings& settings);

    QLineEdit* TextFileEdit() const { return m_pTextFile; }
    QLineEdit* FolderEdit() const { return m_pFolder; }
    QPushButton* FileButton() const { return m_pFileButton; }
    QPushButton* FolderButton() const { return m_pFolderButton; }
    QCheckBox* ReplaceNewlineBox() const { return m_pReplaceNewline; }
    QPushButton* OkButton() const { return m_pOk; }
    QPushButton* CancelButton() const { return m_pCancel; }
    QProgressBar* ProgressBar() const { return m_pProgress; }
    QPushButton* StopButton() const { return m_pStop; } // shown while a run goes
    CLabelSheetOptions* SheetOptions() const { return m_pSheet; } // BMP files or a PDF sheet
    bool IsRunning() const { return m_bRunning; }

    // The run's callbacks, on this thread.
    void OnCaption(const QString& caption);
    void OnProgress(std::uint64_t linesDone, std::uint64_t linesInFile);
    void OnSpooling(std::uint64_t bytesRead);

public slots:
    void accept() override; // OK: the run
    void reject() override; // Cancel, Escape, the close button; refused while running

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OnFileButton();
    void OnFolderButton();
    void SetRunning(bool running);
    void KeepResponsive(bool force);

    CMainFrame& m_frame;
    app::CSymbolState& m_frameState;
    platform::DesktopServices& m_desktop;
    platform::ProfileSettings& m_settings;

    QLineEdit* m_pTextFile = nullptr;
    QPushButton* m_pFileButton = nullptr;
    QLineEdit* m_pFolder = nullptr;
    QPushButton* m_pFolderButton = nullptr;
    QCheckBox* m_pReplaceNewline = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QPushButton* m_pStop = nullptr;
    CLabelSheetOptions* m_pSheet = nullptr;
    std::atomic<bool> m_stopRequested{false};

    bool m_bReplaceNewline = false;
    bool m_bRunning = false;
    std::uint64_t m_nProgressScale = 1; // a bar counts in int; huge files count in steps
    QElapsedTimer m_runClock;
    qint64 m_nLastPaint = -1; // ms into the run when events were last processed
};

} // namespace mosaikon
