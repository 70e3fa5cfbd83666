#pragma once

#include "data/onboarding/held_onboarding_transport.h"
#include "features/onboarding_goals/connect_beat_services.h"
#include "recording_navigation.h"
#include "recording_presenter.h"
#include "ui/onboarding/onboarding_timers.h"

#include <QStringList>

#include <memory>
#include <stdexcept>

// Services for the connect-type pages over a fake walker transport, a
// hand-driven clock and connection lists held here ("the server's"):
// navigations, snack bars, connects and confirmations are recorded.
struct ConnectBeatFixture {
    std::shared_ptr<HeldOnboardingTransport> transport = std::make_shared<HeldOnboardingTransport>();
    std::shared_ptr<FakeOnboardingTimers> timers = std::make_shared<FakeOnboardingTimers>();
    QStringList navigations;
    RecordingPresenter recorder;
    QStringList& snacks = recorder.shown; // toast titles
    QStringList connects; // "provider" or "provider/product"
    QList<OAuthConnection> oauth;
    QList<ProductConnection> products;
    int listReads = 0;
    // The product list cannot be read while set.
    bool productsFail = false;
    // What the next consent answers; each is taken once. Empty: success.
    QList<OAuthConnectResult> results;
    // Connections the server lists once the next consent ends.
    QList<OAuthConnection> oauthAfterConnect;
    QList<ProductConnection> productsAfterConnect;
    QList<InPlaceConnectResult> inPlaceResults;
    OAuthAssetPickerOutcome pickerOutcome = OAuthAssetPickerOutcome::notShown;
    QList<FeaturePresenter::Confirm>& confirms = recorder.confirms;
    std::optional<bool>& confirmAnswer = recorder.confirmAnswer;
    std::optional<QString> roleId;

    ConnectBeatFixture() { confirmAnswer = true; }

    static OAuthConnection oauthOf(const char* provider, bool connected = true)
    {
        OAuthConnection c;
        c.provider = QString::fromLatin1(provider);
        c.connected = connected;
        return c;
    }
    static ProductConnection productOf(const char* product, const char* status = "connected")
    {
        ProductConnection p;
        p.product = QString::fromLatin1(product);
        p.status = QString::fromLatin1(status);
        p.connected = p.status == u"connected";
        return p;
    }

    void settleConnect()
    {
        oauth += oauthAfterConnect;
        products += productsAfterConnect;
        oauthAfterConnect.clear();
        productsAfterConnect.clear();
    }

    ConnectBeatServices services()
    {
        ConnectBeatServices s;
        auto fake = transport;
        s.walkerTransport = [fake] { return std::static_pointer_cast<OnboardingTransport>(fake); };
        s.navigation = [this](QWidget*) { return recordingNavigation(navigations); };
        s.afterFrame = [](std::function<void()> fn) { fn(); };
        s.connections.oauth = [this]() -> QCoro::Task<QList<OAuthConnection>> {
            ++listReads;
            QList<OAuthConnection> listed = oauth; // co_return would move from the member
            co_return listed;
        };
        s.connections.products = [this]() -> QCoro::Task<QList<ProductConnection>> {
            if (productsFail)
                throw std::runtime_error("HTTP 503 products unavailable");
            QList<ProductConnection> listed = products;
            co_return listed;
        };
        s.connectAccount
            = [this](QString provider, std::optional<QString> product) -> QCoro::Task<OAuthConnectResult> {
            connects << provider + (product ? QStringLiteral("/") + *product : QString());
            const OAuthConnectResult result = results.isEmpty()
                ? OAuthConnectResult { { QStringLiteral("status"), QStringLiteral("success") },
                      { QStringLiteral("provider"), provider } }
                : results.takeFirst();
            settleConnect();
            if (result.contains(QStringLiteral("throw")))
                throw std::runtime_error(result.value(QStringLiteral("throw")).toStdString());
            co_return result;
        };
        s.assetPicker
            = [this](OAuthConnectResult) -> QCoro::Task<OAuthAssetPickerOutcome> { co_return pickerOutcome; };
        s.inPlaceConnect = [this](OAuthConnectTarget target) -> QCoro::Task<InPlaceConnectResult> {
            connects << target.provider
                    + (target.product ? QStringLiteral("/") + *target.product : QString());
            settleConnect();
            co_return inPlaceResults.isEmpty() ? InPlaceConnectResult::success : inPlaceResults.takeFirst();
        };
        s.pickedRoleId = [this] { return roleId; };
        s.timers = timers.get();
        s.userName = [] { return QStringLiteral("Ada"); };
        recorder.toastLine = [](const RecordingPresenter::Toast& toast) { return toast.title; };
        recorder.confirmLine = [](const FeaturePresenter::Confirm&) { return QString(); };
        s.presenter = recorder.presenter();
        return s;
    }

    int count(const QByteArray& method, const QString& requestPath) const
    {
        int n = 0;
        for (const OnboardingRequest& request : transport->requests)
            n += request.method == method && request.path == requestPath ? 1 : 0;
        return n;
    }
    // The body of the last commit to `module`/`substep`, as sent.
    QByteArray lastCommit(const char* module, const char* substep) const
    {
        const OnboardingRequest* request = transport->last("POST",
            QStringLiteral("/onboarding/substep/%1/%2/commit")
                .arg(QString::fromLatin1(module), QString::fromLatin1(substep)));
        return request ? QByteArray::fromStdString(request->body.dump()) : QByteArray();
    }
};
