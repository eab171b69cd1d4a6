// "テキストの入力": a text typed by the user, for a new history item. The
// field starts with the current text, selected, so that typing replaces it
// and a typo is mended without typing everything again; the symbol of what is
// typed is shown beside it as it is typed. Ctrl+Enter confirms (Enter is a
// line break).
#pragma once

#include "app/SymbolState.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPlainTextEdit;

namespace mosaikon {

class CSymbolPane;

class CTextInputDialog : public QDialog {
    Q_OBJECT
public:
    // initial: the text the field starts with (as the user gave it).
    explicit CTextInputDialog(QWidget* parent = nullptr, const QString& initial = {});

    QPlainTextEdit* Field() const { return m_pField; }
    // The symbol of the field's text, and the pane that shows it.
    const app::CSymbolState& Preview() const { return m_preview; }
    CSymbolPane* PreviewPane() const { return m_pPreviewPane; }
    // Says why the typed text has no symbol; hidden while it has one.
    QLabel* Notice() const { return m_pNotice; }
    // The typed text (UTF-8, line breaks as typed), or nothing when cancelled.
    static std::optional<QString> Ask(QWidget* parent, const QString& initial = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdatePreview();

    QPlainTextEdit* m_pField = nullptr;
    app::CSymbolState m_preview;
    CSymbolPane* m_pPreviewPane = nullptr;
    QLabel* m_pNotice = nullptr;
};

} // namespace mosaikon
