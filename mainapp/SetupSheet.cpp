/*
 * Builds the settings sheet and carries its values from the stores to the controls and back. Each
 * page reads its stored state into its controls on its first show event, not in its constructor.
 * The sheet copies the controls into the pages' members when a tab is left and again on OK, and
 * Run writes those members out after exec has returned. Apply therefore works from members, never
 * from the controls, and relies on UpdateData(true) having run before it.
 */
#include "mainapp/SetupSheet.h"

#include "app/browsermenu/BrowserMenu.h"
#ifndef _WIN32
#include "app/browsermenu/BrowserExtension.h"
#endif
#include "app/MosaikonTexts.h"
#include "app/WindowSettings.h"
#include "mainapp/MainFrame.h"
#include "platform/RegistryStore.h"
#include "platform/Settings.h"
#include "platform/SettingsSchema.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace mosaikon {

namespace {

// Both templates are 211 x 121 units with a group box framing the controls.
void LayOutPage(QWidget& page, const CDialogUnits& units) {
    // The controls are placed by fixed geometry, not by a layout, so this minimum is what tells
    // the tab widget how much room the page needs.
    page.setMinimumSize(units.Rect(0, 0, 211, 121).size());
    auto* group = new QGroupBox(&page);
    group->setGeometry(units.Rect(7, 8, 198, 99));
    // The frame is a sibling of the controls, not their parent; it has to stay beneath them or it
    // would cover them and take their clicks.
    group->lower();
}

// The position stays fixed and the label grows only to the right and downwards when its text needs
// more than w x h units.
QLabel* AddLabel(QWidget& page, const CDialogUnits& units, const char* text, int x, int y, int w, int h) {
    auto* label = new QLabel(QString::fromUtf8(text), &page);
    QRect r = units.Rect(x, y, w, h);
    // as for the check boxes: the font may be wider than the one the units were made for
    r.setSize(r.size().expandedTo(label->sizeHint()));
    label->setGeometry(r);
    return label;
}

} // namespace

// --- CSetupProperty1 ---

CSetupProperty1::CSetupProperty1(const browsermenu::BrowserMenuRecord& record, QWidget* parent)
    : QWidget(parent), m_record(record) {
    // The font comes first, because the units on the next line are derived from it and all
    // positions follow from them.
    setFont(DialogFont(font()));
    const CDialogUnits units(font());
    LayOutPage(*this, units);
#ifdef _WIN32
    AddLabel(*this, units, SETUP_MENU_INTRO, 15, 25, 170, 10);
#else
    AddLabel(*this, units, SETUP_MENU_INTRO_EXTENSION, 15, 22, 170, 20); // two lines, above the first box
#endif
    const auto box = [&](const char* text, int id, int y) {
        auto* check = new QCheckBox(QString::fromUtf8(text), this);
        check->setProperty("controlId", id);
        QRect r = units.Rect(15, y, 110, 10);
        r.setWidth(std::max(r.width(), check->sizeHint().width())); // never cut the text off
        check->setGeometry(r);
        return check;
    };
    m_pLink = box(SETUP_MENU_LINK, IDC_LINK, 47);
    m_pSelection = box(SETUP_MENU_SELECTION, IDC_SELECTION, 65);
    m_pImage = box(SETUP_MENU_IMAGE, IDC_IMAGE, 83);
}

void CSetupProperty1::showEvent(QShowEvent* event) {
    // A show event also arrives each time the user comes back to this tab; without the guard the
    // stored entries would overwrite ticks not yet applied.
    if (!m_bCreated) OnInitDialog();
    QWidget::showEvent(event);
}

void CSetupProperty1::OnInitDialog() {
    m_bCreated = true;
    // The boxes show the entries as they are now.
    using namespace browsermenu;
    m_bLinkWanted = IsBrowserMenuEntryPresent(BrowserMenuEntryOf(BrowserMenuKind::Link), m_record);
    m_bSelectionWanted = IsBrowserMenuEntryPresent(BrowserMenuEntryOf(BrowserMenuKind::Selection), m_record);
    m_bImageWanted = IsBrowserMenuEntryPresent(BrowserMenuEntryOf(BrowserMenuKind::Image), m_record);
    // Without this the boxes would stay clear, and the next UpdateData(true) would read that back
    // as three unwanted entries.
    UpdateData(false);
}

void CSetupProperty1::UpdateData(bool bSaveAndValidate) {
    if (bSaveAndValidate) {
        m_bLinkWanted = m_pLink->isChecked();
        m_bSelectionWanted = m_pSelection->isChecked();
        m_bImageWanted = m_pImage->isChecked();
    } else {
        m_pLink->setChecked(m_bLinkWanted);
        m_pSelection->setChecked(m_bSelectionWanted);
        m_pImage->setChecked(m_bImageWanted);
    }
}

// There is no test for a page that was never shown: the members would then all be false. In Run
// this page is the first tab, so exec shows it and the members are filled before OK.
void CSetupProperty1::Apply(browsermenu::BrowserMenuRecord& record,
                            const browsermenu::BrowserMenuPlaces& places,
                            platform::DesktopServices& desktop) const {
    // the result is reported by the entries themselves
    browsermenu::ApplyBrowserMenuEntries(m_bLinkWanted, m_bSelectionWanted, m_bImageWanted, record, places,
                                         desktop);
}

// --- CSetupProperty2 ---

