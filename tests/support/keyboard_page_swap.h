#pragma once

#include <QApplication>
#include <QPushButton>
#include <QStackedLayout>
#include <QTest>
#include <QWidget>

// A window whose page has a focused "Continue", reached by the keyboard (the
// last input a key), so that a page put in its place opens as one the person
// reached from the keyboard.
struct KeyboardPageSwap {
    QWidget window;
    QStackedLayout* pages = new QStackedLayout(&window);

    // Shows the window at `size` with the focus on the first page's button;
    // false when the window did not become active.
    bool open(QSize size = { 1280, 800 })
    {
        window.resize(size);
        auto* before = new QWidget;
        auto* next = new QPushButton(QStringLiteral("Continue"), before);
        pages->addWidget(before);
        window.show();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        next->setFocus(Qt::TabFocusReason);
        QTest::keyClick(next, Qt::Key_Shift); // the last input is a key
        return true;
    }

    // Puts `page` in place of the one shown.
    void showPage(QWidget* page)
    {
        pages->addWidget(page);
        pages->setCurrentWidget(page);
    }
};
