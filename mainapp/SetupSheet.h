// The settings sheet "設定": a modal dialog with two tabbed pages, the
// browser's context-menu entries and the bitmap size, and OK and Cancel only.
// Nothing is written while it is open; OK applies both pages once it has
// closed, Cancel applies nothing.
#pragma once

#include "app/browsermenu/BrowserMenu.h"
#include "mainapp/DialogUnits.h"
#include "platform/SettingsSchema.h"

#include <QDialog>
#include <QWidget>

#include <string>

class QCheckBox;
class QLabel;
class QSlider;
class QTabWidget;
class QPushButton;

namespace platform {
class DesktopServices;
class ProfileSettings;
class RegistryStore;
} // namespace platform

namespace mosaikon {

// Page "ｺﾝﾃｷｽﾄﾒﾆｭｰ" (template 130): one check box per browser menu entry,
// set from whether the entry is on when the page is first shown.
class CSetupProperty1 : public QWidget {
    Q_OBJECT
public:
    static constexpr int IDD = 130;
    static constexpr int IDC_LINK = 1000;
    static constexpr int IDC_SELECTION = 1001;
    static constexpr int IDC_IMAGE = 1002;

    explicit CSetupProperty1(const browsermenu::BrowserMenuRecord& record, QWidget* parent = nullptr);

    // Boxes from the members (false) or members from the boxes (true).
    void UpdateData(bool bSaveAndValidate);
    bool IsCreated() const { return m_bCreated; }
    // After the sheet's OK: rewrites the entries as the members say.
    void Apply(browsermenu::BrowserMenuRecord& record, const browsermenu::BrowserMenuPlaces& places,
               platform::DesktopServices& desktop) const;

    QCheckBox* LinkBox() const { return m_pLink; }
    QCheckBox* SelectionBox() const { return m_pSelection; }
    QCheckBox* ImageBox() const { return m_pImage; }

    bool m_bLinkWanted = false;
    bool m_bImageWanted = false;
    bool m_bSelectionWanted = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();

    const browsermenu::BrowserMenuRecord& m_record;
    QCheckBox* m_pLink = nullptr;
    QCheckBox* m_pSelection = nullptr;
    QCheckBox* m_pImage = nullptr;
    bool m_bCreated = false;
};

// Page "ﾋﾞｯﾄﾏｯﾌﾟ" (template 131): a slider from 0 to 300 for "BmpSize" and the
// label that shows the size. The label's text, not the slider, is stored.
class CSetupProperty2 : public QWidget {
    Q_OBJECT
public:
    static constexpr int IDD = 131;
    static constexpr int IDC_SLIDER = 1007;
    static constexpr int IDC_SIZE_LABEL = 1008;
    static constexpr int MIN_SIZE = platform::settings::BMP_MIN_SIZE;
    static constexpr int MAX_SIZE = platform::settings::BMP_MAX_SIZE;

    explicit CSetupProperty2(const platform::ProfileSettings& settings, QWidget* parent = nullptr);

    // The size text from the label (true); the label is only ever set by the
    // page itself, so there is no other direction.
    void UpdateData(bool bSaveAndValidate);
    bool IsCreated() const { return m_bCreated; }
    // After the sheet's OK: "BmpSize" from the size text as atoi reads it;
    // nothing when the text is empty (the page was never shown).
    void Apply(platform::ProfileSettings& settings) const;

    QSlider* Slider() const { return m_pSlider; }
    QLabel* SizeLabel() const { return m_pSizeLabel; }

    std::string m_strSize;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void OnHScroll(int position);

    const platform::ProfileSettings& m_settings;
    QSlider* m_pSlider = nullptr;
    QLabel* m_pSizeLabel = nullptr;
    bool m_bCreated = false;
};

class CSetupSheet : public QDialog {
    Q_OBJECT
public:
    CSetupSheet(const browsermenu::BrowserMenuRecord& record, const platform::ProfileSettings& settings,
                QWidget* parent = nullptr);

    // The settings command: runs the sheet and, on OK only, applies the
    // browser menu entries and then the bitmap size. true when OK closed it.
    // record is where the entries are kept (on Linux the settings file itself).
    static bool Run(QWidget* parent, platform::DesktopServices& desktop, platform::ProfileSettings& settings,
                    browsermenu::BrowserMenuRecord& record, const browsermenu::BrowserMenuPlaces& places);

    CSetupProperty1& Page1() const { return *m_pPage1; }
    CSetupProperty2& Page2() const { return *m_pPage2; }
    QTabWidget* Tabs() const { return m_pTabs; }
    QPushButton* OkButton() const { return m_pOk; }
    QPushButton* CancelButton() const { return m_pCancel; }

public slots:
    void accept() override;

private:
    void OnTabChanged(int index);

    CSetupProperty1* m_pPage1 = nullptr;
    CSetupProperty2* m_pPage2 = nullptr;
    QTabWidget* m_pTabs = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
    int m_nActivePage = 0;
};

} // namespace mosaikon
