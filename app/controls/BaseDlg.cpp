#include "controls/BaseDlg.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QStyle>
#include <QTimer>

#include "common/AppState.h"
#include "CommandBar.h"
#include "controls/HeaderStrip.h"
#include "HelpLauncher.h"
#include "InputPanel.h"
#include "QtText.h"
#include "common/ProgramResources.h"

namespace {

// The handheld's screen, for a dialog opened while there is no main window.
constexpr int kDefaultWidth = 240;
constexpr int kDefaultHeight = 320;

// Puts the command bar (may be null) at the bottom of `dialog` and returns the height left above it.
int PlaceCommandBar(ui::CommandBar* bar, const QWidget& dialog) {
    // Asked of the bar as the dialog will show it: the first layout runs before the dialog is visible,
    // and the bar must already take its place at the bottom then.
    if (!bar || !bar->isVisibleTo(&dialog)) return dialog.height();
    const int barHeight = bar->sizeHint().height();
    const int clientHeight = dialog.height() - barHeight;
    bar->setGeometry(0, clientHeight, dialog.width(), barHeight);
    return clientHeight;
}

}  // namespace

CBaseDlg::CBaseDlg(QWidget* parent) : QDialog(parent ? parent : AfxGetMainWnd()) {
    // The handheld's dialogs are white; labels and the title strip paint on white as well.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
}

CBaseDlg::~CBaseDlg() {
    qApp->removeEventFilter(this);
}

int CBaseDlg::DoModal() {
    setModal(true);
    return exec();
}

void CBaseDlg::SetTitle(const CString& title) {
    m_title = title;
    if (m_header) m_header->SetText(title);
}

void CBaseDlg::SetWhatIfAware(BOOL aware) {
    m_whatIfAware = aware;
    if (m_header) m_header->SetWhatIfAware(aware);
}

void CBaseDlg::setVisible(bool visible) {
    if (visible && !m_initialised) {
        PlaceOverMainWindow();
        OnInitDialog();
    }
    if (visible) {
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
    }
    QDialog::setVisible(visible);
}

void CBaseDlg::PlaceOverMainWindow() {
    const CString caption = g_appTitle.IsEmpty() ? m_title : g_appTitle;
    setWindowTitle(ui::ToQString(caption));
    if (QWidget* main = AfxGetMainWnd(); main && main != this) {
        setGeometry(main->geometry());
        return;
    }
    resize(kDefaultWidth, kDefaultHeight);
}

BOOL CBaseDlg::OnInitDialog() {
    if (m_headerShown) {
        m_header = new CHeaderStrip(this);
        m_header->SetWhatIfAware(m_whatIfAware);
        m_header->Create(m_title, QRect(), this, kIdHeader);
    }
    CreateControls();
    m_initialised = 1;

    if (m_ownButtons) {
        // The dialog ends through its own OK and Cancel; the title bar's done button goes away (the
        // window's close button then cancels).
        ui::ShowDoneButton(this, false);
    }
    m_commandBar = new ui::CommandBar(this, this);
    std::vector<ui::CommandBar::Button> buttons;
    if (m_ownButtons) {
        buttons.emplace_back(kIdOk, style()->standardIcon(QStyle::SP_DialogSaveButton),
                             LoadResString(kIdsOk));
        buttons.emplace_back(kIdCancel, style()->standardIcon(QStyle::SP_DialogDiscardButton),
                             LoadResString(kIdsCancel));
    }
    if (!m_helpTopic.IsEmpty())
        buttons.emplace_back(kIdHelp, style()->standardIcon(QStyle::SP_DialogHelpButton), CString());
    m_commandBar->AddButtons(buttons);
    // Lay out once now that everything exists, as the first resize would.
    OnSize(width(), PlaceCommandBar(m_commandBar, *this));
    return TRUE;
}

void CBaseDlg::OnOK() {
    QDialog::done(kIdOk);
}

void CBaseDlg::OnCancel() {
    QDialog::done(kIdCancel);
}

void CBaseDlg::OnCommand(int id) {
    switch (id) {
        case kIdOk:
            OnOK();
            break;
        case kIdCancel:
            OnCancel();
            break;
        case kIdHelp:
            OnHelp();
            break;
        case CHeaderStrip::kIdWhatIfEnded:
            OnWhatIfEnded();
            break;
        default:
            break;
    }
}

void CBaseDlg::OnHelp() {
    CString commandLine;
    commandLine.Format(u"Termwise.htm#%s", m_helpTopic);
    ui::StartHelpViewer(commandLine);
}

void CBaseDlg::EnableAllButOne(BOOL enable, QWidget* except) {
    for (QObject* child : children()) {
        auto* window = qobject_cast<QWidget*>(child);
        if (!window || window == except) continue;
        window->setEnabled(enable != 0);
    }
}

void CBaseDlg::OnSize(int cx, int cy) {
    if (m_header) m_header->setGeometry(0, 0, cx, GetHeaderHeight());
}

void CBaseDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (!m_initialised) return;
    OnSize(width(), PlaceCommandBar(m_commandBar, *this));
}

void CBaseDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        OnHelp();
        return;
    }
    // Enter that no control took for itself is the OK of the command bar (while it is enabled); Escape
    // is Cancel through reject().
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && modifiers == Qt::NoModifier) {
        if (!m_ownButtons) {
            OnOK();
            return;
        }
        QAction* ok = m_commandBar ? m_commandBar->FindButton(kIdOk) : nullptr;
        if (ok) {
            ui::CmdUI cmdUI(kIdOk);
            OnUpdateCommand(cmdUI);
            cmdUI.ApplyTo(ok);
            if (ok->isEnabled()) OnCommand(kIdOk);
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CBaseDlg::event(QEvent* event) {
    // The desktop's help request (Shift+F1 and "What's This?") asks for help as the handheld's does.
    if (event->type() == QEvent::WhatsThis || event->type() == QEvent::EnterWhatsThisMode) {
        OnHelp();
        return true;
    }
    return QDialog::event(event);
}

bool CBaseDlg::eventFilter(QObject* watched, QEvent* event) {
    // The buttons follow the update handlers after the user did something in the dialog, once the
    // events it caused have been handled.
    switch (event->type()) {
        case QEvent::MouseButtonRelease:
        case QEvent::KeyRelease: {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && (widget == this || isAncestorOf(widget))) UpdateButtonsWhenIdle();
            break;
        }
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

void CBaseDlg::UpdateButtonsWhenIdle() {
    if (m_updateNote || !m_commandBar) return;
    m_updateNote = true;
    QTimer::singleShot(0, this, [this] {
        m_updateNote = false;
        if (m_commandBar) m_commandBar->UpdateButtons();
    });
}

void CBaseDlg::closeEvent(QCloseEvent* event) {
    // Without own buttons the window's close button is the handheld's title-bar OK.
    if (!m_ownButtons) {
        event->ignore();
        OnOK();
        return;
    }
    QDialog::closeEvent(event);
}
