// The batch dialog's output choice: the numbered BMP files, or one PDF sheet
// of labels with its paper, cells, margins, gaps, symbol side and captions.
#pragma once

#include "image/LabelSheet.h"

#include <QGroupBox>

#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QRadioButton;
class QSpinBox;

namespace mosaikon {

class CLabelSheetOptions : public QGroupBox {
    Q_OBJECT
public:
    explicit CLabelSheetOptions(QWidget* parent = nullptr);

    bool IsPdf() const;
    // The sheet as set; its side is fitted to the cell while "自動" is shown.
    image::SheetSpec Spec() const;

    QRadioButton* BmpButton() const { return m_pBmp; }
    QRadioButton* PdfButton() const { return m_pPdf; }
    QComboBox* PaperBox() const { return m_pPaper; }
    QSpinBox* ColumnsBox() const { return m_pColumns; }
    QSpinBox* RowsBox() const { return m_pRows; }
    QDoubleSpinBox* MarginBox() const { return m_pMargin; }
    QDoubleSpinBox* GapBox() const { return m_pGap; }
    QDoubleSpinBox* SideBox() const { return m_pSide; }
    QCheckBox* CaptionBox() const { return m_pCaption; }

private:
    void UpdateEnabled();

    QRadioButton* m_pBmp = nullptr;
    QRadioButton* m_pPdf = nullptr;
    QComboBox* m_pPaper = nullptr;
    QSpinBox* m_pColumns = nullptr;
    QSpinBox* m_pRows = nullptr;
    QDoubleSpinBox* m_pMargin = nullptr;
    QDoubleSpinBox* m_pGap = nullptr;
    QDoubleSpinBox* m_pSide = nullptr;
    QCheckBox* m_pCaption = nullptr;
};

} // namespace mosaikon
