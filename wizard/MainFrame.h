// The wizard's frame: the page view of the first three steps and the save
// view of the last three in a splitter that shows one of them at a time, the
// symbol state of the current payload and the temporary BMP file.
#pragma once

#include "app/SymbolState.h"
#include "wizard/PageSplitterWnd.h"
#include "wizard/WizardState.h"

#include <QMainWindow>

#include <string>
#include <string_view>

namespace platform {
class DesktopServices;
}

class QLabel;

namespace wizard {

class CMainHtmlView;
class CSaveView;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(platform::DesktopServices& desktop);
    ~CMainFrame() override;

    // Makes the views, fixes the temporary file and makes the status bar;
    // false when a view cannot be made. The window is placed with its
    // top-left corner at (left, top).
    bool Create(int left, int top);

    // The symbol state of the current payload.
    int ShowSymbol(std::string_view text) {
        return m_symbol.ShowSymbol(text, app::SymbolCharset(m_state.m_bPayloadKeptAsUtf8));
    }
    int SaveSymbolBitmap(const std::string& path, int n) const;

    void ShowSaveView();
    void ShowPageView();
    // Posts the close request; the program ends after the handler returns.
    void CloseWizard();

    platform::DesktopServices& Desktop() const { return m_desktop; }
    CMainHtmlView* PageView() const { return m_pPageView; }
    CSaveView* SaveView() const { return m_pSaveView; }
    CPageSplitterWnd& Splitter() { return m_wndSplitter; }
    // The status bar's message pane: the publisher's notice, or on the save
    // view what the symbol of the payload holds when that is UTF-8.
    QLabel* StatusNotice() const { return m_pStatusNotice; }

    // The run's payload and size, written by the page views.
    CWizardState& State() { return m_state; }
    const CWizardState& State() const { return m_state; }

    app::CSymbolState m_symbol;
    std::string m_strTempBitmap; // fixed when the frame is made

signals:
    // The window is going: the temporary file has been deleted.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void DeleteTempBitmap();

    platform::DesktopServices& m_desktop;
    CWizardState m_state;
    CPageSplitterWnd m_wndSplitter;
    CMainHtmlView* m_pPageView = nullptr;
    CSaveView* m_pSaveView = nullptr;
    QLabel* m_pStatusNotice = nullptr;
};

} // namespace wizard
