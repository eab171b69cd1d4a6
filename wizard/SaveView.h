// The save view: the wizard's size, preview and save steps.
#pragma once

#include "htmlhost/RHtmlView.h"

#include <string>
#include <string_view>

namespace wizard {

class CMainFrame;
struct CWizardState;

class CSaveView : public RHtmlView {
    Q_OBJECT
public:
    CSaveView(CMainFrame* frame, CWizardState& state);

    // Asks for the target file and copies the temporary BMP there: 1 when it
    // was saved; 0 when no file was chosen or the copy failed (said in a
    // message naming the reason; the temporary file stays).
    int SaveBitmapAs();

protected:
    void OnInitialUpdate() override;
    void OnBeforeNavigate2(const std::string& address, unsigned flags, const std::string& targetFrame,
                           const QByteArray& postedData, const std::string& headers, bool& cancel) override;
    void OnStatusTextChange(const QString& text) override;
    void OnAppCommand(const std::string& command) override;

private:
    void SetSize(std::string_view text);

    CMainFrame* m_pFrame;
    CWizardState& m_state;
};

} // namespace wizard
