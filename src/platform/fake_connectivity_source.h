#pragma once

#include "platform/connectivity_source.h"

// A connectivity source that tests drive: setKinds() changes the kinds and
// emits kindsChanged() when they differ.
class FakeConnectivitySource : public ConnectivitySource {
    Q_OBJECT
public:
    explicit FakeConnectivitySource(QStringList kinds = { QStringLiteral("wifi") }, QObject* parent = nullptr)
        : ConnectivitySource(parent)
        , _kinds(std::move(kinds))
    { }

    QStringList currentKinds() const override { return _kinds; }

    void setKinds(const QStringList& kinds)
    {
        if (kinds == _kinds)
            return;
        _kinds = kinds;
        emit kindsChanged(_kinds);
    }

private:
    QStringList _kinds;
};
