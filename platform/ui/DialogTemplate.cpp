/*
 * Builds a QDialog from a table of controls measured in dialog units and lets a window procedure
 * run it through messages. The constructor attaches the procedure, makes the controls in template
 * order and adds a done button; the init message follows, before the dialog is first shown.
 * Buttons, Escape and the close box become command messages and do not end the dialog themselves.
 * It stays open until EndDialog is called, and DialogBoxFromTemplate then returns the result.
 */
#include "DialogTemplate.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "ControlId.h"
#include "InputPanel.h"
#include "QtText.h"
#include "WindowStyles.h"

namespace ui {

namespace {

// The up-down control: two arrow buttons that step the integer of the line edit before it.
class UpDownControl : public QWidget {
  public:
    UpDownControl(QLineEdit* buddy, DWORD style, QWidget* parent) : QWidget(parent), m_buddy(buddy) {
        const bool horizontal = (style & UDS_HORZ) != 0;
        auto* down = new QToolButton(this);
        auto* up = new QToolButton(this);
        down->setArrowType(horizontal ? Qt::LeftArrow : Qt::DownArrow);
        up->setArrowType(horizontal ? Qt::RightArrow : Qt::UpArrow);
        down->setObjectName(QStringLiteral("down"));
        up->setObjectName(QStringLiteral("up"));
        QBoxLayout* layout =
            horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(this)) : new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // Left to right the lowering arrow comes first, top to bottom the raising one, so each
        // arrow points to its own side.
        layout->addWidget(horizontal ? down : up);
        layout->addWidget(horizontal ? up : down);
        connect(up, &QToolButton::clicked, this, [this] { Step(1); });
        connect(down, &QToolButton::clicked, this, [this] { Step(-1); });
    }

  private:
    // The range is the control's default one, 0 to 100; a text that is no number counts as 0.
    void Step(int delta) {
        if (!m_buddy) return;
        // The clamp comes after the step: "abc" stepped up gives 1, "100" stepped up stays 100,
        // and "250" stepped down gives 100, not 249.
        int value = std::clamp(m_buddy->text().toInt() + delta, 0, 100);
        m_buddy->setText(QString::number(value));
    }
    QLineEdit* m_buddy;
};

class TemplateDialog : public QDialog {
  public:
    TemplateDialog(const DialogTemplate& t, WindowProc proc, QWidget* parent) : QDialog(parent) {
        setWindowTitle(ToQString(CString(t.title ? t.title : u"")));
        setObjectName(QStringLiteral("dialog%1").arg(t.id));
        SetWindowProc(this, proc);
        QFontMetrics metrics(font());
        // The scale comes from the dialog's own font and is at least 1, so that no font can shrink
        // the whole layout to nothing.
        m_unitX = std::max(1, metrics.averageCharWidth());
        m_unitY = std::max(1, metrics.height());
        // The done button does not exist yet. That is fine for resizeEvent(), as Qt holds back the
        // resize event of a hidden widget until it is shown.
        resize(ToPixels(QRect(0, 0, t.cx, t.cy)).size());
        // Order matters: an up-down control attaches to the last edit made before it.
        for (unsigned i = 0; i < t.count; ++i) AddControl(t.controls[i]);
        // The handheld's done button sits in the title bar; here it is a button in the bottom corner.
        m_done = new QPushButton(QStringLiteral("OK"), this);
        m_done->setObjectName(QStringLiteral("done"));
        connect(m_done, &QPushButton::clicked, this, [this] { accept(); });
    }

