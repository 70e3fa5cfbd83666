#pragma once

#include "ui/kit/kit_icons.h"

#include <QWidget>

class AppScaffold;

// A page that has only a title and an icon: the title in the page's bar
// (the shell's on wide windows, the narrow scaffold's app bar otherwise) and,
// centred in the body, the icon at 100 pixels, 20 pixels of space and the
// title as a heading.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    PlaceholderPage(const QString& title, KitIcon icon, QWidget* parent = nullptr);

    QString title() const { return _title; }
    KitIcon icon() const { return _icon; }
    AppScaffold* scaffold() const { return _scaffold; }

private:
    QString _title;
    KitIcon _icon;
    AppScaffold* _scaffold = nullptr;
};
