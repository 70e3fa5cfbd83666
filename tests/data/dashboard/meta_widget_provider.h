#pragma once

#include "data/dashboard/widget_provider.h"

// One tile per module, titled "Title <module>", its metadata taken from the
// module's "meta"; a module without data has no tile.
class MetaWidgetProvider : public WidgetProvider {
public:
    explicit MetaWidgetProvider(QString module)
        : _module(std::move(module))
    { }
    QString moduleId() const override { return _module; }
    int priority() const override { return 10; }
    bool hasWidgets(const Json* data) const override { return data != nullptr; }
    QList<HomeWidget> getWidgets(const Json* data) const override
    {
        HomeWidget widget;
        widget.id = _module;
        widget.title = QStringLiteral("Title ") + _module;
        if (data && data->contains("meta"))
            widget.metadata = data->at("meta");
        return { widget };
    }
    void onWidgetTapped(const QString&) const override { }
    void onWidgetDismissed(const QString&) const override { }

private:
    QString _module;
};
