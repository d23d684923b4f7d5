// The About box: the program's icon, its version ("Version 1.95") in bold and a line about it, under
// the title "Termwise". It has no OK or Cancel on a command bar; its OK button, Enter, Escape and the
// window's close button end it.
#pragma once

#include <QFont>

#include "controls/BaseDlg.h"
#include "controls/Picture.h"

class QLabel;
class QPushButton;

class CAboutDlg : public CBaseDlg {
    Q_OBJECT
  public:
    static constexpr int kIdVersion = 1000;
    static constexpr int kIdText = 1001;
    static constexpr unsigned kIdIcon = 128;

    explicit CAboutDlg(QWidget* parent = nullptr);

    QLabel* GetVersionLabel() const { return m_version; }
    QLabel* GetTextLabel() const { return m_text; }
    QPushButton* GetOkButton() const { return m_ok; }

  protected:
    void CreateControls() override;
    void OnSize(int cx, int cy) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QLabel* m_version = nullptr;
    QLabel* m_text = nullptr;
    QPushButton* m_ok = nullptr;
    QFont m_boldFont;
    CPicture m_icon;
};
