// The page view of the help viewer: shows the manual pages, tells the frame
// when going back or forward becomes possible, and runs the two commands a
// page may send ("app:Minimise", "app:Beep").
#pragma once

#include "htmlhost/RHtmlView.h"

#include <string>

namespace help {

class CMainFrame;

class CMainHtmlView : public RHtmlView {
    Q_OBJECT
public:
    explicit CMainHtmlView(CMainFrame* frame);

    // What the browser last reported; read by the toolbar's back and forward buttons.
    bool m_bBackAvailable = false;
    bool m_bForwardAvailable = false;

protected:
    void OnInitialUpdate() override;
    void OnBeforeNavigate2(const std::string& address, unsigned flags, const std::string& targetFrame,
                           const QByteArray& postedData, const std::string& headers, bool& cancel) override;
    void OnCommandStateChange(long command, bool enable) override;
    void OnAppCommand(const std::string& command) override;

private:
    CMainFrame* m_pFrame;
};

} // namespace help
