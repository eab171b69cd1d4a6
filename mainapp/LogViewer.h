// The batch log shown in a window of our own: the file stays CP932, as its
// format says, and a desktop editor that takes it for UTF-8 would show
// mojibake. A button still hands the file to the desktop.
#pragma once

#include <QDialog>

#include <string>

class QPlainTextEdit;
class QPushButton;
namespace platform {
class DesktopServices;
}

namespace mosaikon {

class CLogViewer : public QDialog {
    Q_OBJECT
public:
    CLogViewer(const std::string& path, platform::DesktopServices& desktop, QWidget* parent = nullptr);

    QPlainTextEdit* Text() const { return m_pText; }
    QPushButton* OpenButton() const { return m_pOpen; }
    QPushButton* CloseButton() const { return m_pClose; }

    // Shows the log modally.
    static void Show(const std::string& path, platform::DesktopServices& desktop, QWidget* parent);

private:
    QPlainTextEdit* m_pText = nullptr;
    QPushButton* m_pOpen = nullptr;
    QPushButton* m_pClose = nullptr;
};

} // namespace mosaikon
