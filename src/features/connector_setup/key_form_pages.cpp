#include "features/connector_setup/key_form_pages.h"

#include "base/async.h"
#include "config/brand_config.h"
#include "features/connector_setup/custom_streams_page.h"
#include "features/connector_setup/setup_clipboard.h"
#include "features/connector_setup/setup_wizard_frame.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/follow_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

const QString keyFormGeneralCredentials
    = QStringLiteral("Something went wrong saving your credentials. Try again in a minute.");
const QString keyFormGeneralDetails
    = QStringLiteral("Something went wrong saving your details. Try again in a minute.");
const QString keyFormAllThree = QStringLiteral("One of the fields was blank — fill in all three.");
const QString keyFormJiraSite = QStringLiteral("https://your-company.atlassian.net");
const QString keyFormWordPressSite = QStringLiteral("https://www.example-site.com");
const QString keyFormCompanyApi = QStringLiteral("https://api.your-company.com/api/v1");
const QString keyFormTwilioConsole = QStringLiteral("console.twilio.com");
const QString keyFormTelegramToken = QStringLiteral("123456789:AAExampleTokenNotReal");

KeyFormField keyFormField(const QString& bodyKey, const QString& label, const QString& hint,
    KeyFormInput input, std::function<bool(const QString&)> valid)
{
    KeyFormField field;
    field.bodyKey = bodyKey;
    field.label = label;
    field.hint = hint;
    field.input = input;
    field.valid = std::move(valid);
    return field;
}

bool keyFormNotBlank(const QString& text)
{
    return !text.trimmed().isEmpty();
}

KeySetupErrorTable keyFormErrors(const QString& word, QList<std::pair<QString, QString>> exact,
    const QString& unreachable, const QString& missing, const QString& persist, const QString& general)
{
    KeySetupErrorTable table;
    table.style = KeySetupErrorStyle::codeFromReply;
    table.providerWord = word;
    table.exact = std::move(exact);
    table.unreachable = unreachable;
    table.missingCredentials = missing;
    table.persistFailed = persist;
    table.general = general;
    return table;
}

// A step row list (the numbered rows of a done step).
QWidget* keyFormTwilioWebhookCard(KeyFormSetupPage& page, const QString& address)
{
    auto* card = new ElegantCard;
    card->setElevation(ElegantElevation::standard);
    auto* inside = new QWidget;
    auto* row = new QHBoxLayout(inside);
    Zoom::setMargins(inside, row, 0, 0, 0, 0);
    Zoom::setSpacing(inside, row, 8);
    auto* text = new QLabel(address);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setFont(KitPaint::font(&page, TextSpec { 16, 400, 0, 1.4 }));
    followThemeInk(text, &AppTheme::txtPrimary);
    text->setObjectName(QStringLiteral("webhookAddress"));
    row->addWidget(text, 1);
    auto* copy = new ElegantIconButton(KitIcon::copy, QStringLiteral("Copy"));
    copy->setObjectName(QStringLiteral("copyWebhookAddress"));
    row->addWidget(copy, 0, Qt::AlignVCenter);
    card->setChild(inside);
    const QPointer<KeyFormSetupPage> guard(&page);
    QObject::connect(copy, &ElegantIconButton::activated, &page, [guard, address] {
        if (!guard)
            return;
        const ConnectorSetupServices& services = guard->viewModel()->services();
        services.clipboardAccess().setText(address);
        if (guard)
            services.presenter.success(QStringLiteral("Copied — paste it into Twilio"));
    });
    return card;
}