    // Neither override calls QDialog's own version, which would close the dialog. The procedure
    // decides, and may keep it open, for instance while an entry is not acceptable.
    void accept() override { SendWindowMessage(this, kWmCommand, kIdOk, 0); }
    void reject() override { SendWindowMessage(this, kWmCommand, kIdCancel, 0); }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QDialog::paintEvent(event);
        QPainter painter(this);
        // The message carries the address of a local painter, so the procedure must not keep it
        // past this call.
        SendWindowMessage(this, kWmPaint, reinterpret_cast<std::uintptr_t>(&painter), 0);
    }
    void resizeEvent(QResizeEvent* event) override {
        QDialog::resizeEvent(event);
        const QSize hint = m_done->sizeHint();
        // Keeps the button 4 pixels off both edges: in a 240 by 320 dialog, a 60 by 24 button goes
        // to 176, 292.
        m_done->setGeometry(width() - hint.width() - 4, height() - hint.height() - 4, hint.width(),
                            hint.height());
    }
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        SendWindowMessage(this, kWmActivate, 1, 0);
    }

  private:
    QRect ToPixels(const QRect& units) const {
        // Four units across make one average character width, eight down one line height.
        // Multiplying first keeps the fraction: 10 units at 6 pixels give 60 / 4 = 15, where 10 /
        // 4 * 6 would give 12.
        return QRect(units.x() * m_unitX / 4, units.y() * m_unitY / 8, units.width() * m_unitX / 4,
                     units.height() * m_unitY / 8);
    }

    void AddControl(const DialogControlTemplate& c) {
        const QString text = ToQString(CString(c.text ? c.text : u""));
        const QRect rect = ToPixels(QRect(c.x, c.y, c.cx, c.cy));
        QWidget* widget = nullptr;
        switch (c.kind) {
            case DialogControlKind::kStatic: {
                auto* label = new QLabel(text, this);
                // Otherwise QLabel guesses the format, and a text with tags in it would be shown
                // as rich text.
                label->setTextFormat(Qt::PlainText);
                // The alignment is a value within the masked bits, not a flag of its own, so it is
                // compared whole once the other style bits are gone.
                const DWORD align = c.style & SS_TYPEMASK;
                label->setAlignment((align == SS_RIGHT    ? Qt::AlignRight
                                     : align == SS_CENTER ? Qt::AlignHCenter
                                                          : Qt::AlignLeft) |
                                    Qt::AlignVCenter);
                widget = label;
                break;
            }
            case DialogControlKind::kCheckBox:
                widget = new QCheckBox(text, this);
                break;
            case DialogControlKind::kEdit:
                widget = new QLineEdit(text, this);
                m_lastEdit = static_cast<QLineEdit*>(widget);
                break;
            case DialogControlKind::kButton: {
                auto* button = new QPushButton(text, this);
                // The id is copied because `c` is gone by the time the button is clicked.
                connect(button, &QPushButton::clicked, this, [this, id = c.id] {
                    SendWindowMessage(this, kWmCommand, static_cast<std::uintptr_t>(id), 0);
                });
                widget = button;
                break;
            }
            case DialogControlKind::kUpDown:
                AddUpDown(c, rect);
                // AddUpDown sets the id and geometry itself, as the rectangle may change there.
                return;
        }
        SetControlId(widget, c.id);
        // Controls count as visible whatever their template says; as children of a hidden dialog
        // they appear along with it.
        ApplyWindowStyle(widget, c.style | WS_VISIBLE, rect);
    }

    // An automatic buddy is the edit before it; aligned right, it takes the right end of that edit.
    void AddUpDown(const DialogControlTemplate& c, QRect rect) {
        // Without a buddy the arrows are still shown, but Step() does nothing.
        QLineEdit* buddy = (c.style & UDS_AUTOBUDDY) ? m_lastEdit : nullptr;
        auto* upDown = new UpDownControl(buddy, c.style, this);
        if (buddy && (c.style & UDS_ALIGNRIGHT)) {
            QRect edit = buddy->geometry();
            // The two share the edit's old width. An edit at x 10, 60 wide, with arrows 12 wide
            // shrinks to 48 and ends at 57; the arrows take 58 to 69, where the edit used to end.
            edit.setWidth(std::max(0, edit.width() - rect.width()));
            buddy->setGeometry(edit);
            rect.moveTopLeft(QPoint(edit.right() + 1, edit.top()));
            rect.setHeight(edit.height());
        }
        SetControlId(upDown, c.id);
        ApplyWindowStyle(upDown, c.style | WS_VISIBLE, rect);
    }

    int m_unitX = 1;
    int m_unitY = 1;
    QLineEdit* m_lastEdit = nullptr;
    QPushButton* m_done = nullptr;
};

}  // namespace

const DialogTemplate* FindDialogTemplate(module::Handle library, unsigned id) {
    // The cast checks nothing, so the export must really have the type DialogTemplateFn. A null
    // symbol gives a null template, the same answer as when the function itself returns null.
    auto find = reinterpret_cast<DialogTemplateFn>(module::Symbol(library, kDialogTemplateExport));
    return find ? find(id) : nullptr;
}

QDialog* CreateDialogFromTemplate(const DialogTemplate& dialogTemplate, WindowProc proc,
                                  std::intptr_t initParam, QWidget* parent) {
    auto* dialog = new TemplateDialog(dialogTemplate, proc, parent);
    dialog->setResult(kIdCancel);
    // Sent once construction is over, so the procedure can find every control by id. It runs
    // before the caller has the pointer.
    SendWindowMessage(dialog, kWmInitDialog, 0, initParam);
    return dialog;
}

int DialogBoxFromTemplate(const DialogTemplate& dialogTemplate, WindowProc proc, std::intptr_t initParam,
                          QWidget* parent) {
    // The dialog is deleted on return even when it has a parent; its destructor takes it off the
    // parent's list of children.
    std::unique_ptr<QDialog> dialog(CreateDialogFromTemplate(dialogTemplate, proc, initParam, parent));
    dialog->exec();
    return dialog->result();
}

bool EndDialog(QWidget* dialog, int result) {
    auto* box = qobject_cast<QDialog*>(dialog);
    if (!box) return false;
    // done() goes past accept() and reject(), which would only send the procedure another command.
    box->done(result);
    return true;
}

void InitFullScreenDialog(QWidget* dialog) {
    if (!dialog) return;
    ShowDoneButton(dialog, true);
    RaiseInputPanel(false);
    if (QWidget* owner = dialog->parentWidget()) {
        // Takes the size of the owner's top-level window, as the owner may be a small widget
        // inside it. Without an owner the screen's available area is used.
        dialog->resize(owner->window()->size());
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        dialog->resize(screen->availableSize());
    }
}

}  // namespace ui
