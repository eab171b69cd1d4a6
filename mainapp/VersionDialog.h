// The version dialog: program icon, version, maker line, the Qt version the
// program runs on, and where its settings file is, as a link to the folder
// that opens only when press and release both fall on it.
#pragma once

#include "app/MosaikonTexts.h"

#include <QDialog>

#include <string>

class QLabel;
namespace platform {
class DesktopServices;
}

namespace mosaikon {

class CVersionDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* MAKER_LINE = VERSION_MAKER_LINE;
    static constexpr int IDC_LINK = 1009;

    explicit CVersionDialog(platform::DesktopServices& desktop, QWidget* parent = nullptr);

    QLabel* LinkLabel() const { return m_pLink; }
    // The settings file named by the link, and the folder the link opens.
    const std::string& SettingsFile() const { return m_strSettingsFile; }
    std::string SettingsFolder() const;
    bool LinkPressed() const { return m_bLinkPressed; }
    static QColor LinkColor() { return QColor(0, 0, 150); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool OnLink(const QPointF& localPos) const;

    platform::DesktopServices& m_desktop;
    std::string m_strSettingsFile;
    QLabel* m_pLink = nullptr;
    bool m_bLinkPressed = false;
};

} // namespace mosaikon
