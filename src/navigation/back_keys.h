#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Alt+Left, the Back key and the mouse's back button on `page` (and the
// widgets inside it that leave those to it) run `back`, while `offered`
// (when given) says the page has a back step; otherwise they go on to the
// page's parent.
class BackKeys : public QObject {
    Q_OBJECT
public:
    static void install(QWidget* page, std::function<void()> back, std::function<bool()> offered = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BackKeys(QWidget* page, std::function<void()> back, std::function<bool()> offered);
    std::function<void()> _back;
    std::function<bool()> _offered;
};
