// The database options dialog: back the database up to a file, restore it from one, delete every
// course. While it is open the database (and the Today item) let go of the volume file, so the file can
// be copied and replaced; closing it, by OK or Cancel, always takes the database back.
#pragma once

#include "controls/BaseDlg.h"
#include "controls/IButtonListener.h"
#include "shell/DatabaseOptions.h"

class CColorLabel;
class CNotifyButton;

class CDatabaseOptionsDlg : public CBaseDlg, public IButtonListener {
    Q_OBJECT
  public:
    static constexpr int kIdBackup = 10;
    static constexpr int kIdRestore = 11;
    static constexpr int kIdDeleteAll = 12;

    explicit CDatabaseOptionsDlg(QWidget* parent = nullptr);
    // Takes the database back when the dialog was never closed.
    ~CDatabaseOptionsDlg() override;

    void OnButtonClicked(int controlId) override;
    void OnCommand(int id) override;

    // The three commands; each asks what it needs through the file chooser or a message box.
    void Backup();
    void Restore();
    void DeleteAll();

  protected:
    BOOL OnInitDialog() override;
    void CreateControls() override;
    void OnSize(int cx, int cy) override;
    void OnOK() override;
    void OnCancel() override;

  private:
    void TakeBack();

    CDatabaseRelease m_release;
    BOOL m_released = FALSE;
    CNotifyButton* m_backup = nullptr;
    CNotifyButton* m_restore = nullptr;
    CColorLabel* m_explanation = nullptr;
    CNotifyButton* m_deleteAll = nullptr;
};
