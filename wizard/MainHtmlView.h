// The page view of the wizard's first three steps (kind, carrier, input) and
// its command dispatcher.
#pragma once

#include "htmlhost/RHtmlView.h"
#include "payload/PayloadTypes.h"

#include <string>

namespace wizard {

class CMainFrame;
struct CWizardState;

class CMainHtmlView : public RHtmlView {
    Q_OBJECT
public:
    CMainHtmlView(CMainFrame* frame, CWizardState& state);

    // Set by the carrier page, read by the address-book and e-mail inputs.
    payload::Carrier m_carrier = payload::Carrier::DoCoMo;

protected:
    void OnInitialUpdate() override;
    void OnBeforeNavigate2(const std::string& address, unsigned flags, const std::string& targetFrame,
                           const QByteArray& postedData, const std::string& headers, bool& cancel) override;
    void OnStatusTextChange(const QString& text) override;
    void OnAppCommand(const std::string& command) override;

private:
    void GoToSizeStep(std::string payload);
    void ShowMessageAndReload(const char* message);

    CMainFrame* m_pFrame;
    CWizardState& m_state;
};

// Loads the named page again, as it was first shown.
void ReloadResourcePage(RHtmlView& view);

} // namespace wizard
