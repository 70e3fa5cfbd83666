#include "features/connector_setup/app_store_setup_page.h"

#include "config/brand_config.h"
#include "features/connector_setup/setup_wizard_frame.h"
#include "features/connector_setup/store_wizard_parts.h"
#include "shell/app_scaffold.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

AppStoreConnectSetupPage::AppStoreConnectSetupPage(
    ConnectorSetupServices services, StoreKeySource source, QWidget* parent)
    : QWidget(parent)
{
    _model = new AppStoreSetupViewModel(services.forPage(this), std::move(source), this);
    _skeleton = StoreSkeletonWidgets::make(QStringLiteral("Checking with App Store Connect…"),
        QStringLiteral("Signing a test request and pulling your app list."));

    _skeleton.frame->addStep(store_wizard_parts::stepPage(QStringLiteral("Before we start"),
        QStringLiteral(
            "Two things have to be in place on your Apple Developer account before I can pull your "
            "reviews."),
        { store_wizard_parts::prereqRow(KitIcon::badgeInfo,
              QStringLiteral("Active Apple Developer Program membership"),
              QStringLiteral(
                  "The membership has to be in good standing for App Store Connect to issue API keys.")),
            store_wizard_parts::prereqRow(KitIcon::userCog, QStringLiteral("Account Holder or Admin role"),
                QStringLiteral(
                    "Only the Account Holder or an Admin can create API keys. If that's not you, ask "
                    "your account holder to walk through these steps.")),
            SetupWizardFrame::noteCard(QStringLiteral(
                "We'll need the Issuer ID, Key ID, and the .p8 private key file. The .p8 file is "
                "only downloadable once — keep it somewhere safe.")) }));

    _skeleton.frame->addStep(store_wizard_parts::stepPage(QStringLiteral("Generate the API key"),
        QStringLiteral(
            "Walk through these in App Store Connect. Keep this screen open — you'll come back to enter "
            "the IDs."),
        { SetupWizardFrame::numberedSteps({
            { QStringLiteral("Sign in to App Store Connect"),
                QStringLiteral("https://appstoreconnect.apple.com") },
            { QStringLiteral("Open Users and Access"),
                QStringLiteral("From the top nav. Pick the Integrations tab → API Keys.") },
            { QStringLiteral("Generate an API key"),
                QStringLiteral("Click the + button. Give it a name (e.g. \"") + BrandConfig::appName()
                    + QStringLiteral(" reviews\"). Set Access to Admin so we can read review responses.") },
            { QStringLiteral("Download the .p8 file"),
                QStringLiteral(
                    "Right after creation — this is your one chance to download it. Lose it and you "
                    "have to generate a new key.") },
            { QStringLiteral("Copy the Issuer ID and Key ID"),
                QStringLiteral(
                    "Issuer ID is at the top of the API Keys page. Key ID is on the row of the key you "
                    "just created.") },
        }) }));

    _skeleton.frame->addStep(buildCredentialsStep());
    _skeleton.frame->addStep(_skeleton.validation);
    _skeleton.frame->addStep(buildPickAppsStep());

    AppScaffold::fill(this, QStringLiteral("Connect App Store Connect"), _skeleton.frame);

    _skeleton.connectTo(_model);
    connect(_issuer, &ElegantTextField::textChanged, _model, &AppStoreSetupViewModel::setIssuerId);
    connect(_keyId, &ElegantTextField::textChanged, _model, &AppStoreSetupViewModel::setKeyId);
    connect(_model, &ViewModel::changed, this, &AppStoreConnectSetupPage::render);
    render();
}

QWidget* AppStoreConnectSetupPage::buildCredentialsStep()
{
    _issuer = new ElegantTextField;
    _issuer->setHint(QStringLiteral("69a6de70-03db-47e3-e053-5b8c7c11a4d1"));
    _keyId = new ElegantTextField;
    _keyId->setHint(QStringLiteral("2X9R4HXF34"));

    return store_wizard_parts::stepPage(QStringLiteral("Paste the credentials"),
        QStringLiteral("I'll encrypt and store these. They never leave your tenant."),
        { SetupWizardFrame::fieldLabel(QStringLiteral("Issuer ID")), _issuer,
            SetupWizardFrame::fieldLabel(QStringLiteral("Key ID")), _keyId,
            SetupWizardFrame::fieldLabel(QStringLiteral(".p8 private key")),
            new KitLabel(
                QStringLiteral("Pick the .p8 file you downloaded from App Store Connect — I'll read it "
                               "locally on your device. Or paste the contents if you've already opened it."),
                KitText::small, ink(&AppTheme::txtSecondary)),
            store_wizard_parts::keyButtons(QStringLiteral("Choose .p8 file"), _model), _skeleton.keyBox,
            _skeleton.keyError });
}

