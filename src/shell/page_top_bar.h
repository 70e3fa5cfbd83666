#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class KitLabel;

// The window top bar, 52 pixels at zoom 1.0: a drag area of the window (a double click
// maximises or restores), with optional window menu buttons, a back button (or
// a 32-pixel gap), the title followed by " | " and the application name, an
// optional centre widget and the actions, which end 138 pixels short of the
// right edge (the caption buttons' strip, native-sized at every zoom).
class PageTopBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 52;
    static constexpr int captionStrip = 138;
    // One of the window's three caption buttons (captionStrip is all three).
    static constexpr int captionButtonWidth = captionStrip / 3;
    // The caption buttons' strip as the window showing `widget` sizes them:
    // at the window's zoom (the shell's own, 1 while its chrome shows).
    static int captionStripAt(const QWidget* widget);

    explicit PageTopBar(QWidget* parent = nullptr);

    void setTitle(const std::optional<QString>& title);
    void setShowBack(bool show);
    void setOnBack(std::function<void()> onBack);
    // The bar does not take ownership of actions it is given; it places them.
    void setActions(const QList<QPointer<QWidget>>& actions);
    void setCenter(QWidget* center);
    void setMenuButtons(QWidget* menuButtons, int width);

    bool showsBack() const { return _showBack; }
    QString displayedTitle() const; // "Title | App", or "" without a title
    QWidget* backButton() const { return _back; }

    // The title's width limit for a bar `barWidth` wide at `zoom`, with a
    // centred widget `centerWidth` wide (0: none).
    static int titleWidth(int barWidth, int centerWidth, int menuButtonsWidth, qreal zoom = 1.0);

    // What the back button does: the window's back action (WindowBack), as
    // the back keys do. A handler given with setOnBack is the step of the
    // page under the bar for that action while the bar shows its arrow.
    void goBack();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();

    std::optional<QString> _title;
    bool _showBack = false;
    std::function<void()> _onBack;
    QList<QPointer<QWidget>> _actions;
    QPointer<QWidget> _center;
    QPointer<QWidget> _menuButtons;
    int _menuButtonsWidth = 0;
    QWidget* _back = nullptr;
    KitLabel* _titleLabel = nullptr;
    QWidget* _actionRow = nullptr;
};

// A process-wide flag with a change signal.
class FlagNotifier : public QObject {
    Q_OBJECT
public:
    bool value() const { return _value; }
    void setValue(bool value)
    {
        if (_value == value)
            return;
        _value = value;
        emit changed(value);
    }
Q_SIGNALS:
    void changed(bool value);

private:
    bool _value = false;
};