QWidget* keyFormTwilioDone(KeyFormSetupPage& page)
{
    const std::optional<QString> address = KeySetupReply::text(page.viewModel()->state().reply, "webhookUrl");
    const QString title = QStringLiteral("Credentials saved");
    if (!address)
        return page.listDoneStep(KitIcon::alertCircle, fixedInk(AppTheme::errorRed), title,
            QStringLiteral(
                "Your Account SID and Auth Token are saved, but I couldn't work out the address to "
                "give Twilio — that's a problem on my side, not something you did wrong. Please "
                "contact support so I can get this sorted before texts can reach me."),
            {});
    QList<QWidget*> extra;
    extra << SetupWizardFrame::toneBox(
        QStringLiteral("Until you finish this, no texts will reach me — I won't see anything coming in on "
                       "this number."),
        fixedInk(AppTheme::errorRed), fixedInk(AppTheme::errorRed), ink(&AppTheme::errorBg));
    extra << SetupWizardFrame::fieldLabel(QStringLiteral("The address to paste into Twilio"));
    extra << keyFormTwilioWebhookCard(page, *address);
    extra << SetupWizardFrame::fieldLabel(QStringLiteral("Where it goes"));
    extra << SetupWizardFrame::numberedSteps({
        { QStringLiteral("Open Phone Numbers → Manage → Active Numbers"),
            QStringLiteral("In the Twilio Console, at ") + keyFormTwilioConsole + QStringLiteral(".") },
        { QStringLiteral("Pick the number you want texting with"),
            QStringLiteral("Tap it to open its settings.") },
        { QStringLiteral("Scroll to Messaging → \"A message comes in\""),
            QStringLiteral("Set the dropdown to Webhook.") },
        { QStringLiteral("Paste the address above"), QStringLiteral("Keep the method set to HTTP POST.") },
        { QStringLiteral("Save"), QStringLiteral("That's it — texts to this number now reach me.") },
    });
    extra << SetupWizardFrame::toneBox(
        QStringLiteral("If this number is attached to a Messaging Service, the setting above is ignored — "
                       "Twilio sends texts to the Messaging Service's own address instead. Open Messaging → "
                       "Services → your service → Inbound Settings → Request URL, and paste the same address "
                       "there instead."),
        ink(&AppTheme::warningClr), ink(&AppTheme::warningClr), ink(&AppTheme::warningBg));
    return page.listDoneStep(KitIcon::checkCircleFilled, fixedInk(AppTheme::accent), title,
        QStringLiteral("One more step — point Twilio at me so your texts actually reach me."), extra);
}

QWidget* keyFormWordPressDone(KeyFormSetupPage& page)
{
    QList<QWidget*> extra;
    if (KeySetupReply::cannotPublish(KeySetupReply::roles(page.viewModel()->state().reply))) {
        QWidget* note = SetupWizardFrame::toneBox(
            QStringLiteral("That account can write drafts but can't publish — to have me publish directly, "
                           "connect with an account that has editor or admin access."),
            fixedInk(AppTheme::accent), ink(&AppTheme::txtPrimary), fixedInk(AppTheme::accent, 0.08));
        note->setObjectName(QStringLiteral("publishNote"));
        extra << note;
    }
    return page.listDoneStep(KitIcon::checkCircleFilled, fixedInk(AppTheme::accent),
        QStringLiteral("WordPress connected"),
        QStringLiteral("I can read your posts, pages and media, and draft new ones for you — I'll always ask "
                       "before anything goes live."),
        extra);
}

QWidget* keyFormJiraDone(KeyFormSetupPage& page)
{
    return page.listDoneStep(KitIcon::checkCircleFilled, fixedInk(AppTheme::accent),
        QStringLiteral("Jira connected"),
        QStringLiteral("Your site is linked. That's everything I need for now — nothing more to set up."),
        {});
}

// The centred done step, or its warning variant when delivery was not set up.
QWidget* keyFormWarningDone(KeyFormSetupPage& page, const QString& okTitle, const QString& okBody,
    const QString& warnTitle, const QString& warnBody)
{
    const bool warning = KeySetupReply::webhookWarning(page.viewModel()->state().reply);
    QWidget* step = SetupWizardFrame::centredDoneStep(
        warning ? warnTitle : okTitle, warning ? warnBody : okBody, page.makeDoneButton());
    if (warning) {
        // The variant's glyph: the alert mark in the error red.
        if (auto* glyph = step->findChild<KitIconView*>()) {
            glyph->setIcon(KitIcon::alertCircle);
            glyph->setInk(fixedInk(AppTheme::errorRed));
        }
    }
    return step;
}

QWidget* keyFormCustomDone(KeyFormSetupPage& page)
{
    return page.listDoneStep(KitIcon::checkCircleFilled, fixedInk(AppTheme::accent),
        QStringLiteral("Saved and secured"),
        QStringLiteral(
            "Saved and secured. We'll reach out to finish wiring this system into your watch list."),
        {});
}

QWidget* keyFormEmployeeHubDone(KeyFormSetupPage& page)
{
    const Json& reply = page.viewModel()->state().reply;
    QList<QWidget*> after;
    if (const std::optional<QString> connectionId = KeySetupReply::text(reply, "connectionId")) {
        const QString title
            = KeySetupReply::text(reply, "providerAccountId").value_or(QStringLiteral("Connect your own"));
        TextActionButtonStyle watchingStyle = TextActionButtonStyles::accent;
        watchingStyle.label = TextSpec { 16, 600, 0.2, 1.4 };
        auto* watching
            = new TextActionButton(QStringLiteral("See what I'm watching"), nullptr, watchingStyle);
        watching->setObjectName(QStringLiteral("seeWhatImWatching"));
        const QPointer<KeyFormSetupPage> guard(&page);
        const QString id = *connectionId;
        QObject::connect(watching, &TextActionButton::activated, &page, [guard, id, title] {
            if (!guard)
                return;
            runDetached(guard->viewModel()->services().push(
                guard, new CustomSystemStreamsPage(id, title, guard->viewModel()->services())));
        });
        auto* centred = new QWidget;
        auto* row = new QHBoxLayout(centred);
        Zoom::setMargins(centred, row, 0, 0, 0, 0);
        row->addWidget(watching, 0, Qt::AlignHCenter);
        after << centred;
    }
    return page.listDoneStep(KitIcon::checkCircleFilled, fixedInk(AppTheme::accent),
        QStringLiteral("Connected"),
        QStringLiteral("Connected. We'll start keeping an eye on this system's records."), {}, after);
}

} // namespace

