#pragma once

#include <QPointer>
#include <QScrollArea>

class KitAnimation;
struct BoxDecoration;

// The look of a document's paper: the document paper colour, a hairline
// border, rounded corners and the theme's card shadows.
BoxDecoration documentSheetDecoration(const QWidget* context);

// A document shown on paper: a sheet in documentSheetDecoration (56 pixels
// of space left and right, 48 above, 64 below, at least as tall as the view
// less 48) at most `maxWidth` wide and centred, in a vertical scroll view
// with 24 pixels around the sheet; the sheet grows with its content and
// scrolls as a whole. The content is moved right by the left inset, which
// animates over 180 ms when it changes.
class DocumentSheet : public QScrollArea {
    Q_OBJECT
public:
    DocumentSheet(QWidget* child, qreal maxWidth, QWidget* parent = nullptr);

    QWidget* child() const { return _child; }
    QWidget* paper() const { return _paper; }
    // Logical pixels.
    void setLeftInset(qreal inset, bool animate = true);
    qreal leftInset() const;
    qreal targetLeftInset() const { return _inset; }

    static constexpr int insetDurationMs = 180;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyGeometry();

    QPointer<QWidget> _child;
    QWidget* _canvas;
    QWidget* _paper;
    qreal _maxWidth;
    qreal _inset = 0;
    bool _applying = false;
    KitAnimation* _insetAnimation;
};
