#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class FlagNotifier;

// One caption button (46 by 52, a 16-pixel icon), coloured by its hover and
// press state and the theme's brightness.
class CaptionButton : public QWidget {
    Q_OBJECT
public:
    enum class Kind { minimize, maximize, restore, close };
    CaptionButton(Kind kind, std::function<void()> action, QWidget* parent = nullptr);

    Kind kind() const { return _kind; }
    void setKind(Kind kind);
    bool isHovered() const { return _hovered; }
    bool isPressed() const { return _pressed; }
    QColor backgroundColour() const;
    QColor iconColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Kind _kind;
    std::function<void()> _action;
    bool _hovered = false;
    bool _pressed = false;
};

// Wraps every page of the window: the child fills it, the three caption
// buttons sit at the top right, and while the shell's top bar is not mounted
// a drag area as high as they are (52 pixels at zoom 1) runs across the top
// up to the buttons' strip. The
// drag area lies over the page but lets clicks through: the page's own
// controls there (a back button, "Contact us") take their clicks, and only a
// press that no control takes drags the window (or, doubled, maximises it).
class WindowsCaptionOverlay : public QWidget {
    Q_OBJECT
public:
    explicit WindowsCaptionOverlay(QWidget* child, QWidget* parent = nullptr);
    ~WindowsCaptionOverlay() override;

    QWidget* child() const { return _child; }
    CaptionButton* minimizeButton() const { return _minimize; }
    CaptionButton* maximizeButton() const { return _maximize; }
    CaptionButton* closeButton() const { return _close; }
    QWidget* dragArea() const { return _drag; }
    bool isMaximized() const { return _maximized; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool inDragArea(const QPoint& pos) const;
    void syncMaximized();
    void relayout();
    QPointer<QWidget> _child;
    CaptionButton* _minimize;
    CaptionButton* _maximize;
    CaptionButton* _close;
    QWidget* _drag;
    bool _maximized = false;
};

// Whether the shell's own top bar (itself a drag area) is on screen.
FlagNotifier& shellTopBarMounted();
