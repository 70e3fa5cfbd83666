#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class PageTopBar;

// The page for a location that matches no route: a top bar "Page not found"
// whose back control, like "Go home", goes to the home route; the message
// and the requested location (query included). Inside the shell (a declared
// location whose page is not built yet) the page's scaffold carries the same
// title and back control instead of a bar of its own.
class NotFoundPage : public QWidget {
    Q_OBJECT
public:
    enum class Frame { standalone, inShell };

    NotFoundPage(const QString& location, std::function<void()> goHome, QWidget* parent = nullptr);
    NotFoundPage(
        const QString& location, std::function<void()> goHome, Frame frame, QWidget* parent = nullptr);
    // The in-shell page: the body in an AppScaffold, which hands the title and
    // the back control to the shell's bar on wide windows and draws its own
    // app bar on narrow ones.
    static QWidget* inShell(const QString& location, std::function<void()> goHome);
    QString location() const { return _location; }
    PageTopBar* topBar() const { return _bar; }
    void goHome();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _location;
    std::function<void()> _goHome;
    PageTopBar* _bar = nullptr; // none inside the shell
};
