#pragma once

#include "features/reports/reports_services.h"
#include "net/net_fixture.h"
#include "recording_presenter.h"

#include <QStringList>

// The reports seam over a fake host, a fixed clock and recorders of what
// the view models show and open.
struct ReportsRecorder {
    QStringList toasts; // "error|title|message"
    QStringList pushed;
    QList<RouteExtra> extras;
    QList<QUrl> opened;
    int pops = 0;
};

inline ReportsServices reportsServices(NetFixture& f, ReportsRecorder& r, QDateTime now = {})
{
    ReportsServices s;
    s.client = f.client.get();
    if (now.isValid())
        s.now = [now] { return now; };
    s.push = [&r](const QString& location, RouteExtra extra) {
        r.pushed << location;
        r.extras << extra;
    };
    s.pop = [&r] { ++r.pops; };
    s.openExternal = [&r](const QUrl& url) {
        r.opened << url;
        return true;
    };
    s.routeKnown = [](const QString& location) { return location.startsWith(u"/mentions/reports/"); };
    s.presenter.toast = [&r](ToastVariant variant, QString title, QString message) {
        r.toasts << RecordingPresenter::variantName(variant) + QLatin1Char('|') + title + QLatin1Char('|')
                + message;
    };
    return s;
}
