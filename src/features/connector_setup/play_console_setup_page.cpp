#include "features/connector_setup/play_console_setup_page.h"

#include "config/brand_config.h"

#include "features/connector_setup/setup_wizard_frame.h"
#include "features/connector_setup/store_wizard_parts.h"
#include "shell/app_scaffold.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {
// The package field's hint, and the example when the brand names no app of its own.
const QString kExamplePackage = QStringLiteral("com.example.myapp");
} // namespace

QString GooglePlayConsoleSetupPage::brandPackageName()
{
    const QUrl link(BrandConfig::storeLink(BrandConfig::brandKey()));
    const QString id = QUrlQuery(link).queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded);
    return id.isEmpty() ? kExamplePackage : id;
}

GooglePlayConsoleSetupPage::GooglePlayConsoleSetupPage(
    ConnectorSetupServices services, StoreKeySource source, QWidget* parent)
    : QWidget(parent)
{
    using store_wizard_parts::prereqRow;
    using store_wizard_parts::stepPage;
    _model = new PlayConsoleSetupViewModel(services.forPage(this), std::move(source), this);
    _skeleton = StoreSkeletonWidgets::make(QStringLiteral("Checking with Google Play…"),
        QStringLiteral(
            "Signing a JWT, exchanging it for an access token, and confirming the Service Account can "
            "see this app."));

    _skeleton.frame->addStep(stepPage(QStringLiteral("Before we start"),
        QStringLiteral("Two things have to be in place under your Google account before I can pull your Play "
                       "reviews."),
        { prereqRow(KitIcon::badgeInfo, QStringLiteral("Google Play Console developer account"),
              QStringLiteral(
                  "The account that owns the app you want to pull reviews for. You'll need owner or "
                  "admin permission to invite a Service Account.")),
            prereqRow(KitIcon::cloud, QStringLiteral("Google Cloud project"),
                QStringLiteral(
                    "Most Play developers already have one — if not, you'll create one in the next "
                    "step. We use it to issue the Service Account that fetches reviews.")),
            SetupWizardFrame::noteCard(QStringLiteral(
                "We'll need the Service Account JSON key file and the package name of your app (e.g. "
                "com.example.myapp). The JSON file is only downloadable when you create the key — keep it "
                "somewhere safe.")) }));

    _skeleton.frame->addStep(stepPage(QStringLiteral("Create the Service Account"),
        QStringLiteral(
            "Walk through these in Google Cloud + Play Console. Keep this screen open — you'll come "
            "back to upload the JSON."),
        { SetupWizardFrame::numberedSteps({
            { QStringLiteral("Open Google Cloud Console"),
                QStringLiteral(
                    "https://console.cloud.google.com — sign in with the same account that owns your "
                    "Play Console.") },
            { QStringLiteral("Pick or create a project"),
                QStringLiteral(
                    "Use any existing project, or click \"New Project\" if you don't have one. Note "
                    "the project name — you'll need to enable an API on it next.") },
            { QStringLiteral("Enable the Google Play Developer API"),
                QStringLiteral(
                    "In the project, open APIs & Services → Library → search \"Google Play Android "
                    "Developer API\" → click Enable.") },
            { QStringLiteral("Create a Service Account"),
                QStringLiteral("IAM & Admin → Service Accounts → Create. Name it something like \"")
                    + BrandConfig::appName()
                    + QStringLiteral(" reviews\". Don't need to grant project roles — Play Console handles "
                                     "permissions separately.") },
            { QStringLiteral("Generate a JSON key"),
                QStringLiteral(
                    "On the new Service Account → Keys tab → Add Key → Create new key → JSON. Download "
                    "the file. Treat it like a password — anyone with it can act as the Service "
                    "Account.") },
            { QStringLiteral("Grant access in Play Console"),
                QStringLiteral(
                    "Open Play Console → Users and permissions → Invite new users. Paste the Service "
                    "Account email (ends in .iam.gserviceaccount.com). Grant at least 'View app "
                    "information and download bulk reports' for the app(s) you want reviews on.") },
        }) }));

    _skeleton.frame->addStep(buildCredentialsStep());
    _skeleton.frame->addStep(_skeleton.validation);
    _skeleton.frame->addStep(buildConfirmStep());

    AppScaffold::fill(this, QStringLiteral("Connect Google Play Console"), _skeleton.frame);

    _skeleton.connectTo(_model);
    connect(_package, &ElegantTextField::textChanged, _model, &PlayConsoleSetupViewModel::setPackageName);
    connect(_confirm, &StoreMarkRow::activated, _model,
        [this] { _model->setConfirmed(!_model->state().confirmed); });
    connect(_model, &ViewModel::changed, this, &GooglePlayConsoleSetupPage::render);
    render();
}

