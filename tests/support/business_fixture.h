#pragma once

#include "features/business/business_services.h"
#include "net/net_fixture.h"
#include "recording_presenter.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QStringList>

#include <memory>

// The business pages' seam over a fake host: a fixed clock, recorded
// navigation and toasts ("success:<title>", "warning:<title>",
// "error:<title>|<message>", "toast:<title>|<action labels>").
struct BusinessFixture : OwnOrSharedNet {
    using OwnOrSharedNet::OwnOrSharedNet;
    QStringList pushed;
    RecordingPresenter recorder;
    QStringList& toasts = recorder.shown;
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
        recorder.toastLine = [](const RecordingPresenter::Toast& toast) -> QString {
            if (toast.options) {
                QStringList labels;
                for (const ToastAction& action : toast.options->actions)
                    labels << action.label;
                return QStringLiteral("toast:") + toast.title + QLatin1Char('|')
                    + labels.join(QLatin1Char(','));
            }
            return RecordingPresenter::variantName(toast.variant) + QLatin1Char(':') + toast.title
                + (toast.message.isEmpty() ? QString() : QLatin1Char('|') + toast.message);
        };
        recorder.onToast = [this](const RecordingPresenter::Toast& toast) {
            if (toast.options)
                lastActions = toast.options->actions;
        };
        s.presenter = recorder.presenterWithOptions();
        return s;
    }

    QList<ToastAction> lastActions;
};
