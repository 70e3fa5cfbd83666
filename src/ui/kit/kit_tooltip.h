#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QWidget;

// The kit's tooltip: a small dark bubble (the primary text colour at 92 %
// with the ground colour as text, 12 pixels, medium) that ignores the pointer.
// One style for every tooltip of the application: KitTooltip::installForToolTips()
// shows each widget's toolTip() as this bubble instead of the toolkit's.
class KitTooltip : public QObject {
    Q_OBJECT
public:
    enum class Side { right, above, below };

    // Paints `bubble` (made with makeBubble()) in the kit's style for `text`
    // and places it on `side` of `anchor`, 8 pixels away, inside the window.
    static void place(QLabel* bubble, const QWidget* anchor, const QString& text, Side side);
    static QLabel* makeBubble(QWidget* window);

    // From now on a widget's toolTip() shows as the kit's bubble, below the
    // widget (above it near the window's bottom edge), when the toolkit asks
    // for a tooltip; hidden again when the pointer leaves, presses or the
    // widget hides. Idempotent.
    static void installForToolTips();
    // The bubble installForToolTips() shows now (null when none is shown).
    static QLabel* shownToolTipBubble();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit KitTooltip(QObject* parent = nullptr);
    void showFor(QWidget* widget);
    void hideBubble();

    QPointer<QLabel> _bubble;
    QPointer<QWidget> _shownFor;
};
