/*
 * Wraps a web engine page and its widget behind overridable browser events. Create has to succeed
 * first; until then loads and option changes are dropped. BeforeNavigate lets an override cancel a
 * navigation or turn an "app:" address into a queued OnAppCommand call, and then allows resource
 * addresses only. Load reports come back through the connections made in Create, which update the
 * location and the back and forward state before announcing a finished document.
 * m_bCommandInFlight and m_urlPending link the two directions by holding a page load back while a
 * command navigation is ending.
 */
#include "htmlhost/RHtmlView.h"

#include "htmlhost/AppCommand.h"
#include "htmlhost/ResourcePages.h"

#include <QAction>

#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <utility>

namespace {

// The pages were written for a browser that offers window.navigate.
const char NAVIGATE_SHIM[] = "if (typeof window.navigate !== 'function') {"
                             "  window.navigate = function (address) { window.location.href = address; };"
                             "}";

} // namespace

RHtmlView::RHtmlView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

RHtmlView::~RHtmlView() {
    // The page goes before the browser widget that shows it.
    delete m_pSite;
    m_pSite = nullptr;
}

// A second call changes nothing and returns true. Without a profile it returns false before
// anything is made, so a later call can try again.
bool RHtmlView::Create() {
    if (m_pBrowser) return true;
    QWebEngineProfile* profile = htmlhost::HostProfile();
    if (!profile) return false;

    // The site comes first, because the browser control installs it as its page.
    m_pSite = new ROleControlSite(profile, this);
    m_pBrowser = new RBrowserControl(m_pSite, this);
    layout()->addWidget(m_pBrowser);

    QWebEngineScript shim;
    shim.setName(QStringLiteral("navigate"));
    shim.setSourceCode(QString::fromLatin1(NAVIGATE_SHIM));
    // The script runs before the page's own scripts and in their world, since a function defined
    // in an isolated world would be invisible to them. Subframes are included so that framed pages
    // have window.navigate too.
    shim.setInjectionPoint(QWebEngineScript::DocumentCreation);
    shim.setWorldId(QWebEngineScript::MainWorld);
    shim.setRunsOnSubFrames(true);
    m_pSite->scripts().insert(shim);

    // A page finished loading, or the browser shows its error page instead.
    // A cancelled navigation (an "app:" command) loads nothing and reports
    // nothing, but the engine counts it as a load until it reports it
    // stopped: a page load started before that is reported together with it,
    // as stopped, before the page has even changed. So a dispatcher's page
    // load waits for that report (see Navigate2).
    connect(m_pSite, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        const bool started = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
        const bool command = htmlhost::IsAppAddress(htmlhost::PageTextOfAddress(info.url()));
        // Any later report ends the wait, whatever address it names.
        m_bCommandInFlight = started && command;
        // The exchange empties m_urlPending before load is called, so a report caused by that load
        // finds nothing pending and the page is not loaded twice.
        if (!m_bCommandInFlight && !m_urlPending.isEmpty())
            m_pSite->load(std::exchange(m_urlPending, QUrl()));
        if (command) return;
        // A failed load counts as finished too. A stopped one counts only for a resource address;
        // other stops leave the location alone.
        const bool done = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus ||
                          info.status() == QWebEngineLoadingInfo::LoadFailedStatus ||
                          (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus &&
                           htmlhost::IsResourceAddress(info.url()));
        if (!done) return;
        // Location and command state are brought up to date first, so handlers of
        // OnDocumentComplete read the values of the new page.
        m_urlLocation = info.url();
        UpdateCommandState();
        OnDocumentComplete(info.url());
    });
    connect(m_pSite, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
        // An "app:" address must not become the location, or ReloadCurrentAddress would send the
        // command again.
        if (!htmlhost::IsAppAddress(htmlhost::PageTextOfAddress(url))) m_urlLocation = url;
    });
    connect(m_pSite, &QWebEnginePage::linkHovered, this,
            [this](const QString& url) { OnStatusTextChange(url); });
    // The changed signal fires for any property of the action; UpdateCommandState compares with
    // its stored values and passes on real changes only.
    connect(m_pSite->action(QWebEnginePage::Back), &QAction::changed, this, &RHtmlView::UpdateCommandState);
    connect(m_pSite->action(QWebEnginePage::Forward), &QAction::changed, this,
            &RHtmlView::UpdateCommandState);
    return true;
}

// The navigation is started even if the name is not found. The result tells whether the resource
// has content, not whether the page has loaded.
bool RHtmlView::LoadFromResource(const QString& name) {
    const bool held = !htmlhost::FindResource(name).isEmpty();
    Navigate2(htmlhost::ResourceAddress(name));
    return held;
}

// One address can wait at a time: a second request during a command navigation replaces the first.
void RHtmlView::Navigate2(const QUrl& address) {
    if (!m_pSite) return;
    if (m_bCommandInFlight)
        m_urlPending = address; // loaded once the cancelled command navigation has ended
    else
        m_pSite->load(address);
}

