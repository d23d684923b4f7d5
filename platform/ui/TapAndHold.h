// Tap-and-hold on a desktop: pressing the left button and holding it still for kHoldMs, a right-button
// press, or the keyboard's context-menu key. Any widget can ask for it with Watch().
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

class QWidget;

namespace ui {

class TapAndHold : public QObject {
    Q_OBJECT
  public:
    static constexpr int kHoldMs = 500;

    // Starts watching `widget` and returns the watcher, which `widget` owns; a second call for the same
    // widget returns the same watcher.
    static TapAndHold* Watch(QWidget* widget);

  signals:
    // The gesture was made at `pos` (the widget's coordinates). Always emitted after the widget has
    // handled the press itself, so a control updates its selection before it is told of the hold.
    void held(const QPoint& pos);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit TapAndHold(QWidget* widget);
    void EmitLater(const QPoint& pos);

    QWidget* m_widget;
    QTimer m_timer;
    QPoint m_pressPos;
};

}  // namespace ui
