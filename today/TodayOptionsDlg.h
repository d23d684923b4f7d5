// The options dialog of the Today item. The host makes the dialog from the library's template 500
// (platform/ui DialogTemplate.h) and drives it through CustomItemOptionsDlgProc, which forwards every
// message to DlgProc here. CDueListOptionsDlg shows and saves the item's two settings (DueList.h).
#pragma once

#include <QFont>
#include <QPointer>
#include <QWidget>

#include <cstdint>

#include "CString.h"
#include "Module.h"
#include "Types.h"

class QPainter;

class CTodayOptionsDlg {
  public:
    static constexpr int kTitleHeight = 23;

    explicit CTodayOptionsDlg(module::Handle resources) : m_resources(resources) {}
    virtual ~CTodayOptionsDlg() = default;
    CTodayOptionsDlg(const CTodayOptionsDlg&) = delete;
    CTodayOptionsDlg& operator=(const CTodayOptionsDlg&) = delete;

    void SetTitle(const CString& title) { m_title = title; }
    const CString& GetTitle() const { return m_title; }

    // The dialog procedure: activation, paint (the title strip), init, OK (command 1) and Cancel
    // (command 2); FALSE (default handling) for everything else.
    virtual std::intptr_t DlgProc(QWidget* dialog, std::uint32_t message, std::uintptr_t wParam,
                                  std::intptr_t lParam);

  protected:
    // The title in the title font, dark blue, in the top 23 pixels from x 8, and a black line at y 22.
    virtual void PaintTitle(QPainter& painter);
    virtual void CreateTitleFont();
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void AfterPaint(QPainter&) {}

    CString LoadString(unsigned id) const { return module::LoadStringResource(m_resources, id); }

    QPointer<QWidget> m_hDlg;
    // The shell's activation record: its size field and what the shell keeps in it.
    struct ActivateInfo {
        DWORD size = 12;
        DWORD previousState = 0;
        DWORD flags = 0;
    } m_activateInfo;
    int m_titleHeight = kTitleHeight;
    CString m_title;
    module::Handle m_instance = nullptr;
    QFont m_titleFont;
    module::Handle m_resources = nullptr;
};

class CDueListOptionsDlg : public CTodayOptionsDlg {
  public:
    static constexpr int kShowPastDueCheck = 1001;
    static constexpr int kDaysEdit = 1007;
    static constexpr int kDaysSpin = 1008;
    static constexpr int kDaysLabel = 1009;
    static constexpr unsigned kShowPastDueString = 65160;
    static constexpr unsigned kDaysLabelString = 65161;

    using CTodayOptionsDlg::CTodayOptionsDlg;

  protected:
    // The shell's set-up, the title font, the two texts of the resource library, and the settings of
    // the item key when it exists (the template's state otherwise).
    BOOL OnInitDialog() override;
    // Writes both settings when the item key exists, then closes with OK.
    void OnOK() override;
};
