#include "features/reports/reports_frame.h"

#include <QVBoxLayout>

ReportsFrame::ReportsFrame(QWidget* body, AppScaffoldOptions base, QWidget* parent)
    : QWidget(parent)
    , _body(body)
    , _base(std::move(base))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void ReportsFrame::setChrome(const QString& title, int actionsKey, const Actions& actions)
{
    if (_scaffold && title == _title && actionsKey == _actionsKey)
        return;
    _title = title;
    _actionsKey = actionsKey;
    if (_scaffold) {
        if (_body)
            _body->setParent(nullptr); // kept for the new frame
        delete _scaffold;
    }
    AppScaffoldOptions options = _base;
    if (actions)
        options.actions = actions();
    _scaffold = new AppScaffold(title, _body, options, this);
    layout()->addWidget(_scaffold);
}