QWidget* AppStoreConnectSetupPage::buildPickAppsStep()
{
    _appsLead = SetupWizardFrame::lead(QStringLiteral("I'll fetch reviews daily for each app you check. You "
                                                      "can change this later from the connector's gear "
                                                      "icon."));
    _appsHolder = new QWidget;
    _appsColumn = new QVBoxLayout(_appsHolder);
    Zoom::setMargins(_appsHolder, _appsColumn, 0, 0, 0, 0);
    Zoom::setSpacing(_appsHolder, _appsColumn, 8);
    _callError = new KitLabel(QString(), KitText::small, fixedInk(AppTheme::errorRed));

    // The step's list of apps, or the empty face when the account has none.
    auto* apps = new QWidget;
    auto* appsColumn = new QVBoxLayout(apps);
    Zoom::setMargins(apps, appsColumn, 0, 0, 0, 0);
    Zoom::setSpacing(apps, appsColumn, 12);
    appsColumn->addWidget(_appsLead);
    appsColumn->addWidget(_appsHolder);
    appsColumn->addWidget(_callError);
    _appsFaces = new LoadFaces(apps);
    _appsFaces->setEmptyContent({ QStringLiteral("No apps found on this account"),
        QStringLiteral("Make sure the API key has Access set to Admin (or higher) and that there's at least "
                       "one published app."),
        KitIcon::info });

    return store_wizard_parts::stepPage(
        QStringLiteral("Pick which apps to track"), QString(), { _appsFaces });
}

void AppStoreConnectSetupPage::rebuildApps()
{
    const AppStoreSetupState& state = _model->state();
    if (state.apps == _shownApps && state.selected == _shownSelection)
        return;
    _shownApps = state.apps;
    _shownSelection = state.selected;
    for (QWidget* card : _appCards)
        card->deleteLater();
    _appCards.clear();
    for (const AscApp& app : state.apps) {
        const bool selected = state.selected.contains(app.id);
        auto* card = new ElegantCard(_appsHolder);
        card->setElevation(ElegantElevation::standard);
        card->setTappable(true);
        auto* inside = new QWidget;
        auto* row = new QHBoxLayout(inside);
        Zoom::setMargins(inside, row, 0, 0, 0, 0);
        Zoom::setSpacing(inside, row, 12);
        row->addWidget(new KitIconView(selected ? KitIcon::checkCircleFilled : KitIcon::circle, 22,
                           selected ? fixedInk(AppTheme::accent) : ink(&AppTheme::txtSecondary)),
            0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(ZoomScope::px(inside, 2));
        texts->addWidget(new KitLabel(app.name, KitText::subtitle, ink(&AppTheme::txtPrimary)));
        if (app.bundleId && !app.bundleId->isEmpty())
            texts->addWidget(new KitLabel(*app.bundleId, KitText::small, ink(&AppTheme::txtSecondary)));
        row->addLayout(texts, 1);
        card->setChild(inside);
        const QString id = app.id;
        connect(card, &ElegantCard::activated, _model, [this, id] { _model->toggleApp(id); });
        _appsColumn->addWidget(card);
        _appCards << card;
    }
}

void AppStoreConnectSetupPage::render()
{
    const AppStoreSetupState& state = _model->state();
    _skeleton.render(*_model);
    rebuildApps();
    const bool hasApps = !state.apps.isEmpty();
    if (hasApps)
        _appsFaces->showContent();
    else
        _appsFaces->setPhase(LoadFaces::Phase::empty);
    _callError->setVisible(hasApps && state.callError.has_value());
    _callError->setText(state.callError.value_or(QString()));
}
