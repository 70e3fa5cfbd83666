#pragma once

#include "features/business/business_services.h"
#include "net/net_fixture.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QStringList>

// The business pages' seam over a fake host: a fixed clock, recorded
// navigation and toasts ("success:<title>", "warning:<title>",
// "error:<title>|<message>", "toast:<title>|<action labels>").
struct BusinessFixture {
    NetFixture net;
    QStringList pushed;
    QStringList toasts;
    QList<QUrl> opened;
    int backs = 0;
    bool canGoBack = true;
    QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
    QStringList granted { QStringLiteral("reviews_manage") };

    bool start()
    {
        if (!net.start())
            return false;
        net.storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        return true;
    }

    BusinessServices services()
    {
        BusinessServices s;
        s.client = net.client.get();
        s.clock = [this] { return now; };
        s.push = [this](const QString& location) { pushed << location; };
        s.goBack = [this] {
            if (!canGoBack)
                return false;
            ++backs;
            return true;
        };
        s.openExternal = [this](const QUrl& url) {
            opened << url;
            return true;
        };
        s.hasPermission = [this](const QString& key) { return granted.contains(key); };
        s.presenter.toast = [this](ToastVariant variant, QString title, QString message) {
            const char* kind = variant == ToastVariant::success ? "success"
                : variant == ToastVariant::error                ? "error"
                : variant == ToastVariant::warning              ? "warning"
                                                                : "info";
            toasts << QLatin1String(kind) + QLatin1Char(':') + title
                    + (message.isEmpty() ? QString() : QLatin1Char('|') + message);
        };
        s.presenter.toastWithOptions = [this](QString title, ToastOptions options) {
            QStringList labels;
            for (const ToastAction& action : options.actions)
                labels << action.label;
            toasts << QStringLiteral("toast:") + title + QLatin1Char('|') + labels.join(QLatin1Char(','));
            lastActions = options.actions;
        };
        return s;
    }

    QList<ToastAction> lastActions;
};