QUrl RHtmlView::GetLocationURL() const { return m_urlLocation; }

QString RHtmlView::GetLocationName() const { return htmlhost::ResourceNameOf(GetLocationURL()); }

void RHtmlView::Refresh() {
    if (m_pSite) m_pSite->triggerAction(QWebEnginePage::Reload);
}

void RHtmlView::GoBack() {
    if (m_pSite) m_pSite->triggerAction(QWebEnginePage::Back);
}

void RHtmlView::GoForward() {
    if (m_pSite) m_pSite->triggerAction(QWebEnginePage::Forward);
}

// Setting the flags reloads the current page even if the value is the same. Before Create the
// value is lost, and GetHostFlags gives 0.
void RHtmlView::SetHostFlags(uint32_t flags) {
    if (!m_pSite) return;
    m_pSite->m_dwHostFlags = flags;
    ReloadCurrentAddress();
}

uint32_t RHtmlView::GetHostFlags() const { return m_pSite ? m_pSite->m_dwHostFlags : 0; }

void RHtmlView::SetHostFlag(uint32_t flag, bool on) {
    // Other flags are kept: with 0x05 set, switching 0x04 off leaves 0x01.
    SetHostFlags(on ? (GetHostFlags() | flag) : (GetHostFlags() & ~flag));
}

void RHtmlView::SetDoubleClickMode(uint32_t mode) {
    if (!m_pSite) return;
    m_pSite->m_dwDoubleClick = mode;
    ReloadCurrentAddress();
}

uint32_t RHtmlView::GetDoubleClickMode() const { return m_pSite ? m_pSite->m_dwDoubleClick : 0; }

void RHtmlView::ReloadCurrentAddress() {
    // Before the first page there is nothing to reload; the first load reads
    // the options anyway.
    const QUrl current = GetLocationURL();
    // Going through Navigate2 makes an option change inside a command wait like any other load.
    if (!current.isEmpty()) Navigate2(current);
}

bool RHtmlView::BeforeNavigate(const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame) {
    bool cancel = false;
    const platform::KeptText address = htmlhost::KeptPageTextOfAddress(url);
    // Stored before the call below, because InterceptAppCommand copies it for the command it
    // queues.
    m_bAddressKeptAsUtf8 = address.keptAsUtf8;
    OnBeforeNavigate2(address.bytes, static_cast<unsigned>(type),
                      isMainFrame ? std::string() : std::string("_frame"), QByteArray(), std::string(),
                      cancel);
    if (cancel) return false;
    // Nothing outside the program's own resources is shown.
    return htmlhost::IsResourceAddress(url);
}

void RHtmlView::OnBeforeNavigate2(const std::string&, unsigned, const std::string&, const QByteArray&,
                                  const std::string&, bool&) {}

void RHtmlView::OnStatusTextChange(const QString& text) { emit statusTextChanged(text); }

void RHtmlView::OnDocumentComplete(const QUrl& address) { emit documentComplete(address); }

void RHtmlView::OnCommandStateChange(long command, bool enable) { emit commandStateChanged(command, enable); }

// Takes over an "app:" address: for "app:Beep" it sets cancel and queues OnAppCommand("Beep"). Any
// other address returns false and leaves cancel as it was.
bool RHtmlView::InterceptAppCommand(const std::string& address, bool& cancel) {
    std::optional<std::string> command = htmlhost::AppCommandOf(address);
    if (!command) return false;
    cancel = true;
    // The command and its flag are captured by value, since another navigation may overwrite
    // m_bAddressKeptAsUtf8 before the queued call runs. m_bCommandKeptAsUtf8 therefore holds only
    // during OnAppCommand.
    auto run = [this, command = std::move(*command), kept = m_bAddressKeptAsUtf8] {
        m_bCommandKeptAsUtf8 = kept;
        OnAppCommand(command);
        m_bCommandKeptAsUtf8 = false;
        emit appCommandDone(QByteArray::fromStdString(command));
    };
    // Queued so that the command runs after the navigation decision has been returned, not in the
    // middle of it. With this view as context, the call is dropped if the view is destroyed first.
    QMetaObject::invokeMethod(this, std::move(run), Qt::QueuedConnection);
    return true;
}

void RHtmlView::OnAppCommand(const std::string&) {}

void RHtmlView::UpdateCommandState() {
    if (!m_pSite) return;
    const bool back = m_pSite->action(QWebEnginePage::Back)->isEnabled();
    const bool forward = m_pSite->action(QWebEnginePage::Forward)->isEnabled();
    if (back != m_bCanGoBack) {
        // Stored before the notification, so a nested call to this method does not report the same
        // change again.
        m_bCanGoBack = back;
        OnCommandStateChange(CSC_NAVIGATEBACK, back);
    }
    if (forward != m_bCanGoForward) {
        m_bCanGoForward = forward;
        OnCommandStateChange(CSC_NAVIGATEFORWARD, forward);
    }
}
