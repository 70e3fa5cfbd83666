#pragma once

#include <QWidget>

// One numbered step of a set-up walkthrough: a 28-pixel accent-tinted
// circle with the number and, unless last, a connector line down to the next
// step; beside it the title, an optional monospace sub-line, the body, an
// optional italic note and an optional code block component. 16 pixels
// follow every step but the last.
class WalkthroughStep : public QWidget {
    Q_OBJECT
public:
    struct Content {
        int number = 1;
        QString title;
        QString subtitle;
        QString body;
        QString note;
    };

    WalkthroughStep(
        const Content& content, bool isLast, QWidget* codeBlock = nullptr, QWidget* parent = nullptr);

    bool isLast() const { return _last; }
    // Whether the connector line is drawn.
    bool hasConnector() const { return !_last; }

private:
    bool _last;
};
