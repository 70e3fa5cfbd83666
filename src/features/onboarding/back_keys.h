#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Alt+Left, the Back key and the mouse's back button on `page` (and the
// widgets inside it that leave those to it) run `back`.
class BackKeys : public QObject {
    Q_OBJECT
public:
    static void install(QWidget* page, std::function<void()> back);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BackKeys(QWidget* page, std::function<void()> back);
    std::function<void()> _back;
};
