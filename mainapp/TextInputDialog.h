// "テキストの入力": a text typed by the user, for a new history item.
#pragma once

#include <QDialog>

#include <optional>

class QPlainTextEdit;

namespace mosaikon {

class CTextInputDialog : public QDialog {
    Q_OBJECT
public:
    explicit CTextInputDialog(QWidget* parent = nullptr);

    QPlainTextEdit* Field() const { return m_pField; }
    // The typed text (UTF-8, line breaks as typed), or nothing when cancelled.
    static std::optional<QString> Ask(QWidget* parent);

private:
    QPlainTextEdit* m_pField = nullptr;
};

} // namespace mosaikon