namespace KeySetupReply {

bool webhookWarning(const Json& reply)
{
    if (!reply.is_object())
        return false;
    const auto found = reply.find("webhookRegistered");
    return found != reply.end() && found->is_boolean() && !found->get<bool>();
}

QStringList roles(const Json& reply)
{
    QStringList out;
    if (!reply.is_object())
        return out;
    const auto found = reply.find("roles");
    if (found == reply.end() || !found->is_array())
        return out;
    for (const Json& role : *found)
        out << (role.is_string() ? json::toQString(role.get<std::string>())
                                 : QString::fromStdString(role.dump()))
                   .toLower();
    return out;
}

bool cannotPublish(const QStringList& roles)
{
    if (roles.isEmpty())
        return false;
    for (const QString& role : roles)
        if (role != QLatin1String("subscriber") && role != QLatin1String("contributor"))
            return false;
    return true;
}

std::optional<QString> text(const Json& reply, const char* key)
{
    if (!reply.is_object())
        return std::nullopt;
    const auto found = reply.find(key);
    if (found == reply.end() || !found->is_string())
        return std::nullopt;
    return json::toQString(found->get<std::string>());
}

} // namespace KeySetupReply

namespace KeyFormSpecs {

KeyFormSpec jira()
{
    KeyFormSpec spec;
    spec.title = QStringLiteral("Connect Jira");
    spec.instructionsTitle = QStringLiteral("Create an API token");
    spec.instructionsLead
        = QStringLiteral("Jira uses a personal API token instead of a password. Make one in "
                         "your Atlassian account, then come back here — keep this screen open.");
    spec.steps = {
        { QStringLiteral("Open the Atlassian API tokens page"),
            QStringLiteral("id.atlassian.com/manage-profile/security/api-tokens") },
        { QStringLiteral("Click \"Create API token\""),
            QStringLiteral("Give it a name you'll recognise, like \"") + BrandConfig::shortName()
                + QStringLiteral("\".") },
        { QStringLiteral("Copy the token right away"),
            QStringLiteral("Atlassian shows it only once — copy it before you close the dialog.") },
        { QStringLiteral("Note your site address and email"),
            QStringLiteral("Your site looks like ") + keyFormJiraSite
                + QStringLiteral(". The email is the one you sign in to Jira with.") },
    };
    spec.instructionsNote = QStringLiteral("I keep your token private and secure. If you ever revoke it in "
                                           "Atlassian, just reconnect here with a new "
                                           "one.");
    spec.formTitle = QStringLiteral("Paste your details");
    spec.formLead = QStringLiteral("I'll test them against your Jira site before saving.");
    spec.fields = {
        keyFormField(QStringLiteral("siteUrl"), QStringLiteral("Site address"), keyFormJiraSite,
            KeyFormInput::url, keyFormAddressValid),
        keyFormField(QStringLiteral("email"), QStringLiteral("Account email"),
            QStringLiteral("you@your-company.com"), KeyFormInput::email,
            [](const QString& text) {
                const QString t = text.trimmed();
                return t.contains(QLatin1Char('@')) && t.contains(QLatin1Char('.')) && keyFormAddressValid(t);
            }),
        keyFormField(QStringLiteral("apiToken"), QStringLiteral("API token"),
            QStringLiteral("your atlassian api token"), KeyFormInput::secret,
            [](const QString& text) { return keyFormAtLeast(text, 8); }),
    };
    spec.busyText = QStringLiteral("Checking with Jira…");
    spec.path = QStringLiteral("/oauth/jira-key-setup");
    spec.bodyOrder = { QStringLiteral("siteUrl"), QStringLiteral("email"), QStringLiteral("apiToken") };
    spec.errors = keyFormErrors(QStringLiteral("jira"),
        {
            { QStringLiteral("jira_invalid_credentials"),
                QStringLiteral(
                    "Those didn't authenticate with Jira. Check the email matches the account that owns "
                    "the API token, and that you pasted the whole token.") },
            { QStringLiteral("jira_invalid_site_url"),
                QStringLiteral("That doesn't look like a valid Jira site address. It should look like ")
                    + keyFormJiraSite + QStringLiteral(".") },
        },
        QStringLiteral(
            "I couldn't reach your Jira site right now. Double-check the site address, then try again in "
            "a minute."),
        keyFormAllThree,
        QStringLiteral("Jira checked out, but I couldn't save your credentials. Try again in a minute."),
        keyFormGeneralCredentials);
    spec.fallbackFailure = QStringLiteral("jira_key_setup_failed");
    spec.buildDone = keyFormJiraDone;
    return spec;
}

KeyFormSpec wordPress()
{
    KeyFormSpec spec;
    spec.title = QStringLiteral("Connect WordPress");
    spec.instructionsTitle = QStringLiteral("Create an application password");
    spec.instructionsLead = QStringLiteral("WordPress uses a dedicated password for apps like me instead of "
                                           "your regular login. Make one in wp-admin, "
                                           "then come back here — keep this screen open.");
    spec.steps = {
        { QStringLiteral("Sign in to wp-admin"),
            QStringLiteral("Go to Users → Profile (your own profile page).") },
        { QStringLiteral("Find \"Application Passwords\""),
            QStringLiteral("Scroll down to that section near the bottom of the profile page.") },
        { QStringLiteral("Name it \"") + BrandConfig::shortName() + QStringLiteral("\" and add it"),
            QStringLiteral(
                "Giving it a name you recognise makes it easy to revoke later without guessing.") },
        { QStringLiteral("Copy the code right away"),
            QStringLiteral("WordPress shows it only once — copy it before you leave the page.") },
    };
    spec.instructionsNote = QStringLiteral("Application Passwords need WordPress 5.6 or newer, and your site "
                                           "needs to use HTTPS for the option to "
                                           "appear. I keep the password private and secure — if you ever "
                                           "revoke it in wp-admin, just reconnect here "
                                           "with a new one.");
    spec.formTitle = QStringLiteral("Paste your details");
    spec.formLead = QStringLiteral("I'll test them against your website before saving.");
    KeyFormField password
        = keyFormField(QStringLiteral("applicationPassword"), QStringLiteral("Application password"),
            QStringLiteral("xxxx xxxx xxxx xxxx xxxx xxxx"), KeyFormInput::secret, [](const QString& text) {
                int count = 0;
                for (const QChar c : text)
                    count += c.isSpace() ? 0 : 1;
                return count >= 16;
            });
    password.fieldNote = QStringLiteral("Spaces are fine — paste it exactly as WordPress showed it.");
    spec.fields = {
        keyFormField(QStringLiteral("siteUrl"), QStringLiteral("Site address"), keyFormWordPressSite,
            KeyFormInput::url, keyFormAddressValid),
        keyFormField(QStringLiteral("username"), QStringLiteral("Username"),
            QStringLiteral("your wp-admin username"), KeyFormInput::plain, keyFormNotBlank),
        password,
    };
    spec.busyText = QStringLiteral("Checking with your website…");
    spec.path = QStringLiteral("/oauth/wordpress-key-setup");
    spec.bodyOrder
        = { QStringLiteral("siteUrl"), QStringLiteral("username"), QStringLiteral("applicationPassword") };
    spec.errors = keyFormErrors(QStringLiteral("wordpress"),
        {
            { QStringLiteral("wordpress_invalid_site_url"),
                QStringLiteral("That doesn't look like a valid website address. It should look like ")
                    + keyFormWordPressSite + QStringLiteral(".") },
            { QStringLiteral("wordpress_invalid_credentials"),
                QStringLiteral(
                    "Those didn't authenticate with your website. Check the username and that you pasted "
                    "the whole application password.") },
            { QStringLiteral("wordpress_forbidden"),
                QStringLiteral(
                    "Your website blocked that request. If you use a security plugin, it may be blocking "
                    "application passwords or the REST API — check its settings and try again.") },
            { QStringLiteral("wordpress_rest_not_found"),
                QStringLiteral(
                    "I couldn't find your website's REST API. Go to Settings → Permalinks in wp-admin, "
                    "choose anything other than \"Plain\", and save — then try again.") },
        },
        QStringLiteral(
            "I couldn't reach your website right now. Double-check the site address, then try again in a "
            "minute."),
        keyFormAllThree,
        QStringLiteral(
            "Your website checked out, but I couldn't save your credentials. Try again in a minute."),
        keyFormGeneralCredentials);
    spec.fallbackFailure = QStringLiteral("wordpress_key_setup_failed");
    spec.buildDone = keyFormWordPressDone;
    return spec;
}

KeyFormSpec twilio()
{
    KeyFormSpec spec;
    spec.title = QStringLiteral("Connect Twilio");
    spec.instructionsTitle = QStringLiteral("Find your credentials");
    spec.instructionsLead
        = QStringLiteral("Both values live on your Twilio Console dashboard. Keep this screen open "
                         "— you'll come back to paste them.");
    spec.steps = {
        { QStringLiteral("Sign in to the Twilio Console"), keyFormTwilioConsole },
        { QStringLiteral("Look at the Account Info panel"),
            QStringLiteral("Your Account SID is shown at the top of the dashboard.") },
        { QStringLiteral("Click \"Show\" next to Auth Token"),
            QStringLiteral("It's hidden by default, right below the Account SID.") },
        { QStringLiteral("Come back here and paste both"),
            QStringLiteral("Account SID starts with AC. Auth Token is the longer string next to it.") },
    };
    spec.instructionsNote = QStringLiteral("I keep these private and secure. If you ever roll your Auth "
                                           "Token in Twilio, just reconnect here with the "
                                           "new one.");
    spec.formTitle = QStringLiteral("Paste your credentials");
    spec.formLead = QStringLiteral("I'll test them against Twilio before saving.");
    KeyFormField sid = keyFormField(QStringLiteral("accountSid"), QStringLiteral("Account SID"),
        QStringLiteral("AC") + QString(32, QLatin1Char('x')), KeyFormInput::plain, [](const QString& text) {
            const QString t = text.trimmed();
            return t.startsWith(QLatin1String("AC")) && t.size() == 34;
        });
    sid.labelNote = QStringLiteral(
        "This one's an ID, not a secret — Twilio shows it in plain text on your dashboard, so I do too.");
    sid.invalidNote = QStringLiteral(
        "Should start with AC and be 34 characters long — check you copied the whole thing.");
    spec.fields = {
        sid,
        keyFormField(QStringLiteral("authToken"), QStringLiteral("Auth Token"),
            QStringLiteral("your twilio auth token"), KeyFormInput::secret,
            [](const QString& text) { return text.trimmed().size() == 32; }),
    };
    spec.busyText = QStringLiteral("Checking with Twilio…");
    spec.path = QStringLiteral("/oauth/twilio-key-setup");
    spec.bodyOrder = { QStringLiteral("accountSid"), QStringLiteral("authToken") };
    spec.errors = keyFormErrors(QStringLiteral("twilio"),
        {
            { QStringLiteral("twilio_invalid_credentials"),
                QStringLiteral(
                    "Those didn't authenticate with Twilio. Double-check you copied the whole Account SID "
                    "and Auth Token from the Console.") },
        },
        QStringLiteral("I couldn't reach Twilio right now. Try again in a minute."),
        QStringLiteral("The Account SID or Auth Token field was blank."),
        QStringLiteral("Twilio checked out, but I couldn't save your credentials. Try again in a minute."),
        keyFormGeneralCredentials);
    spec.fallbackFailure = QStringLiteral("twilio_key_setup_failed");
    spec.buildDone = keyFormTwilioDone;
    return spec;
}

KeyFormSpec mailgun()
{
    KeyFormSpec spec;
    spec.title = QStringLiteral("Connect Mailgun");
    spec.instructionsTitle = QStringLiteral("Find your details");
    spec.instructionsLead
        = QStringLiteral("You'll need four things from your Mailgun dashboard. Keep this screen "
                         "open — you'll come back to paste them.");
    spec.steps = {
        { QStringLiteral("Your sending domain"),
            QStringLiteral(
                "Sending → Domains in your Mailgun dashboard — copy the one you want me to watch.") },
        { QStringLiteral("Which region it lives in"),
            QStringLiteral("Shown right next to the domain — US or EU. A domain only exists in one.") },
        { QStringLiteral("Your API key"),
            QStringLiteral("Profile menu (top right) → API Security → Mailgun API Keys.") },
        { QStringLiteral("Your signing key"),
            QStringLiteral(
                "Same API Security page — it's listed separately from the API key, above it. It's a "
                "different secret, not the same value.") },
    };
    spec.instructionsNote = QStringLiteral("The signing key is not your API key — it's how I confirm mail "
                                           "addressed to your domain really came through "
                                           "Mailgun. Both are needed.");
    spec.formTitle = QStringLiteral("Paste your details");
    spec.formLead = QStringLiteral("I'll test them against Mailgun before saving.");
    spec.fields = {
        keyFormField(QStringLiteral("domain"), QStringLiteral("Sending domain"),
            QStringLiteral("mg.your-business.com"), KeyFormInput::plain,
            [](const QString& text) { return text.trimmed().contains(QLatin1Char('.')); }),
        keyFormField(QStringLiteral("apiKey"), QStringLiteral("API key"),
            QStringLiteral("your mailgun api key"), KeyFormInput::secret, keyFormNotBlank),
        keyFormField(QStringLiteral("webhookSigningKey"), QStringLiteral("Signing key"),
            QStringLiteral("your mailgun signing key — not the API key"), KeyFormInput::secret,
            keyFormNotBlank),
    };
    KeyFormChoice region;
    region.bodyKey = QStringLiteral("region");
    region.label = QStringLiteral("Region");
    region.options
        = { { QStringLiteral("US"), QStringLiteral("us") }, { QStringLiteral("EU"), QStringLiteral("eu") } };
    region.initial = QStringLiteral("us");
    region.afterField = 0;
    spec.choice = region;
    spec.busyText = QStringLiteral("Checking with Mailgun…");
    spec.path = QStringLiteral("/oauth/mailgun-key-setup");
    spec.bodyOrder = { QStringLiteral("apiKey"), QStringLiteral("domain"), QStringLiteral("region"),
        QStringLiteral("webhookSigningKey") };
    spec.errors = keyFormErrors(QStringLiteral("mailgun"),
        {
            { QStringLiteral("mailgun_invalid_credentials"),
                QStringLiteral(
                    "Those didn't check out with Mailgun. Double-check your API key and domain, and that "
                    "you picked the right region — a domain only exists in one of US or EU.") },
        },
        QStringLiteral("I couldn't reach Mailgun right now. Try again in a minute."),
        QStringLiteral("Fill in your API key, domain, region, and signing key."),
        QStringLiteral("Mailgun checked out, but I couldn't save your details. Try again in a minute."),
        keyFormGeneralDetails);
    spec.fallbackFailure = QStringLiteral("mailgun_key_setup_failed");
    spec.buildDone = [](KeyFormSetupPage& page) {
        return keyFormWarningDone(page, QStringLiteral("Mailgun connected"),
            QStringLiteral("I'll start watching mail sent to your domain."), QStringLiteral("Details saved"),
            QStringLiteral(
                "Saved your details, but I couldn't finish setting up mail forwarding for your domain. Try "
                "reconnecting in a moment."));
    };
    return spec;
}

KeyFormSpec razorpayByok()
{
    KeyFormSpec spec;
    spec.title = QStringLiteral("Connect Razorpay");
    spec.instructionsTitle = QStringLiteral("Generate an API key");
    spec.instructionsLead
        = QStringLiteral("Walk through these in your Razorpay dashboard. Keep this screen open — "
                         "you'll come back to paste the keys.");
    spec.steps = {
        { QStringLiteral("Sign in to your Razorpay dashboard"), QStringLiteral("dashboard.razorpay.com") },
        { QStringLiteral("Open Account & Settings → API Keys"),
            QStringLiteral("Left nav. The page lists any keys you've already generated.") },
        { QStringLiteral("Generate a new key"),
            QStringLiteral(
                "Click Generate Key (Live mode if you want real-money data; Test mode is fine for trial). "
                "Razorpay shows the Key ID + Key Secret once — copy both before closing the dialog.") },
        { QStringLiteral("Come back here and paste them"),
            QStringLiteral(
                "Key ID looks like rzp_live_XXXXXXXXXXXXXX or rzp_test_XXXXXXXXXXXXXX. Key Secret is the "
                "longer string next to it.") },
    };
    spec.instructionsNote = QStringLiteral("I store the key pair encrypted in your tenant. Revoke them "
                                           "anytime from your Razorpay dashboard — ")
        + BrandConfig::appName() + QStringLiteral(" will surface the failure on next call.");
    spec.formTitle = QStringLiteral("Paste the keys");
    spec.formLead = QStringLiteral("I'll test them against Razorpay before saving.");
    spec.fields = {
        keyFormField(QStringLiteral("keyId"), QStringLiteral("Key ID"),
            QStringLiteral("rzp_live_XXXXXXXXXXXXXX"), KeyFormInput::plain,
            [](const QString& text) { return text.trimmed().startsWith(QLatin1String("rzp_")); }),
        keyFormField(QStringLiteral("keySecret"), QStringLiteral("Key Secret"),
            QStringLiteral("your razorpay key secret"), KeyFormInput::secret,
            [](const QString& text) { return keyFormAtLeast(text, 16); }),
    };
    spec.busyText = QStringLiteral("Checking with Razorpay…");
    spec.path = QStringLiteral("/oauth/razorpay/byok");
    spec.bodyOrder = { QStringLiteral("keyId"), QStringLiteral("keySecret") };
    const QString unreachable = QStringLiteral("I couldn't reach Razorpay right now. Try again in a minute.");
    spec.errors.style = KeySetupErrorStyle::codeInText;
    spec.errors.exact = {
        { QStringLiteral("razorpay_invalid_keys"),
            QStringLiteral(
                "Those keys didn't authenticate against Razorpay. Double-check you copied both the Key ID "
                "and the Key Secret exactly.") },
        { QStringLiteral("razorpay_unreachable"), unreachable },
        { QStringLiteral("razorpay_upstream_error"), unreachable },
        { QStringLiteral("missing_credentials"), QStringLiteral("Key ID or Key Secret was blank.") },
    };
    spec.fallbackFailure = QStringLiteral("razorpay_byok_failed");
    spec.buildDone = [](KeyFormSetupPage& page) {
        const QString keyId = page.viewModel()->sentValue(0);
        return SetupWizardFrame::centredDoneStep(QStringLiteral("Razorpay connected"),
            QStringLiteral("I'll start sweeping payments on cadence. Key ID: ")
                + (keyId.isEmpty() ? QStringLiteral("-") : keyId),
            page.makeDoneButton());
    };
    return spec;
}

KeyFormSpec telegramBot()
{
    KeyFormSpec spec;
    spec.title = QStringLiteral("Connect Telegram");
    spec.instructionsTitle = QStringLiteral("Create a bot");
    spec.instructionsLead
        = QStringLiteral("Do this from your phone or Telegram Desktop. Keep this screen open — "
                         "you'll come back to paste the token.");
    spec.steps = {
        { QStringLiteral("Open a chat with @BotFather"),
            QStringLiteral("Search for \"BotFather\" in Telegram — it has a blue verified badge.") },
        { QStringLiteral("Send /newbot"),
            QStringLiteral("Follow the prompts — it will ask for a name and a username ending in 'bot'.") },
        { QStringLiteral("Copy the token it gives you"),
            QStringLiteral(
                "BotFather replies with a message containing your bot token — a long string with a colon "
                "in it.") },
        { QStringLiteral("Come back here and paste it"),
            QStringLiteral("Looks like ") + keyFormTelegramToken + QStringLiteral(".") },
    };
    spec.instructionsNote = QStringLiteral("I keep your bot token private and secure. Revoke it anytime by "
                                           "sending /revoke to @BotFather — I'll let you "
                                           "know if it stops working.");
    spec.formTitle = QStringLiteral("Paste the bot token");
    spec.formLead = QStringLiteral("I'll test it against Telegram before saving.");
    spec.fields = {
        keyFormField(QStringLiteral("botToken"), QStringLiteral("Bot token"), keyFormTelegramToken,
            KeyFormInput::secret,
            [](const QString& text) { return text.trimmed().contains(QLatin1Char(':')); }),
    };
    spec.busyText = QStringLiteral("Checking with Telegram…");
    spec.path = QStringLiteral("/oauth/telegram-key-setup");
    spec.bodyOrder = { QStringLiteral("botToken") };
    spec.errors = keyFormErrors(QStringLiteral("telegram"),
        {
            { QStringLiteral("telegram_invalid_token"),
                QStringLiteral(
                    "That bot token didn't check out with Telegram. Double-check you copied the whole "
                    "thing from @BotFather.") },
        },
        QStringLiteral("I couldn't reach Telegram right now. Try again in a minute."),
        QStringLiteral("The bot token field was blank."),
        QStringLiteral("Telegram checked out, but I couldn't save your bot token. Try again in a minute."),
        QStringLiteral("Something went wrong saving your bot token. Try again in a minute."));
    spec.errors.missingCredentialsCode = QStringLiteral("missing_bot_token");
    spec.fallbackFailure = QStringLiteral("telegram_key_setup_failed");
    spec.buildDone = [](KeyFormSetupPage& page) {
        return keyFormWarningDone(page, QStringLiteral("Telegram connected"),
            QStringLiteral("I'll start watching your bot's chats."), QStringLiteral("Bot token saved"),
            QStringLiteral(
                "Saved your bot token, but I couldn't finish setting up delivery with Telegram. Try "
                "reconnecting in a moment."));
    };
    return spec;
}

namespace {

KeyFormSpec keyFormCustomBase(bool withSecret)
{
    KeyFormSpec spec;
    spec.title = QStringLiteral("Connect your own");
    spec.hasInstructions = false;
    spec.resultOnBack = true;
    spec.formTitle = QStringLiteral("Connect your own");
    spec.formLead = withSecret
        ? QStringLiteral(
            "Paste the API address, key and secret your admin gave you. We'll check they work before "
            "saving.")
        : QStringLiteral(
            "Paste the API address and key your admin gave you. We'll check they work before saving.");
    spec.fields = {
        keyFormField(QStringLiteral("baseUrl"), QStringLiteral("API address"),
            QStringLiteral("https://…/api/v1"), KeyFormInput::url, keyFormAddressValid),
        keyFormField(QStringLiteral("apiKey"), QStringLiteral("API key"),
            QStringLiteral("Paste your API key"), KeyFormInput::secret,
            [](const QString& text) { return keyFormAtLeast(text, 8); }),
    };
    if (withSecret)
        spec.fields << keyFormField(QStringLiteral("apiSecret"), QStringLiteral("API secret"),
            QStringLiteral("Paste your API secret"), KeyFormInput::secret,
            [](const QString& text) { return keyFormAtLeast(text, 8); });
    spec.formNote = withSecret
        ? QStringLiteral(
            "I keep your key and secret private and secure. If your admin ever rotates either one, just "
            "reconnect here with the new pair.")
        : QStringLiteral(
            "I keep your key private and secure. If your admin ever rotates it, just reconnect here with "
            "the new one.");
    spec.busyText = QStringLiteral("Checking your details…");
    return spec;
}

const QString keyFormCustomAddressSentence
    = QStringLiteral(
          "That doesn't look like a valid address — check it with your admin. It should look like ")
    + keyFormCompanyApi + QStringLiteral(".");

} // namespace

KeyFormSpec customKeySecret()
{
    KeyFormSpec spec = keyFormCustomBase(true);
    spec.path = QStringLiteral("/oauth/custom-key-setup");
    spec.bodyOrder = { QStringLiteral("baseUrl"), QStringLiteral("apiKey"), QStringLiteral("apiSecret") };
    spec.errors = keyFormErrors(QStringLiteral("custom"),
        {
            { QStringLiteral("custom_invalid_base_url"), keyFormCustomAddressSentence },
            { QStringLiteral("custom_invalid_credentials"),
                QStringLiteral("That key and secret didn't work together — check them with your admin.") },
            { QStringLiteral("custom_address_not_allowed"),
                QStringLiteral(
                    "That address isn't one I can reach — it looks like a private or internal address "
                    "rather than a public one. Check it with your admin.") },
        },
        QStringLiteral("We couldn't reach that address — check it and try again."), keyFormAllThree,
        QString(), keyFormGeneralDetails);
    spec.errors.transportSuffixes = { QStringLiteral("_unreachable"), QStringLiteral("_upstream_error") };
    spec.fallbackFailure = QStringLiteral("custom_key_setup_failed");
    spec.buildDone = keyFormCustomDone;
    return spec;
}

KeyFormSpec employeeHub()
{
    KeyFormSpec spec = keyFormCustomBase(false);
    spec.path = QStringLiteral("/oauth/employee-hub-key-setup");
    spec.bodyOrder = { QStringLiteral("baseUrl"), QStringLiteral("apiKey") };
    spec.errors = keyFormErrors(QStringLiteral("employee_hub"),
        {
            { QStringLiteral("employee_hub_invalid_base_url"), keyFormCustomAddressSentence },
            { QStringLiteral("employee_hub_invalid_credentials"),
                QStringLiteral("That key didn't work — check it with your admin.") },
        },
        QStringLiteral("We couldn't reach that address — check it and try again."),
        QStringLiteral("One of the fields was blank — fill in both."), QString(), keyFormGeneralDetails);
    spec.fallbackFailure = QStringLiteral("employee_hub_key_setup_failed");
    spec.buildDone = keyFormEmployeeHubDone;
    return spec;
}

QList<KeyFormSpec> all()
{
    return { jira(), wordPress(), twilio(), mailgun(), razorpayByok(), telegramBot(), customKeySecret(),
        employeeHub() };
}

} // namespace KeyFormSpecs

