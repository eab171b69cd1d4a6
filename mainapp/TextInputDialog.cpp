/*
 * Asks for a text and shows its symbol while it is typed. Each change of the field runs
 * UpdatePreview, which encodes the text into m_preview and then shows either the symbol pane, the
 * notice that the text is too long, or neither when the field is empty. Ask wraps the dialog in
 * one call and returns the text only when it was confirmed.
 */
#include "mainapp/TextInputDialog.h"
#include "app/MosaikonTexts.h"

#include "mainapp/Panes.h"
#include "platform/TextNotice.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace mosaikon {

CTextInputDialog::CTextInputDialog(QWidget* parent, const QString& initial) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(TEXT_INPUT_TITLE));
    m_pField = new QPlainTextEdit(this);
    m_pField->setAccessibleName(QString::fromUtf8(TEXT_INPUT_TITLE)); // the field has no label of its own
    m_pField->setTabChangesFocus(true); // Tab moves on to the buttons, Enter starts a new line
    m_pField->installEventFilter(this); // Ctrl+Enter confirms
    m_pPreviewPane = new CSymbolPane(m_preview, this);
    m_pPreviewPane->setObjectName(QStringLiteral("inputPreview"));
    m_pPreviewPane->setMinimumSize(150, 150);
    m_pPreviewPane->setFrameShape(QFrame::NoFrame);
    // hidden without a symbol (the view's own hints speak of the main
    // window), keeping its room so that the field does not jump
    QSizePolicy keep = m_pPreviewPane->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_pPreviewPane->setSizePolicy(keep);
    m_pNotice = new QLabel(this);
    m_pNotice->setObjectName(QStringLiteral("inputNotice"));
    m_pNotice->setWordWrap(true);
    m_pNotice->setMaximumWidth(150);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Ok)->setToolTip(QStringLiteral("Ctrl+Enter"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8(BUTTON_CANCEL));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QGridLayout(this);
    // The field spans the two rows beside the pane and the notice, and the buttons run under both
    // columns. The second row takes the spare height, so the notice stays directly under the pane
    // when the dialog grows.
    layout->addWidget(m_pField, 0, 0, 2, 1);
    layout->addWidget(m_pPreviewPane, 0, 1);
    layout->addWidget(m_pNotice, 1, 1, Qt::AlignTop);
    layout->addWidget(buttons, 2, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(1, 1);
    resize(520, 240);

    // Connected before the initial text is set, so that text goes through the same path as typing.
    connect(m_pField, &QPlainTextEdit::textChanged, this, &CTextInputDialog::UpdatePreview);
    m_pField->setPlainText(initial);
    m_pField->selectAll(); // typing replaces it
    m_pField->setFocus();
    // Called outright as well, so the pane and the notice are in their right state even if an
    // empty initial text signals no change.
    UpdatePreview();
}

void CTextInputDialog::UpdatePreview() {
    // the bytes the main window would encode for this text
    const platform::KeptText text = platform::TextFromUtf8(m_pField->toPlainText().toStdString());
    m_preview.ShowSymbol(text.bytes, app::SymbolCharset(text.keptAsUtf8));
    m_pPreviewPane->SymbolChanged(m_pField->toPlainText());
    m_pPreviewPane->setVisible(m_preview.HasSymbol());
    // A text that is there but has no symbol did not fit. An empty field has neither, so it brings
    // up no notice.
    const bool tooLong = m_preview.HasText() && !m_preview.HasSymbol();
    m_pNotice->setText(tooLong ? QString::fromUtf8(TEXT_TOO_LONG_MESSAGE) : QString());
    m_pNotice->setVisible(tooLong);
}

// Sees the field's key presses before the field does. Returning true keeps Ctrl+Enter from also
// adding a line break, while other keys go on as usual.
bool CTextInputDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pField && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Key_Enter is the one on the keypad, which brings a modifier of its own; testing for the
        // Ctrl bit instead of comparing all modifiers lets it work too.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & Qt::ControlModifier)) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<QString> CTextInputDialog::Ask(QWidget* parent, const QString& initial) {
    CTextInputDialog dialog(parent, initial);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Confirming an empty field gives an empty string, which is not the same as the nullopt of a
    // cancelled dialog.
    return dialog.Field()->toPlainText();
}

} // namespace mosaikon
