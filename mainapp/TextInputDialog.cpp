#include "mainapp/TextInputDialog.h"
#include "app/MosaikonTexts.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mosaikon {

CTextInputDialog::CTextInputDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(TEXT_INPUT_TITLE));
    m_pField = new QPlainTextEdit(this);
    m_pField->setTabChangesFocus(true); // Tab moves on to the buttons, Enter starts a new line
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8(BUTTON_CANCEL));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pField);
    layout->addWidget(buttons);
    resize(360, 200);
}

std::optional<QString> CTextInputDialog::Ask(QWidget* parent) {
    CTextInputDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Field()->toPlainText();
}

} // namespace mosaikon
