#include "features/onboarding/oauth_substep_card.h"

#include "base/async.h"
#include "config/brand_config.h"
#include "data/connections/oauth_connection_service.h"
#include "features/onboarding/choice_cards.h"
#include "ui/connections/in_place_connect.h"
#include "ui/connections/oauth_asset_picker.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/onboarding/onboarding_card_frame.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

std::optional<OAuthProviderMeta> oauthProviderMeta(const QString& provider)
{
    const QString key = provider.toLower();
    if (key == u"twitter" || key == u"x")
        return OAuthProviderMeta { QStringLiteral("X"), fixedInk(AppTheme::shadowInk),
            QStringLiteral("assets/icons/x.svg") };
    if (key == u"linkedin")
        return OAuthProviderMeta { QStringLiteral("LinkedIn"), ink(&AppTheme::brandLinkedIn),
            QStringLiteral("assets/icons/linkedin.svg") };
    if (key == u"meta")
        return OAuthProviderMeta { QStringLiteral("Meta"), ink(&AppTheme::brandFacebook),
            QStringLiteral("assets/icons/facebook.svg") };
    return std::nullopt;
}

namespace {

// The provider's badge: a rounded square in its colour, its icon in white.
class ProviderBadge : public QWidget {
public:
    ProviderBadge(OAuthProviderMeta meta, QWidget* parent)
        : QWidget(parent)
        , _meta(std::move(meta))
    {
        setFixedSize(ZoomScope::px(this, 44), ZoomScope::px(this, 44));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(_meta.badge.resolve(this));
        const qreal radius = ZoomScope::px(this, 10);
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
        const qreal side = width() * 0.5;
        const QRectF icon((width() - side) / 2, (height() - side) / 2, side, side);
        if (!KitIcons::paintSvg(painter, icon, _meta.iconAsset, QColor::fromRgba(AppTheme::inkOnFill)))
            KitIcons::paint(painter, icon, KitIcon::globe, QColor::fromRgba(AppTheme::inkOnFill));
    }

private:
    OAuthProviderMeta _meta;
};

QCoro::Task<> showPicker(const QWidget* context, QString provider)
{
    co_await presentOAuthAssetPicker(context, provider);
}

} // namespace

OauthSubstepCard::OauthSubstepCard(
    SubstepDescriptor descriptor, SubstepCommit onCommit, OAuthCardServices services, QWidget* parent)
    : QWidget(parent)
    , _descriptor(std::move(descriptor))
    , _onCommit(std::move(onCommit))
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("oauth-substep-card"));
    if (!_services.connect)
        _services.connect = runInPlaceConnect;
    if (!_services.connections)
        _services.connections = [] { return OAuthConnectionService::fetchConnections(); };
    if (!_services.pickAssets)
        _services.pickAssets = showPicker;
    if (!_services.brandName)
        _services.brandName = [] { return BrandConfig::appName(); };
    _provider = choice_cards::configText(_descriptor.config, "provider");
    _meta = oauthProviderMeta(_provider);
    auto* column = choice_cards::bareColumn(this);

    if (!_meta) {
        auto* box = new KitLabel(QStringLiteral("Unsupported provider: ") + _provider, KitText::small,
            fixedInk(AppTheme::errorRed), this);
        box->setObjectName(QStringLiteral("oauth-unsupported"));
        column->addWidget(box);
        return;
    }

    OnboardingCardFrame::Options options;
    options.heading = choice_cards::configText(_descriptor.config, "question");
    options.rationale = choice_cards::configText(_descriptor.config, "rationale");
    options.primaryText = QStringLiteral("I've connected ") + _meta->label;
    options.busyText = QStringLiteral("Checking…");
    _frame = new OnboardingCardFrame(options, this);
    _frame->headingLabel()->setVisible(!options.heading.isEmpty());
    _frame->primaryButton()->setObjectName(QStringLiteral("oauth-confirm-button"));
    column->addWidget(_frame);

    auto* row = new QWidget(_frame);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(row, line, 12);
    line->addWidget(new ProviderBadge(*_meta, row));
    auto* texts = new QVBoxLayout;
    texts->addWidget(new KitLabel(
        QStringLiteral("Connect with ") + _meta->label, KitText::subtitle, ink(&AppTheme::txtPrimary), row));
    _hint = new KitLabel(QString(), KitText::captionLight, ink(&AppTheme::txtSecondary), row);
    texts->addWidget(_hint);
    line->addLayout(texts, 1);
    _launch = new PrimaryButton(QStringLiteral("Connect"), row);
    _launch->setObjectName(QStringLiteral("oauth-launch-button"));
    line->addWidget(_launch);
    _frame->setContent(row);

    connect(_launch, &PrimaryButton::activated, this, &OauthSubstepCard::launch);
    connect(_frame, &OnboardingCardFrame::primaryActivated, this, &OauthSubstepCard::confirm);
    refresh();
}

