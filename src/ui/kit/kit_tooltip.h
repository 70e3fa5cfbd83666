#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QTimer;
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
    // From now on `widget`'s tool tip shows once the pointer has rested on it
    // for `delayMs` instead of when the toolkit asks (its own request, which
    // comes at its own pace, is ignored for this widget). Installs the kit's
    // tooltips when they are not yet.
    static void setDelay(QWidget* widget, int delayMs);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit KitTooltip(QObject* parent = nullptr);
    void showFor(QWidget* widget);
    void hideBubble();
    void stopWaiting();

    QPointer<QLabel> _bubble;
    QPointer<QWidget> _shownFor;
    QTimer* _wait;
    QPointer<QWidget> _waitingFor; // a widget with its own delay the pointer rests on
};
