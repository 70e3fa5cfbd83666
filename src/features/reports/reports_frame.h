#pragma once

#include "shell/app_scaffold.h"

#include <QPointer>
#include <QWidget>

#include <functional>

// The frame of a report page: an AppScaffold around the page's body, made
// again only when its title or the kind of its actions changes (so scrolling
// and other renders leave the registered top bar as it is).
class ReportsFrame : public QWidget {
    Q_OBJECT
public:
    using Actions = std::function<QList<QPointer<QWidget>>()>;

    ReportsFrame(QWidget* body, AppScaffoldOptions base, QWidget* parent = nullptr);

    // `actionsKey` names the set of actions `actions` makes; a new key (or
    // title) makes the scaffold again.
    void setChrome(const QString& title, int actionsKey, const Actions& actions);
    AppScaffold* scaffold() const { return _scaffold; }
    const QString& title() const { return _title; }

private:
    QPointer<QWidget> _body;
    AppScaffoldOptions _base;
    AppScaffold* _scaffold = nullptr;
    QString _title;
    int _actionsKey = -1;
};