void OauthSubstepCard::refresh()
{
    if (!_meta)
        return;
    _hint->setText(_launched
            ? QStringLiteral("Authorize in your browser, then tap \"I've connected\" below.")
            : QStringLiteral("Opens ") + _meta->label + QStringLiteral(" in your browser to authorize ")
                + _services.brandName() + QLatin1Char('.'));
    _launch->setText(_connecting ? QStringLiteral("Connecting…")
            : _launched          ? QStringLiteral("Open again")
                                 : QStringLiteral("Connect"));
    _launch->setEnabled(!_connecting);
    _frame->primaryButton()->setVisible(_launched);
    _frame->setBusy(_checking);
}

void OauthSubstepCard::launch()
{
    if (!_meta || _connecting)
        return;
    const std::optional<OAuthConnectTarget> target = resolveOAuthConnectTarget(_provider);
    if (!target) {
        _frame->setError(
            QStringLiteral("We can't open ") + _meta->label + QStringLiteral(" from here right now."));
        return;
    }
    _connecting = true;
    _frame->setError(QString());
    _frame->setInfo(QString());
    refresh();
    runDetached(doLaunch(*target));
}

QCoro::Task<> OauthSubstepCard::doLaunch(OAuthConnectTarget target)
{
    QPointer<OauthSubstepCard> guard(this);
    const auto connectNow = _services.connect;
    const std::function<void()> pending = [guard] {
        if (guard)
            guard->_frame->setInfo(QStringLiteral("Connected. Choose which pages to bring in."));
    };
    InPlaceConnectResult result = InPlaceConnectResult::failed;
    try {
        result = co_await connectNow(this, target, pending);
    } catch (...) {
        if (guard) {
            _connecting = false;
            refresh();
        }
        throw; // to the application's error hook
    }
    if (!guard)
        co_return;
    _connecting = false;
    _launched = true;
    refresh();
    if (result == InPlaceConnectResult::success) {
        commit();
    } else if (result == InPlaceConnectResult::failed) {
        _frame->setError(QStringLiteral(
            "Couldn't connect. Try again, or tap \"I've connected\" below if it went through."));
    }
}

void OauthSubstepCard::confirm()
{
    if (!_meta || _checking)
        return;
    _checking = true;
    _frame->setInfo(QString());
    refresh();
    runDetached(doConfirm());
}

QCoro::Task<> OauthSubstepCard::doConfirm()
{
    QPointer<OauthSubstepCard> guard(this);
    const std::optional<OAuthConnectTarget> target = resolveOAuthConnectTarget(_provider);
    const QString wanted = (target ? target->provider : _provider).toLower();
    const auto list = _services.connections;
    const auto pick = _services.pickAssets;
    QList<OAuthConnection> connections;
    try {
        connections = co_await list();
    } catch (...) {
        connections.clear(); // a list that cannot be read counts as empty
    }
    if (!guard)
        co_return;
    _checking = false;
    refresh();
    const OAuthConnection* found = nullptr;
    for (const OAuthConnection& connection : std::as_const(connections)) {
        if (connection.provider.toLower() == wanted && connection.connected) {
            found = &connection;
            break;
        }
    }
    if (!found) {
        _frame->setInfo(QStringLiteral("We could not find a connected ") + _meta->label
            + QStringLiteral(" account yet. Finish the connection first, or tap Connect."));
        co_return;
    }
    if (found->pendingSelection) {
        _frame->setInfo(QStringLiteral("Connected. Choose which pages to bring in."));
        const QString provider = found->provider;
        co_await pick(this, provider);
        if (!guard)
            co_return;
    }
    commit();
}

void OauthSubstepCard::commit()
{
    if (!_onCommit)
        return;
    SubstepResult result;
    result.editedOutputs = Json { { "provider", json::toStd(_provider) }, { "connected", true } };
    _onCommit(result);
}

void registerOauthCard(SubstepRendererRegistry& registry)
{
    registry.registerBuilder(SubstepAnswerType::oauth,
        [](QWidget* parent, const SubstepDescriptor& descriptor, SubstepCommit onCommit) -> QWidget* {
            return new OauthSubstepCard(descriptor, std::move(onCommit), {}, parent);
        });
}