JiraSetupPage::JiraSetupPage(ConnectorSetupServices services, QWidget* parent)
    : KeyFormSetupPage(KeyFormSpecs::jira(), std::move(services), parent)
{ }

WordPressSetupPage::WordPressSetupPage(ConnectorSetupServices services, QWidget* parent)
    : KeyFormSetupPage(KeyFormSpecs::wordPress(), std::move(services), parent)
{ }

TwilioSetupPage::TwilioSetupPage(ConnectorSetupServices services, QWidget* parent)
    : KeyFormSetupPage(KeyFormSpecs::twilio(), std::move(services), parent)
{ }

MailgunSetupPage::MailgunSetupPage(ConnectorSetupServices services, QWidget* parent)
    : KeyFormSetupPage(KeyFormSpecs::mailgun(), std::move(services), parent)
{ }

RazorpayByokSetupPage::RazorpayByokSetupPage(ConnectorSetupServices services, QWidget* parent)
    : KeyFormSetupPage(KeyFormSpecs::razorpayByok(), std::move(services), parent)
{ }

TelegramSetupPage::TelegramSetupPage(ConnectorSetupServices services, QWidget* parent)
    : KeyFormSetupPage(KeyFormSpecs::telegramBot(), std::move(services), parent)
{ }

CustomKeySecretSetupPage::CustomKeySecretSetupPage(ConnectorSetupServices services, QWidget* parent)
    : KeyFormSetupPage(KeyFormSpecs::customKeySecret(), std::move(services), parent)
{ }

EmployeeHubSetupPage::EmployeeHubSetupPage(ConnectorSetupServices services, QWidget* parent)
    : KeyFormSetupPage(KeyFormSpecs::employeeHub(), std::move(services), parent)
{ }
