#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class PageTopBar;

// The page for a location that matches no route: a top bar "Page not found"
// whose back control, like "Go home", goes to the home route; the message
// and the requested location (query included).
class NotFoundPage : public QWidget {
    Q_OBJECT
public:
    NotFoundPage(const QString& location, std::function<void()> goHome, QWidget* parent = nullptr);
    QString location() const { return _location; }
    PageTopBar* topBar() const { return _bar; }
    void goHome();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _location;
    std::function<void()> _goHome;
    PageTopBar* _bar;
};