QWidget* GooglePlayConsoleSetupPage::buildCredentialsStep()
{
    using store_wizard_parts::stepPage;
    _package = new ElegantTextField;
    _package->setHint(kExamplePackage);

    return stepPage(QStringLiteral("Upload the credentials"),
        QStringLiteral(
            "I'll encrypt and store these. The file stays on your device — only the contents travel "
            "over HTTPS to our backend."),
        { SetupWizardFrame::fieldLabel(QStringLiteral("Service Account JSON key")),
            new KitLabel(
                QStringLiteral("Pick the JSON file you downloaded from Google Cloud, or paste its contents."),
                KitText::small, ink(&AppTheme::txtSecondary)),
            store_wizard_parts::keyButtons(QStringLiteral("Choose JSON file"), _model), _skeleton.keyBox,
            _skeleton.keyError, SetupWizardFrame::fieldLabel(QStringLiteral("App package name")),
            new KitLabel(QStringLiteral("The dotted identifier of your app in Play Console — for example ")
                    + brandPackageName() + QLatin1Char('.'),
                KitText::small, ink(&AppTheme::txtSecondary)),
            _package });
}

QWidget* GooglePlayConsoleSetupPage::buildConfirmStep()
{
    using store_wizard_parts::stepPage;
    auto* card = new ElegantCard;
    card->setElevation(ElegantElevation::standard);
    auto* inside = new QWidget;
    auto* row = new QHBoxLayout(inside);
    Zoom::setMargins(inside, row, 0, 0, 0, 0);
    Zoom::setSpacing(inside, row, 12);
    row->addWidget(new KitIconView(KitIcon::star, 22, fixedInk(AppTheme::accent)), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(ZoomScope::px(inside, 2));
    _appTitle = new KitLabel(QString(), KitText::subtitle, ink(&AppTheme::txtPrimary));
    _appSubtitle = new KitLabel(QString(), KitText::small, ink(&AppTheme::txtSecondary));
    texts->addWidget(_appTitle);
    texts->addWidget(_appSubtitle);
    row->addLayout(texts, 1);
    _appMark = new KitIconView(KitIcon::circle, 22, ink(&AppTheme::txtSecondary));
    row->addWidget(_appMark, 0, Qt::AlignVCenter);
    card->setChild(inside);

    _confirm = new StoreMarkRow(QStringLiteral("Yes, start fetching reviews daily for this app"));
    _callError = new KitLabel(QString(), KitText::small, fixedInk(AppTheme::errorRed));
    return stepPage(QStringLiteral("Confirm and connect"),
        QStringLiteral(
            "Here's what I'll start watching. You can connect more Play apps later from the gear icon "
            "on this connector."),
        { card, _confirm, _callError });
}

void GooglePlayConsoleSetupPage::render()
{
    const PlayConsoleSetupState& state = _model->state();
    _skeleton.render(*_model);
    _skeleton.keyBox->setSecondLine(state.serviceAccountEmail
            ? std::optional<QString>(QStringLiteral("Service Account: ") + *state.serviceAccountEmail)
            : std::nullopt);
    const QString package = state.packageName.trimmed();
    _appTitle->setText(state.appName.value_or(package));
    _appSubtitle->setText(package);
    _appSubtitle->setVisible(state.appName.has_value());
    _appMark->setIcon(state.confirmed ? KitIcon::checkCircleFilled : KitIcon::circle);
    _appMark->setInk(state.confirmed ? fixedInk(AppTheme::accent) : ink(&AppTheme::txtSecondary));
    _confirm->setOn(state.confirmed);
    _callError->setVisible(state.callError.has_value());
    _callError->setText(state.callError.value_or(QString()));
}
