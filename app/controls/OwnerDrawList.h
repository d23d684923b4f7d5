// A scrolling run of fixed-height rows whose drawing is left to a derived class. It reports taps,
// drags, double taps and tap-and-hold to its owner through IListListener.
#pragma once

#include <QWidget>

#include "controls/IListListener.h"
#include "Types.h"

class QPainter;
class QScrollBar;

class COwnerDrawList : public QWidget {
    Q_OBJECT
  public:
    explicit COwnerDrawList(QWidget* parent = nullptr);

    // Makes the list a child of `parent` with id `listId` at `rect`. Style bits: WS_VISIBLE,
    // WS_DISABLED, WS_BORDER (a one-pixel frame around the rows). Always TRUE.
    BOOL Create(DWORD style, const QRect& rect, QWidget* parent, int listId);

    void SetListener(IListListener* listener) { m_listener = listener; }
    // Off: a tap changes the selection without repainting, and a drag does not move it.
    void SetHighlightTracking(BOOL on) { m_highlightTracking = on; }
    // Off: tap-and-hold is not reported.
    void SetContextMenuEnabled(BOOL on) { m_contextMenuEnabled = on; }
    // The margins FitToParent keeps from the parent's edges.
    void SetLayoutMargins(int top, int bottom, int left, int right);

    // The selected row, -1 for none.
    int GetSelected() const { return m_selected; }
    int GetListId() const { return m_listId; }
    int GetTop() const { return m_top; }
    int GetVisibleRows() const { return m_visibleRows; }
    BOOL IsScrollShown() const { return m_scrollShown; }
    QScrollBar* GetScrollBar() const { return m_scrollBar; }

    // Selects `index` (-1: none); nothing when it is already selected. Repaints the two rows when
    // `repaint` is set, then tells the listener OnSelChange(index, 0, id).
    void SetSelection(int index, BOOL repaint);

    // After the derived class changed its rows: back to the top, the scroll bar shown only when there
    // are more rows than fit, and the selection cleared (and reported) when no row is left.
    void Recompute();

    // Spans the parent's width within the left and right margins, starts at the top margin and is as
    // high as the largest whole number of rows that fits above the bottom margin.
    void FitToParent();

    // The row under `point` (the list's coordinates), or -1.
    int HitTest(const QPoint& point) const;
    // The rectangle of row `index` while it is visible; empty otherwise.
    QRect GetRowRect(int index) const;

    // The shades of normal rows, by the parity of the row index, shared by every list.
    static QColor RowShade(int index);
    // Fills `rect` for row `index` (its shade, or the highlight when selected) and sets the painter's
    // pen to the matching text colour.
    void FillRow(QPainter& painter, int index, bool selected, const QRect& rect) const;

  protected:
    virtual short GetRowHeight() const = 0;
    virtual short GetRowCount() const = 0;
    virtual int GetScrollBarWidth() const { return 14; }
    virtual void DrawRow(QPainter& painter, int index, bool selected, const QRect& rect) = 0;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // Up, Down, Page Up, Page Down, Home and End move the selection (the row comes into view); Enter
    // activates the selected row as a double tap does. Other keys go to the parent (Delete to the
    // owner that deletes rows).
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // The area the rows live in: inside the frame, left of a shown scroll bar.
    QRect DrawingRect() const;
    void RepaintRow(int index);

  private:
    QRect ClientRect() const;
    void OnScroll(int position);
    void OnHeld(const QPoint& pos);
    void SelectByUser(int index, bool repaint);
    void EnsureVisible(int index);
    // The row key `key` moves the selection to among `count` rows (count > 0).
    int KeyTarget(int key, int count) const;
    // The focus frame, drawn over the rows while the list has the keyboard.
    void DrawFocus(QPainter& painter) const;

    IListListener* m_listener = nullptr;
    short m_selected = -1;
    short m_top = 0;
    BOOL m_scrollShown = FALSE;
    short m_visibleRows = 0;
    QScrollBar* m_scrollBar;
    int m_listId = 0;
    BOOL m_highlightTracking = TRUE;
    BOOL m_contextMenuEnabled = TRUE;
    int m_layoutTop = 0;
    int m_layoutBottom = 0;
    int m_layoutLeft = 5;
    int m_layoutRight = 5;
    bool m_border = false;
};
