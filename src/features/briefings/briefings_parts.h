#pragma once

#include "base/loadable.h"
#include "shell/app_scaffold.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_style.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

// The widgets the briefings pages share.
namespace briefings_parts {

KitLabel* label(
    const QString& text, const TextSpec& spec, ThemeColor role = &AppTheme::txtPrimary, int maxLines = 0);
KitLabel* fixedLabel(const QString& text, const TextSpec& spec, QRgb colour, int maxLines = 0);
QWidget* columnHost(QVBoxLayout** column, int spacing);
// Replaces what `layout` holds with `widget`, kept at the top.
void setContent(QVBoxLayout* layout, QWidget* widget, bool topAligned = true);
// A pill with the tone at 10 % behind an icon and the text (the secondary
// text colour without a tone).
QWidget* badge(const QString& text, const std::optional<QColor>& tone, KitIcon icon, bool small);

// Whether a server-given picture address may be fetched: http or https only.
bool isFetchablePicture(const QString& address);

// A circle in the brand gradient with the first character of a name; an
// empty name draws a neutral dot. Sizes 24, 28 and 32.
class InitialsAvatar : public QWidget {
    Q_OBJECT
public:
    enum class Size { small = 24, medium = 28, large = 32 };
    InitialsAvatar(const QString& name, Size size, QWidget* parent = nullptr);
    QString initial() const { return _initial; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _initial;
    Size _size;
};

// A picture from an outside address (http or https only; anything else
// shows the failure block), covering its box with rounded corners; a
// placeholder block of `height` while it loads and when it fails.
class RemotePicture : public QWidget {
    Q_OBJECT
public:
    RemotePicture(const QString& address, int height, QWidget* parent = nullptr);
    // Loading until the picture came; failed for an address that is not
    // fetched or a picture that did not decode.
    const LoadState& load() const { return _picture; }
    // Collapses to nothing on failure instead of the failure block.
    void setHideOnFailure(bool hide);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Loadable<QImage> _picture;
    int _height;
    bool _hideOnFailure = false;
};

// A rounded chip on the theme's secondary surface around `content`.
QWidget* surfaceChip(QWidget* content);

// A scrolling list that paints its rows instead of holding a widget per row.
// One Tab stop for the keyboard: Up and Down (Home, End) move between the
// rows, the row the keyboard is on shows the kit's ring and comes into view,
// and Enter, Return or Space activate it as a click does.
class PaintedRowList : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PaintedRowList(QWidget* parent = nullptr);

    std::function<int()> rowCount;
    // Height of a row at the given content width.
    std::function<int(int row, int width)> rowHeight;
    std::function<void(QPainter& painter, const QRect& rect, int row, bool hovered)> paintRow;
    std::function<void(int row)> activated;
    // Runs after every scroll with the offset and its maximum.
    std::function<void(int offset, int maximum)> scrolled;
    // Inset of the rows inside the viewport.
    int inset = 16;
    int maxWidth = 1280;

    // Rows changed: heights measured again and repainted.
    void reload();
    // Whether `row` is at least partly in view.
    bool isRowVisible(int row) const;
    int rowAt(const QPoint& viewportPoint) const;
    QRect rowRect(int row) const; // in viewport coordinates
    // The row the keyboard is on (-1 before it came to one).
    int currentRow() const { return _current; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void layoutRows();
    int contentWidth() const;
    // Moves the keyboard's row to `row` and scrolls it into view.
    void setCurrent(int row);

    QList<int> _tops;
    int _total = 0;
    int _hovered = -1;
    int _current = -1;
    bool _keyboardFocus = false;
};

} // namespace briefings_parts
