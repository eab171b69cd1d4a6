// The view through which the wizard and the help viewer show their pages: a
// web view on the pages carried in the program that lets the derived views
// see every navigation before it happens, and turns "app:" navigations into
// commands.
#pragma once

#include "htmlhost/RBrowserControl.h"
#include "htmlhost/ROleControlSite.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <string>

class RHtmlView : public QWidget {
    Q_OBJECT
public:
    // Commands of OnCommandStateChange.
    enum : long { CSC_NAVIGATEFORWARD = 1, CSC_NAVIGATEBACK = 2 };

    explicit RHtmlView(QWidget* parent = nullptr);
    ~RHtmlView() override;

    // Makes the browser and its site inside the view. False when the browser
    // cannot be made; the view then holds no browser.
    bool Create();
    // The derived view's first update, after Create and before the window is
    // shown: it sets its options and loads its first page.
    void InitialUpdate() { OnInitialUpdate(); }

    // Shows the page stored in the program under that name (case does not
    // matter). A name the program does not hold shows the browser's error
    // page and gives false.
    bool LoadFromResource(const QString& name);
    void Navigate2(const QUrl& address);
    QUrl GetLocationURL() const;
    // The stored name of the resource page shown ("i.html"), or empty.
    QString GetLocationName() const;
    void Refresh();
    void GoBack();
    void GoForward();

    // Host options, read by the browser when a page loads: setting one
    // reloads the page shown.
    void SetHostFlags(uint32_t flags);
    uint32_t GetHostFlags() const;
    bool GetHostFlag(uint32_t flag) const { return (GetHostFlags() & flag) != 0; }
    void SetHostFlag(uint32_t flag, bool on);
    void SetDoubleClickMode(uint32_t mode);
    uint32_t GetDoubleClickMode() const;

    RBrowserControl* Browser() const { return m_pBrowser; }
    ROleControlSite* Site() const { return m_pSite; }

    // Called by the site for every navigation; true lets it go on.
    bool BeforeNavigate(const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame);

signals:
    void documentComplete(const QUrl& address);
    void statusTextChanged(const QString& text);
    void commandStateChanged(long command, bool enable);
    // An "app:" command has been through the view's dispatcher.
    void appCommandDone(const QByteArray& command);

protected:
    virtual void OnInitialUpdate() {}
    // address: the page text of the address (CP932, spaces as "%20");
    // flags: the navigation type; targetFrame empty for the main frame.
    virtual void OnBeforeNavigate2(const std::string& address, unsigned flags, const std::string& targetFrame,
                                   const QByteArray& postedData, const std::string& headers, bool& cancel);
    virtual void OnStatusTextChange(const QString& text);
    virtual void OnDocumentComplete(const QUrl& address);
    virtual void OnCommandStateChange(long command, bool enable);

    // The "app:" convention of the derived views: when the address begins
    // with "app:" in any case, sets cancel and runs OnAppCommand with the rest
    // once the browser's notification has returned (a dispatcher may open
    // modal dialogs and load other pages, which it must not do inside the
    // browser's navigation). True when the address was a command.
    bool InterceptAppCommand(const std::string& address, bool& cancel);
    virtual void OnAppCommand(const std::string& command);
    // While OnAppCommand runs: the command's text stayed UTF-8 because CP932
    // could not hold it (its bytes are UTF-8, not CP932).
    bool CommandKeptAsUtf8() const { return m_bCommandKeptAsUtf8; }

private:
    void ReloadCurrentAddress();
    void UpdateCommandState();

    QPointer<RBrowserControl> m_pBrowser;
    ROleControlSite* m_pSite = nullptr; // the browser control's page, owned by this view
    QUrl m_urlLocation; // the page shown, as last reported
    bool m_bAddressKeptAsUtf8 = false; // of the address in OnBeforeNavigate2
    bool m_bCommandKeptAsUtf8 = false; // of the command in OnAppCommand
    bool m_bCommandInFlight = false; // a cancelled "app:" navigation not yet reported ended
    QUrl m_urlPending; // a load waiting for that report
    bool m_bCanGoBack = false;
    bool m_bCanGoForward = false;
};
