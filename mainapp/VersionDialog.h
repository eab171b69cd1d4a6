// The version dialog: program icon, version, maker line and the maker's
// address as a link that opens only when press and release both fall on it.
#pragma once

#include <QDialog>

class QLabel;
namespace platform {
class DesktopServices;
}

namespace mosaikon {

class CVersionDialog : public QDialog {
    Q_OBJECT
public:
    // The maker is this project, not a company.
    static constexpr const char* MAKER_LINE = "Mosaikon Project 2026";
    static constexpr const char* MAKER_ADDRESS = "https://mosaikon.example.org/";
    static constexpr int IDC_LINK = 1009;

    explicit CVersionDialog(platform::DesktopServices& desktop, QWidget* parent = nullptr);

    QLabel* LinkLabel() const { return m_pLink; }
    bool LinkPressed() const { return m_bLinkPressed; }
    static QColor LinkColor() { return QColor(0, 0, 150); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool OnLink(const QPointF& localPos) const;

    platform::DesktopServices& m_desktop;
    QLabel* m_pLink = nullptr;
    bool m_bLinkPressed = false;
};

} // namespace mosaikon
