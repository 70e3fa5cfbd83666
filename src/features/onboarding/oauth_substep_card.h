#pragma once

#include "data/connections/connection_records.h"
#include "data/connections/oauth_connect_target.h"
#include "features/onboarding/substep_registry.h"
#include "ui/kit/kit_style.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class KitLabel;
class OnboardingCardFrame;
class PrimaryButton;

// What the OAuth card reaches; unset members use the connections widgets
// (the in-place connect, the connection list, the asset picker) and the
// brand's name.
struct OAuthCardServices {
    std::function<QCoro::Task<InPlaceConnectResult>(
        const QWidget* context, OAuthConnectTarget target, std::function<void()> onPendingSelection)>
        connect;
    std::function<QCoro::Task<QList<OAuthConnection>>()> connections;
    std::function<QCoro::Task<>(const QWidget* context, QString provider)> pickAssets;
    std::function<QString()> brandName;
};

// The providers the card connects: X (also "twitter"), LinkedIn and Meta,
// looked up lower-cased and untrimmed.
struct OAuthProviderMeta {
    QString label;
    KitInk badge; // the brand's colour, through the theme
    QString iconAsset;
};
std::optional<OAuthProviderMeta> oauthProviderMeta(const QString& provider);

// "oauth": connects one outside account in place and commits
// {"provider": "<as configured>", "connected": true} once an account of that
// provider is connected, by the connect itself or by "I've connected"
// checked against the server's connection list.
class OauthSubstepCard : public QWidget {
    Q_OBJECT
public:
    OauthSubstepCard(SubstepDescriptor descriptor, SubstepCommit onCommit, OAuthCardServices services = {},
        QWidget* parent = nullptr);

    bool supported() const { return _meta.has_value(); }
    bool launched() const { return _launched; }
    bool connecting() const { return _connecting; }
    bool checking() const { return _checking; }
    OnboardingCardFrame* frame() const { return _frame; }
    PrimaryButton* launchButton() const { return _launch; }
    KitLabel* hintLine() const { return _hint; }
    void launch();
    void confirm();

private:
    QCoro::Task<> doLaunch(OAuthConnectTarget target);
    QCoro::Task<> doConfirm();
    void commit();
    void refresh();

    SubstepDescriptor _descriptor;
    SubstepCommit _onCommit;
    OAuthCardServices _services;
    QString _provider;
    std::optional<OAuthProviderMeta> _meta;
    bool _launched = false;
    bool _connecting = false;
    bool _checking = false;
    OnboardingCardFrame* _frame = nullptr;
    PrimaryButton* _launch = nullptr;
    KitLabel* _hint = nullptr;
};

void registerOauthCard(SubstepRendererRegistry& registry);
