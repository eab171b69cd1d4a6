/*
 * Builds the group box that chooses between BMP files and a PDF sheet, and turns its fields into
 * an image::SheetSpec. The constructor fills and lays out the fields, then ties the PDF button to
 * UpdateEnabled, which greys them while BMP is chosen. The widgets hold all the state: Spec reads
 * them afresh on each call, even when they are disabled, and IsPdf tells whether the sheet
 * applies.
 */
#include "mainapp/LabelSheetOptions.h"
#include "mainapp/AccessKeys.h"
#include "mainapp/PrintTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

namespace mosaikon {

namespace {

// The side box shows "自動" (fitted to the cell) one step below the smallest side.
constexpr double FITTED_SIDE = image::MIN_SIDE_MM - 1;

QDoubleSpinBox* MillimetreBox(double low, double high, double value, QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    // The range comes before the value: a spin box clamps a value to the range in force, by
    // default 0 to 99.99.
    box->setRange(low, high);
    box->setDecimals(1);
    box->setValue(value);
    box->setSuffix(QString::fromUtf8(PRINT_MM_SUFFIX));
    return box;
}

} // namespace

CLabelSheetOptions::CLabelSheetOptions(QWidget* parent) : QGroupBox(QString::fromUtf8(SHEET_OUTPUT), parent) {
    const image::SheetSpec defaults;
    m_pBmp = new QRadioButton(WithAccessKey(SHEET_BMP_FILES, 'B'), this);
    m_pPdf = new QRadioButton(WithAccessKey(SHEET_PDF, 'P'), this);
    m_pBmp->setChecked(true);
    m_pPaper = new QComboBox(this);
    // Added in the order of Papers(), so that Spec can use the box's index to look the paper up.
    for (const image::Paper& paper : image::Papers()) m_pPaper->addItem(QString::fromLatin1(paper.name));
    m_pColumns = new QSpinBox(this);
    m_pColumns->setRange(1, image::MAX_SHEET_CELLS);
    m_pColumns->setValue(defaults.columns);
    m_pRows = new QSpinBox(this);
    m_pRows->setRange(1, image::MAX_SHEET_CELLS);
    m_pRows->setValue(defaults.rows);
    m_pMargin = MillimetreBox(0, image::MAX_MARGIN_MM, defaults.marginMm, this);
    m_pGap = MillimetreBox(0, image::MAX_GAP_MM, defaults.gapMm, this);
    // The minimum stands for the fitted side: Qt shows the special text instead of the number
    // there, and one default step of 1 up gives MIN_SIDE_MM.
    m_pSide = MillimetreBox(FITTED_SIDE, image::MAX_SIDE_MM, FITTED_SIDE, this);
    m_pSide->setSpecialValueText(QString::fromUtf8(SHEET_SIDE_FITTED));
    m_pCaption = new QCheckBox(QString::fromUtf8(SHEET_CAPTION), this);
    m_pCaption->setChecked(defaults.caption);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pBmp, 0, 0, 1, 2);
    grid->addWidget(m_pPdf, 0, 2, 1, 2);
    const auto add = [&](const char* text, QWidget* field, int row, int column) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setBuddy(field);
        grid->addWidget(label, row, column);
        grid->addWidget(field, row, column + 1);
    };
    add(SHEET_PAPER, m_pPaper, 1, 0);
    add(SHEET_SIDE, m_pSide, 1, 2);
    add(SHEET_COLUMNS, m_pColumns, 2, 0);
    add(SHEET_ROWS, m_pRows, 2, 2);
    add(SHEET_MARGIN, m_pMargin, 3, 0);
    add(SHEET_GAP, m_pGap, 3, 2);
    grid->addWidget(m_pCaption, 4, 0, 1, 4);

    connect(m_pPdf, &QRadioButton::toggled, this, &CLabelSheetOptions::UpdateEnabled);
    // PDF starts unchecked, so no toggled signal has disabled the fields yet.
    UpdateEnabled();
}

bool CLabelSheetOptions::IsPdf() const { return m_pPdf->isChecked(); }

image::SheetSpec CLabelSheetOptions::Spec() const {
    image::SheetSpec spec;
    // With nothing selected the index is -1, which becomes 0, the first paper.
    spec.paper = image::Papers().at(static_cast<size_t>(std::max(0, m_pPaper->currentIndex())));
    spec.columns = m_pColumns->value();
    spec.rows = m_pRows->value();
    spec.marginMm = m_pMargin->value();
    spec.gapMm = m_pGap->value();
    // FITTED_SIDE is below MIN_SIDE_MM, so the fitted choice leaves sideMm as SheetSpec
    // initialises it.
    if (m_pSide->value() >= image::MIN_SIDE_MM) spec.sideMm = m_pSide->value();
    spec.caption = m_pCaption->isChecked();
    return spec;
}

void CLabelSheetOptions::UpdateEnabled() {
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (QWidget* w :
         {static_cast<QWidget*>(m_pPaper), static_cast<QWidget*>(m_pColumns), static_cast<QWidget*>(m_pRows),
          static_cast<QWidget*>(m_pMargin), static_cast<QWidget*>(m_pGap), static_cast<QWidget*>(m_pSide),
          static_cast<QWidget*>(m_pCaption)}) {
        w->setEnabled(IsPdf());
    }
}

} // namespace mosaikon
