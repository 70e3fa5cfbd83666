#pragma once

#include "data/insights/ads_view_model.h"
#include "features/ads/ads_services.h"
#include "net/net_fixture.h"

#include <QStringList>

#include <memory>

// The ads pages' seam over a fake host: one AdsViewModel standing in for
// the scope's, recorded navigation, links and toasts ("success:<title>",
// "error:<title>", "warning:<title>"), and confirmations answered by
// `confirmAnswer`.
struct AdsFixture {
    NetFixture net;
    std::unique_ptr<AdsViewModel> model;
    QStringList pushed;
    QList<RouteExtra> extras;
    QList<QUrl> opened;
    QStringList toasts;
    QStringList confirms; // "<title>|<body>|<confirm label>"
    std::optional<bool> confirmAnswer = true;
    QStringList granted { QStringLiteral("ads_management") };
    QStringList dialogs; // "<action>:<campaign id>"

    bool start()
    {
        if (!net.start())
            return false;
        net.storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        model = std::make_unique<AdsViewModel>(net.client.get());
        return true;
    }

    AdsServices services()
    {
        AdsServices s;
        s.adsModel = [this] { return model.get(); };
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
        s.presenter.toast = [this](ToastVariant variant, QString title, QString) {
            const char* kind = variant == ToastVariant::success ? "success"
                : variant == ToastVariant::error                ? "error"
                : variant == ToastVariant::warning              ? "warning"
                                                                : "info";
            toasts << QLatin1String(kind) + QLatin1Char(':') + title;
        };
        s.presenter.confirm = [this](FeaturePresenter::Confirm request) -> QCoro::Task<std::optional<bool>> {
            confirms << request.title + QLatin1Char('|') + request.body + QLatin1Char('|')
                    + request.confirmLabel;
            co_return confirmAnswer;
        };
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
