/*
 * Steers the first three steps by the commands the pages send. OnBeforeNavigate2 offers each
 * navigation to InterceptAppCommand, and OnAppCommand picks the reaction from the command's
 * prefix. A kind leads to a carrier page or straight to an input page, a carrier is kept in
 * m_carrier for the input command that follows, and the input becomes the payload. The payload
 * goes into the state shared with the save view before the frame swaps the views.
 */
#include "wizard/MainHtmlView.h"

#include "payload/Payload.h"
#include "payload/PayloadCommand.h"
#include "platform/DesktopServices.h"
#include "wizard/MainFrame.h"
#include "wizard/WizardTexts.h"

#include <optional>
#include <string>
#include <string_view>

namespace wizard {

namespace {

struct TargetChoice {
    std::string_view argument;
    payload::Carrier carrier;
    const char* nextPage;
};

// Each carrier stands here twice because the argument also decides the input page: "i_a:au" and
// "i_m:au" both store Au, but lead to the address and the mail input.
constexpr TargetChoice TARGETS[] = {
    {"i_a:docomo", payload::Carrier::DoCoMo, wizard::PAGE_ADDRESS_INPUT},
    {"i_a:au", payload::Carrier::Au, wizard::PAGE_ADDRESS_INPUT},
    {"i_a:vodafone", payload::Carrier::Vodafone, wizard::PAGE_ADDRESS_INPUT},
    {"i_m:docomo", payload::Carrier::DoCoMo, wizard::PAGE_MAIL_INPUT},
    {"i_m:au", payload::Carrier::Au, wizard::PAGE_MAIL_INPUT},
    {"i_m:vodafone", payload::Carrier::Vodafone, wizard::PAGE_MAIL_INPUT},
};

struct KindChoice {
    std::string_view argument;
    const char* nextPage;
};

constexpr KindChoice KINDS[] = {
    {"address", wizard::PAGE_ADDRESS_CARRIER},
    {"mail", wizard::PAGE_MAIL_CARRIER},
    {"free", wizard::PAGE_FREE_INPUT},
    {"bookmark", wizard::PAGE_BOOKMARK_INPUT},
};

// The rest of command after prefix when it starts with it (case matters).
bool TakePrefix(std::string_view command, std::string_view prefix, std::string_view& argument) {
    // substr clips at the end, so a command shorter than the prefix just compares unequal.
    // "type:mail" with "type:" leaves "mail"; on a mismatch argument is untouched. The result
    // points into command and must not outlive it.
    if (command.substr(0, prefix.size()) != prefix) return false;
    argument = command.substr(prefix.size());
    return true;
}

} // namespace

// Loading afresh drops what was typed; a view without a location name is left as it is.
void ReloadResourcePage(RHtmlView& view) {
    const QString name = view.GetLocationName();
    if (!name.isEmpty()) view.LoadFromResource(name);
}

CMainHtmlView::CMainHtmlView(CMainFrame* frame, CWizardState& state)
    : RHtmlView(nullptr), m_pFrame(frame), m_state(state) {}

void CMainHtmlView::OnInitialUpdate() {
    SetHostFlags(HOST_FLAG_NO_CONTEXT_MENU);
    LoadFromResource(QString::fromLatin1(wizard::PAGE_KIND));
}

void CMainHtmlView::OnBeforeNavigate2(const std::string& address, unsigned flags,
                                      const std::string& targetFrame, const QByteArray& postedData,
                                      const std::string& headers, bool& cancel) {
    // Goes before the base class, which then receives the cancel value as the interception left
    // it.
    InterceptAppCommand(address, cancel);
    RHtmlView::OnBeforeNavigate2(address, flags, targetFrame, postedData, headers, cancel);
}

// The browser's status text does not reach the status bar.
void CMainHtmlView::OnStatusTextChange(const QString&) {}

void CMainHtmlView::OnAppCommand(const std::string& command) {
    std::string_view argument;
    if (TakePrefix(command, "type:", argument)) {
        // Only an exact match counts, so "type:" with nothing after it matches no row and ends in
        // the message.
        for (const KindChoice& kind : KINDS) {
            if (argument == kind.argument) {
                LoadFromResource(QString::fromLatin1(kind.nextPage));
                return;
            }
        }
        ShowMessageAndReload(wizard::MSG_CHOOSE_KIND);
    } else if (TakePrefix(command, "target:", argument)) {
        for (const TargetChoice& target : TARGETS) {
            if (argument == target.argument) {
                // Kept before the input page loads, because BuildPayload reads it when that page's
                // command arrives.
                m_carrier = target.carrier;
                LoadFromResource(QString::fromLatin1(target.nextPage));
                return;
            }
        }
        ShowMessageAndReload(wizard::MSG_CHOOSE_CARRIER);
    } else if (std::optional<payload::PayloadCommand> input = payload::ParsePayloadCommand(command)) {
        // Only an empty free text builds nothing.
        std::optional<std::string> text = payload::BuildPayload(input->kind, m_carrier, input->argument);
        if (!text) {
            ShowMessageAndReload(wizard::MSG_EMPTY_FREE_TEXT);
            return;
        }
        // A free text no symbol can hold is refused on its page, which keeps
        // what was typed (the size step would only say the same later).
        m_state.m_bPayloadKeptAsUtf8 = CommandKeptAsUtf8();
        // ShowSymbol takes its charset from the flag set just above, so that assignment has to
        // come first. The comma runs the encoding, then HasSymbol tells whether it worked.
        if (input->kind == payload::PayloadKind::FreeText &&
            (m_pFrame->ShowSymbol(*text), !m_pFrame->m_symbol.HasSymbol())) {
            m_pFrame->Desktop().ShowMessage(wizard::MSG_TOO_LONG);
            return;
        }
        GoToSizeStep(std::move(*text));
    } else if (TakePrefix(command, "cancel:", argument) || TakePrefix(command, "finish:", argument)) {
        m_pFrame->CloseWizard();
    }
}

void CMainHtmlView::GoToSizeStep(std::string payload) {
    m_state.m_strPayload = std::move(payload);
    // the fields came in the command, whose text stayed UTF-8 or became CP932 as a whole
    m_state.m_bPayloadKeptAsUtf8 = CommandKeptAsUtf8();
    // Comes last: ShowSaveView reads the payload and the flag for its status notice.
    m_pFrame->ShowSaveView();
}

void CMainHtmlView::ShowMessageAndReload(const char* message) {
    m_pFrame->Desktop().ShowMessage(message);
    ReloadResourcePage(*this);
}

} // namespace wizard