CSetupProperty2::CSetupProperty2(const platform::ProfileSettings& settings, QWidget* parent)
    : QWidget(parent), m_settings(settings) {
    setFont(DialogFont(font()));
    const CDialogUnits units(font());
    LayOutPage(*this, units);
    AddLabel(*this, units, SETUP_BITMAP_INTRO, 18, 23, 166, 10);
    QLabel* sizeName = AddLabel(*this, units, SETUP_BITMAP_SIZE, 18, 49, 44, 10);
    // The label's geometry is set once, from this text, so it has room for three digits.
    m_pSizeLabel = AddLabel(*this, units, "999", 66, 49, 13, 10); // replaced when the page opens
    m_pSizeLabel->setProperty("controlId", IDC_SIZE_LABEL);
    AddLabel(*this, units, SETUP_PIXELS, 85, 49, 23, 10);
    m_pSlider = new QSlider(Qt::Horizontal, this);
    m_pSlider->setProperty("controlId", IDC_SLIDER);
    m_pSlider->setGeometry(units.Rect(13, 63, 186, 19));
    m_pSlider->setFocusPolicy(Qt::StrongFocus);
    sizeName->setBuddy(m_pSlider); // names the slider for assistive technology
    AddLabel(*this, units, SETUP_ARROW_KEYS, 18, 89, 181, 10);
    // drags, clicks and keys all arrive here; the slider keeps its own steps
    connect(m_pSlider, &QSlider::valueChanged, this, &CSetupProperty2::OnHScroll);
}

void CSetupProperty2::showEvent(QShowEvent* event) {
    if (!m_bCreated) OnInitDialog();
    QWidget::showEvent(event);
}

void CSetupProperty2::OnInitDialog() {
    m_bCreated = true;
    const int stored = mosaikon::settings::ReadBitmapSize(m_settings);
    {
        // placing the slider is no move: the label keeps the stored number
        // even when the slider had to stop at an end
        const QSignalBlocker blocker(m_pSlider);
        // The range must precede the value: a new slider runs from 0 to 99, so a stored 200 would
        // be cut to 99. m_bCreated is already true here, so it is the blocker, not the test in
        // OnHScroll, that keeps the label untouched.
        m_pSlider->setRange(MIN_SIZE, MAX_SIZE);
        m_pSlider->setValue(stored);
    }
    // Taken from the stored number, not the slider: for a stored 500 the slider stops at 300, yet
    // the text stays "500" and is what OK hands on unless the slider is moved.
    m_strSize = std::to_string(stored);
    m_pSizeLabel->setText(QString::fromStdString(m_strSize));
}

void CSetupProperty2::OnHScroll(int position) {
    // Only the label follows the slider; m_strSize catches up at the next UpdateData(true).
    if (m_bCreated) m_pSizeLabel->setText(QString::number(position));
}

void CSetupProperty2::UpdateData(bool bSaveAndValidate) {
    if (bSaveAndValidate) m_strSize = m_pSizeLabel->text().toStdString();
}

void CSetupProperty2::Apply(platform::ProfileSettings& settings) const {
    mosaikon::settings::ApplyBitmapSizeText(settings, m_strSize);
}

// --- CSetupSheet ---

CSetupSheet::CSetupSheet(const browsermenu::BrowserMenuRecord& record,
                         const platform::ProfileSettings& settings, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(SETUP_TITLE));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);

    m_pTabs = new QTabWidget(this);
    // Both pages are made without a parent and addTab takes them over. They keep references to
    // record and settings, which must outlive the sheet.
    m_pPage1 = new CSetupProperty1(record);
    m_pPage2 = new CSetupProperty2(settings);
    m_pTabs->addTab(m_pPage1, QString::fromUtf8(SETUP_MENU_TAB));
    m_pTabs->addTab(m_pPage2, QString::fromUtf8(SETUP_BITMAP_TAB));
    // Connected after both tabs are in, so the change of current tab caused by the first addTab is
    // not seen; m_nActivePage already starts at 0 to match.
    connect(m_pTabs, &QTabWidget::currentChanged, this, &CSetupSheet::OnTabChanged);

    // no Apply button: everything is applied once, after OK
    auto* buttons = new QDialogButtonBox(this);
    m_pOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_pCancel = buttons->addButton(QString::fromUtf8(BUTTON_CANCEL), QDialogButtonBox::RejectRole);
    m_pOk->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSetupSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSetupSheet::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTabs);
    layout->addWidget(buttons);
}

// index is the page being entered, while m_nActivePage still names the one being left. Going from
// the first tab to the second calls with 1, saves page 0, then records 1.
void CSetupSheet::OnTabChanged(int index) {
    // the page that is left hands its controls back to its members
    if (m_nActivePage == 0 && m_pPage1->IsCreated())
        m_pPage1->UpdateData(true);
    else if (m_nActivePage == 1 && m_pPage2->IsCreated())
        m_pPage2->UpdateData(true);
    m_nActivePage = index;
}

void CSetupSheet::accept() {
    // Both pages are collected, whichever is in front. The IsCreated tests matter: a size page
    // never shown still has "999" in its label, which would otherwise be taken as the chosen size.
    if (m_pPage1->IsCreated()) m_pPage1->UpdateData(true);
    if (m_pPage2->IsCreated()) m_pPage2->UpdateData(true);
    QDialog::accept();
}

bool CSetupSheet::Run(QWidget* parent, platform::DesktopServices& desktop,
                      platform::ProfileSettings& settings, browsermenu::BrowserMenuRecord& record,
                      const browsermenu::BrowserMenuPlaces& places) {
    CSetupSheet sheet(record, settings, parent);
    // Cancel and closing the window both end here, and values already copied to the members by a
    // tab change are dropped with the sheet.
    if (sheet.exec() != QDialog::Accepted) return false;
    // the sheet has closed; first the browser entries, then the size
    sheet.Page1().Apply(record, places, desktop);
    sheet.Page2().Apply(settings);
    return true;
}

} // namespace mosaikon
