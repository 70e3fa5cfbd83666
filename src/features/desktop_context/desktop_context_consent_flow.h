#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QWidget>

class KitAnimation;
class PrimaryButton;
class TextActionButton;

// The three consent screens: what is read, what is never looked at, what
// the leader controls. "Turn it on" on the last one agrees; "Not now" on the
// first, or a dismissal on any, refuses.
struct DesktopContextConsentScreen {
    QString title;
    QString body; // screen one
    QStringList bullets; // screens two and three
    QString footnote; // screen two
};

// The three progress marks under the screens: the shown one wide in the
// accent colour, the others small dots in the tertiary ink at 30 %.
class DesktopContextConsentMarks : public QWidget {
    Q_OBJECT
public:
    explicit DesktopContextConsentMarks(QWidget* parent = nullptr);

    void setCurrent(int index);
    int current() const { return _current; }
    // The marks' rectangles in logical pixels, centred in `width`.
    static QList<QRectF> markRects(int current, qreal width);
    QColor markColour(int index) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _current = 0;
};

// The consent as one paged card: the three screens side by side behind a
// 320-pixel window, moved only by the buttons (220 ms, ease-out), the marks,
// and the button row ("Not now" or "Back" at the left, "Next" or "Turn it
// on" at the right).
class DesktopContextConsentCard : public QWidget {
    Q_OBJECT
public:
    explicit DesktopContextConsentCard(QWidget* parent = nullptr);
    ~DesktopContextConsentCard() override;

    int index() const { return _index; }
    TextActionButton* secondaryButton() const { return _secondary; }
    PrimaryButton* primaryButton() const { return _primary; }
    DesktopContextConsentMarks* marks() const { return _marks; }
    // The screens' pages, in order.
    QList<QWidget*> pages() const { return _pages; }

    // "Next" / "Turn it on": the next screen, or agreement on the last.
    void goNext();
    // "Back": the previous screen (nothing on the first).
    void goBack();

Q_SIGNALS:
    // "Turn it on" (true) or "Not now" (false).
    void finished(bool agreed);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showIndex(int index);
    void placePages();

    QWidget* _window = nullptr;
    QList<QWidget*> _pages;
    KitAnimation* _offset = nullptr;
    DesktopContextConsentMarks* _marks = nullptr;
    TextActionButton* _secondary = nullptr;
    PrimaryButton* _primary = nullptr;
    int _index = 0;
};

class DesktopContextConsentFlow {
public:
    static QList<DesktopContextConsentScreen> screens();
    static QString primaryLabel(int index); // "Next", "Next", "Turn it on"
    static QString secondaryLabel(int index); // "Not now", then "Back"

    // The card in a dialog over `context`; true exactly when the leader
    // agreed. A tap outside refuses. Counts as an open modal while shown.
    static QCoro::Task<bool> showOver(QWidget* context);
};
