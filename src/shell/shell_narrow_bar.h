#pragma once

#include <QPointer>
#include <QSpacerItem>
#include <QWidget>

class KitLabel;
class ShellIconButton;

// The strip of the window's caption buttons at the right end of a bar that
// runs under them, read at the window's zoom whenever the bar's layout asks.
class CaptionStripSpacer : public QSpacerItem {
public:
    explicit CaptionStripSpacer(QWidget* owner);
    QSize sizeHint() const override;
    QSize minimumSize() const override { return sizeHint(); }
    QSize maximumSize() const override;

private:
    QPointer<QWidget> _owner;
};

// The shell's bar over a page on a narrow window when the page is not framed
// by AppScaffold (whose app bar it has the form of): Back while the current
// page chrome or the router's trail has a step to take, the menu button that
// opens the navigation drawer, and the page's title (the chrome's, else the
// route's declared one), clear of the window's caption buttons. It reads the
// current page chrome and the router's state whenever refresh() is called.
class ShellNarrowBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 56;

    explicit ShellNarrowBar(QWidget* parent = nullptr);

    ShellIconButton* menuButton() const { return _menu; }
    QWidget* backButton() const;
    QString title() const;
    void refresh();

Q_SIGNALS:
    void menuRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ShellIconButton* _back;
    ShellIconButton* _menu;
    KitLabel* _title;
};
