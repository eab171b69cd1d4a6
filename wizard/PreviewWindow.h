// The wizard's own preview: the temporary BMP shown in a window, for a desktop
// with no program that opens BMP files, so that nobody saves a symbol unseen.
#pragma once

#include <QDialog>

#include <string>

class QLabel;

namespace wizard {

class CPreviewWindow : public QDialog {
    Q_OBJECT
public:
    // The bitmap at path, drawn at a whole number of screen pixels per pixel
    // (one, or more for a small one) so that it stays readable.
    explicit CPreviewWindow(const std::string& path, QWidget* parent = nullptr);

    QLabel* Picture() const { return m_pPicture; }
    // The bitmap's pixels could be read.
    bool HasPicture() const { return m_bHasPicture; }

    // Shows the bitmap modally.
    static void Show(const std::string& path, QWidget* parent);

private:
    QLabel* m_pPicture = nullptr;
    bool m_bHasPicture = false;
};

} // namespace wizard
