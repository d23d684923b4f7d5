// The base of every dialog of the program: a title strip at the top, OK, Cancel and Help on the
// dialog's command bar at the bottom, context help through the help viewer, update handlers for its
// menus and buttons, enabling all controls but one, and the hook for what-if mode ended from the strip.
//
// A dialog opens modally over the main window at the main window's size. Derived dialogs create their
// controls in CreateControls and place them in OnSize (after calling the base's) from the shared
// metrics, below GetHeaderHeight().
#pragma once

#include <QDialog>

#include "CString.h"
#include "controls/CmdTarget.h"
#include "Commands.h"
#include "Types.h"

class CHeaderStrip;

namespace ui {
class CommandBar;
}

class CBaseDlg : public QDialog, public ui::ICommandTarget {
    Q_OBJECT
  public:
    // Results of DoModal, as the handheld numbers them.
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    // Command of the Help button (the low 16 bits of the button record's 112382).
    static constexpr int kIdHelp = 46846;
    static constexpr int kIdHeader = 200;
    // The common dialog template of the resource library every dialog is made from.
    static constexpr unsigned kIdTemplate = 135;

    // A dialog over `parent`; null: over the main window (AfxGetMainWnd).
    explicit CBaseDlg(QWidget* parent = nullptr);
    ~CBaseDlg() override;

    // Shows the dialog modally over the main window at its size and returns how it ended: kIdOk,
    // kIdCancel, or the code a derived dialog ended it with.
    virtual int DoModal();

    void SetHelpTopic(const CString& topic) { m_helpTopic = topic; }
    const CString& GetHelpTopic() const { return m_helpTopic; }
    // The title strip's text; set before the dialog runs, or at any time afterwards.
    void SetTitle(const CString& title);
    const CString& GetTitle() const { return m_title; }
    // Whether the title strip turns red in what-if mode; set before the dialog runs.
    void SetWhatIfAware(BOOL aware);

    // 24 when the title strip is shown, 0 otherwise.
    int GetHeaderHeight() const { return m_headerShown ? 24 : 0; }
    // Enables (or disables) every window whose parent is the dialog, its controls and the windows it
    // owns, except `except` (may be null).
    void EnableAllButOne(BOOL enable, QWidget* except);

    CHeaderStrip* GetHeaderStrip() const { return m_header; }
    ui::CommandBar* GetCommandBar() const { return m_commandBar; }
    BOOL IsInitialised() const { return m_initialised; }

    // Commands of the dialog's menus and buttons: OK, Cancel, Help, what-if ended. Derived dialogs
    // handle their own first and pass the rest on.
    void OnCommand(int id) override;
    // The update handlers of the dialog's menus and buttons; the base leaves items as they are.
    void OnUpdateCommand(ui::CmdUI& cmdUI) override {}

    // Starts the help viewer with "Termwise.htm#<help topic>"; nothing is reported when it cannot start.
    void OnHelp();

    // QDialog's own ways out (Enter, Escape, the window's close button) go through OnOK and OnCancel:
    // Enter that no control takes for itself issues the command bar's OK while it is enabled (ends
    // the dialog with OnOK when it has no buttons of its own), Escape cancels.
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }
    void setVisible(bool visible) override;

  protected:
    // Runs once, when the dialog is first shown: the title strip, CreateControls, then the command bar.
    virtual BOOL OnInitDialog();
    // End the dialog with kIdOk and kIdCancel; derived dialogs save or refuse before calling these.
    virtual void OnOK();
    virtual void OnCancel();
    // Every dialog creates its controls here, with the dialog as their parent.
    virtual void CreateControls() = 0;
    // What-if mode was switched off from the title strip; nothing unless overridden.
    virtual void OnWhatIfEnded() {}
    // Lays out the client area `cx` x `cy` (above the command bar); only called once initialised.
    virtual void OnSize(int cx, int cy);

    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    WORD m_rowHeight = 20;
    WORD m_margin = 5;
    WORD m_gap = 2;
    // Show OK and Cancel on the command bar instead of the title bar's OK (the window's close button).
    BOOL m_ownButtons = 1;
    BOOL m_headerShown = 1;

  private:
    void PlaceOverMainWindow();
    void UpdateButtonsWhenIdle();

    CString m_helpTopic;
    CHeaderStrip* m_header = nullptr;
    CString m_title = CString(u"NoText");
    BOOL m_whatIfAware = 0;
    BOOL m_initialised = 0;
    ui::CommandBar* m_commandBar = nullptr;
    bool m_updateNote = false;
};
