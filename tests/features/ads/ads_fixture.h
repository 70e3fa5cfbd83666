#pragma once

#include "features/ads/ads_services.h"
#include "features/ads/ads_store.h"
#include "net/net_fixture.h"
#include "recording_presenter.h"

#include <QStringList>

#include <memory>

// The ads pages' seam over a fake host: one AdsStore standing in for
// the scope's, recorded navigation, links and toasts ("success:<title>",
// "error:<title>", "warning:<title>"), and confirmations answered by
// `confirmAnswer`.
struct AdsFixture {
    NetFixture net;
    std::unique_ptr<AdsStore> store;
    QStringList pushed;
    QList<RouteExtra> extras;
    QList<QUrl> opened;
    RecordingPresenter recorder;
    QStringList& toasts = recorder.shown;
    QStringList confirms; // "<title>|<body>|<confirm label>"
    std::optional<bool>& confirmAnswer = recorder.confirmAnswer;
    QStringList granted { QStringLiteral("ads_management") };
    QStringList dialogs; // "<action>:<campaign id>"

    AdsFixture() { confirmAnswer = true; }

    bool start()
    {
        if (!net.start())
            return false;
        net.storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        store = std::make_unique<AdsStore>(net.client.get());
        return true;
    }

    AdsServices services()
    {
        AdsServices s;
        s.adsStore = [this] { return store.get(); };
        s.push = [this](const QString& location, RouteExtra extra) {
            pushed << location;
            extras << extra;
        };
        s.openExternal = [this](const QUrl& url) {
            opened << url;
            return true;
        };
        s.hasPermission = [this](const QString& key) { return granted.contains(key); };
        s.campaignDialog = [this](int action, AdCampaignMetrics campaign) -> QCoro::Task<> {
            dialogs << QString::number(action) + QLatin1Char(':') + campaign.id;
            co_return;
        };
        recorder.toastLine = [](const RecordingPresenter::Toast& toast) -> QString {
            return RecordingPresenter::variantName(toast.variant) + QLatin1Char(':') + toast.title;
        };
        recorder.confirmLine = [](const FeaturePresenter::Confirm&) { return QString(); };
        recorder.onConfirm = [this](const FeaturePresenter::Confirm& request) {
            confirms << request.title + QLatin1Char('|') + request.body + QLatin1Char('|')
                    + request.confirmLabel;
        };
        s.presenter = recorder.presenter();
        return s;
    }

    // The stats call of every platform answers `accounts[platform]` (an
    // empty list when absent); the daily call answers no series.
    void serveStats(const QHash<QString, Json>& accounts)
    {
        net.api.on("POST", "/ads-analytics/stats", [accounts](const FakeRequest& req, FakeResponder& r) {
            const QString platform = req.queryValue(QStringLiteral("platform"));
            const Json body { { "success", true }, { "data", accounts.value(platform, Json::array()) } };
            r.reply(200, { { "Content-Type", "application/json" } }, json::dump(body));
        });
        net.api.onJson(
            "POST", "/ads-analytics/daily", 200, Json { { "success", true }, { "data", Json::array() } });
    }
};
