#include "data/connections/connector_catalog.h"

#include <QHash>

namespace {

ConnectorCatalogEntry catalogEntry(const QString& title, const QString& subtitle, const QString& icon,
    std::optional<QString> product, std::optional<QString> provider, std::optional<QString> platform,
    const QString& area, const QString& vendor, bool readOnly = false, bool enabled = true)
{
    ConnectorCatalogEntry entry;
    entry.icon = icon;
    entry.title = title;
    entry.subtitle = subtitle;
    entry.product = std::move(product);
    entry.provider = std::move(provider);
    entry.platform = std::move(platform);
    entry.readOnly = readOnly;
    entry.function = area;
    entry.providerTag = vendor;
    entry.enabled = enabled;
    return entry;
}

QHash<QString, QString> labelTable(const QStringList& keys, const QStringList& labels)
{
    QHash<QString, QString> out;
    for (qsizetype i = 0; i < keys.size(); ++i)
        out.insert(keys.at(i), labels.at(i));
    return out;
}

} // namespace

namespace connector_catalog {

const QList<QList<ConnectorCatalogEntry>>& groups()
{
    static const QList<QList<ConnectorCatalogEntry>> catalog {
        {
            catalogEntry(QStringLiteral("YouTube"), QStringLiteral("Manage channels and upload videos"),
                QStringLiteral("youtube"), QStringLiteral("google_youtube"), QStringLiteral("google"),
                std::nullopt, QStringLiteral("social"), QStringLiteral("google")),
            catalogEntry(QStringLiteral("Google Ads"), QStringLiteral("Manage ad campaigns"),
                QStringLiteral("google"), QStringLiteral("google_ads"), QStringLiteral("google"),
                std::nullopt, QStringLiteral("ads"), QStringLiteral("google")),
        },
        {
            catalogEntry(QStringLiteral("Facebook"), QStringLiteral("Manage pages and posts"),
                QStringLiteral("facebook"), QStringLiteral("meta_facebook"), QStringLiteral("facebook"),
                std::nullopt, QStringLiteral("social"), QStringLiteral("meta")),
            catalogEntry(QStringLiteral("Instagram"), QStringLiteral("Linked via Facebook"),
                QStringLiteral("instagram"), QStringLiteral("meta_instagram"), QStringLiteral("facebook"),
                std::nullopt, QStringLiteral("social"), QStringLiteral("meta"), true),
            catalogEntry(QStringLiteral("WhatsApp"), QStringLiteral("Business messaging"),
                QStringLiteral("whatsapp"), QStringLiteral("meta_whatsapp"), QStringLiteral("facebook"),
                std::nullopt, QStringLiteral("messaging"), QStringLiteral("meta")),
            catalogEntry(QStringLiteral("Meta Ads"), QStringLiteral("Manage ad campaigns"),
                QStringLiteral("facebook"), QStringLiteral("meta_ads"), QStringLiteral("facebook"),
                std::nullopt, QStringLiteral("ads"), QStringLiteral("meta")),
            catalogEntry(QStringLiteral("Pages Messaging"), QStringLiteral("Linked via Facebook"),
                QStringLiteral("facebook"), QStringLiteral("meta_pages_messaging"),
                QStringLiteral("facebook"), std::nullopt, QStringLiteral("messaging"), QStringLiteral("meta"),
                true),
            catalogEntry(QStringLiteral("IG Messaging"), QStringLiteral("Linked via Facebook"),
                QStringLiteral("instagram"), QStringLiteral("meta_ig_messaging"), QStringLiteral("facebook"),
                std::nullopt, QStringLiteral("messaging"), QStringLiteral("meta"), true),
            catalogEntry(QStringLiteral("Messenger"), QStringLiteral("Linked via Facebook"),
                QStringLiteral("messenger"), QStringLiteral("meta_messenger"), QStringLiteral("facebook"),
                std::nullopt, QStringLiteral("messaging"), QStringLiteral("meta"), true),
        },
        {
            catalogEntry(QStringLiteral("Razorpay"), QStringLiteral("Track payments and refunds"),
                QStringLiteral("wallet"), std::nullopt, std::nullopt, QStringLiteral("Razorpay"),
                QStringLiteral("payments"), QStringLiteral("razorpay")),
            catalogEntry(QStringLiteral("Zoho Books"), QStringLiteral("Track invoices, bills, expenses"),
                QStringLiteral("briefcase"), QStringLiteral("zoho_books"), QStringLiteral("zoho"),
                std::nullopt, QStringLiteral("books"), QStringLiteral("zoho")),
            catalogEntry(QStringLiteral("Zoho CRM"), QStringLiteral("Track customers and deals"),
                QStringLiteral("users"), QStringLiteral("zoho_crm"), QStringLiteral("zoho"), std::nullopt,
                QStringLiteral("crm"), QStringLiteral("zoho")),
            catalogEntry(QStringLiteral("Zoho People"), QStringLiteral("Track employees and HR"),
                QStringLiteral("userCog"), QStringLiteral("zoho_people"), QStringLiteral("zoho"),
                std::nullopt, QStringLiteral("hr"), QStringLiteral("zoho")),
            catalogEntry(QStringLiteral("Zoho Desk"), QStringLiteral("Track support tickets"),
                QStringLiteral("headphones"), QStringLiteral("zoho_desk"), QStringLiteral("zoho"),
                std::nullopt, QStringLiteral("support"), QStringLiteral("zoho")),
            catalogEntry(QStringLiteral("Zoho Projects"), QStringLiteral("Track projects and milestones"),
                QStringLiteral("kanban"), QStringLiteral("zoho_projects"), QStringLiteral("zoho"),
                std::nullopt, QStringLiteral("projects"), QStringLiteral("zoho")),
            catalogEntry(QStringLiteral("Zoho Inventory"), QStringLiteral("Track stock and orders"),
                QStringLiteral("package"), QStringLiteral("zoho_inventory"), QStringLiteral("zoho"),
                std::nullopt, QStringLiteral("inventory"), QStringLiteral("zoho")),
            catalogEntry(QStringLiteral("HubSpot"), QStringLiteral("I'll watch your contacts and deals"),
                QStringLiteral("users"), std::nullopt, std::nullopt, QStringLiteral("HubSpot"),
                QStringLiteral("crm"), QStringLiteral("hubspot")),
            catalogEntry(QStringLiteral("Mailchimp"),
                QStringLiteral("I'll keep an eye on your audience and campaigns"), QStringLiteral("mailPlus"),
                std::nullopt, std::nullopt, QStringLiteral("Mailchimp"), QStringLiteral("email"),
                QStringLiteral("mailchimp")),
            catalogEntry(QStringLiteral("Twilio"), QStringLiteral("I'll watch texts sent to your number"),
                QStringLiteral("messageCircle"), std::nullopt, std::nullopt, QStringLiteral("Twilio"),
                QStringLiteral("sms"), QStringLiteral("twilio")),
            catalogEntry(QStringLiteral("Mailgun"), QStringLiteral("I'll watch mail sent to your domain"),
                QStringLiteral("mailCheck"), std::nullopt, std::nullopt, QStringLiteral("Mailgun"),
                QStringLiteral("email"), QStringLiteral("mailgun")),
            catalogEntry(QStringLiteral("Salesforce"), QStringLiteral("Connect your Salesforce org"),
                QStringLiteral("cloud"), std::nullopt, std::nullopt, QStringLiteral("Salesforce"),
                QStringLiteral("crm"), QStringLiteral("salesforce")),
            catalogEntry(QStringLiteral("Jira"), QStringLiteral("Connect your Jira site"),
                QStringLiteral("kanban"), std::nullopt, std::nullopt, QStringLiteral("Jira"),
                QStringLiteral("projects"), QStringLiteral("jira")),
            catalogEntry(QStringLiteral("Zoom"), QStringLiteral("I'll write up your Zoom meetings"),
                QStringLiteral("video"), std::nullopt, std::nullopt, QStringLiteral("Zoom"),
                QStringLiteral("meetings"), QStringLiteral("zoom")),
            catalogEntry(QStringLiteral("WordPress"), QStringLiteral("Draft and publish on your website"),
                QStringLiteral("globe"), std::nullopt, std::nullopt, QStringLiteral("WordPress"),
                QStringLiteral("website"), QStringLiteral("wordpress")),
        },
        {
            catalogEntry(QStringLiteral("AWS"),
                QStringLiteral("Spend, outages, performance and security — you pick"),
                QStringLiteral("cloud"), QStringLiteral("aws_cost"), QStringLiteral("aws"), std::nullopt,
                QStringLiteral("cloud"), QStringLiteral("aws")),
            catalogEntry(QStringLiteral("Google Cloud"),
                QStringLiteral("Spend, outages, performance and security — you pick"),
                QStringLiteral("cloud"), QStringLiteral("gcp_cost"), QStringLiteral("gcp"), std::nullopt,
                QStringLiteral("cloud"), QStringLiteral("gcp")),
            catalogEntry(QStringLiteral("Azure"),
                QStringLiteral("Spend, outages, performance and security — you pick"),
                QStringLiteral("cloud"), QStringLiteral("azure_cost"), QStringLiteral("azure"), std::nullopt,
                QStringLiteral("cloud"), QStringLiteral("azure")),
        },
        {
            catalogEntry(QStringLiteral("Outlook Mail"),
                QStringLiteral("I will read and send mail on your behalf"), QStringLiteral("mail"),
                QStringLiteral("microsoft_outlook"), QStringLiteral("microsoft"), std::nullopt,
                QStringLiteral("email"), QStringLiteral("microsoft")),
            catalogEntry(QStringLiteral("Outlook Calendar"),
                QStringLiteral("I will watch your meetings and book new ones"), QStringLiteral("calendar"),
                QStringLiteral("microsoft_calendar"), QStringLiteral("microsoft"), std::nullopt,
                QStringLiteral("calendar"), QStringLiteral("microsoft")),
            catalogEntry(QStringLiteral("OneDrive"), QStringLiteral("I will keep an eye on your files"),
                QStringLiteral("cloud"), QStringLiteral("microsoft_onedrive"), QStringLiteral("microsoft"),
                std::nullopt, QStringLiteral("files"), QStringLiteral("microsoft")),
            catalogEntry(QStringLiteral("Outlook Contacts"),
                QStringLiteral("So I know who is who in your network"), QStringLiteral("contactRound"),
                QStringLiteral("microsoft_contacts"), QStringLiteral("microsoft"), std::nullopt,
                QStringLiteral("contacts"), QStringLiteral("microsoft")),
            catalogEntry(QStringLiteral("Microsoft Teams"),
                QStringLiteral("I'll write up your Teams meetings"), QStringLiteral("video"),
                QStringLiteral("microsoft_teams_meetings"), QStringLiteral("microsoft"), std::nullopt,
                QStringLiteral("meetings"), QStringLiteral("microsoft")),
        },
        {
            catalogEntry(QStringLiteral("Gmail"), QStringLiteral("I will read and send mail on your behalf"),
                QStringLiteral("mail"), QStringLiteral("google_workspace_gmail"),
                QStringLiteral("google_workspace"), std::nullopt, QStringLiteral("email"),
                QStringLiteral("google_workspace")),
            catalogEntry(QStringLiteral("Google Calendar"),
                QStringLiteral("I will watch your meetings and book new ones"), QStringLiteral("calendar"),
                QStringLiteral("google_workspace_calendar"), QStringLiteral("google_workspace"), std::nullopt,
                QStringLiteral("calendar"), QStringLiteral("google_workspace")),
            catalogEntry(QStringLiteral("Google Drive"), QStringLiteral("I will keep an eye on your files"),
                QStringLiteral("cloud"), QStringLiteral("google_workspace_drive"),
                QStringLiteral("google_workspace"), std::nullopt, QStringLiteral("files"),
                QStringLiteral("google_workspace")),
            catalogEntry(QStringLiteral("Google Contacts"),
                QStringLiteral("So I know who is who in your network"), QStringLiteral("contactRound"),
                QStringLiteral("google_workspace_contacts"), QStringLiteral("google_workspace"), std::nullopt,
                QStringLiteral("contacts"), QStringLiteral("google_workspace")),
            catalogEntry(QStringLiteral("Google Meet"),
                QStringLiteral("I'll write up your Google Meet calls"), QStringLiteral("video"),
                QStringLiteral("google_workspace_meet"), QStringLiteral("google_workspace"), std::nullopt,
                QStringLiteral("meetings"), QStringLiteral("google_workspace")),
        },
        {
            catalogEntry(QStringLiteral("Google Business Profile"),
                QStringLiteral("Reviews on your Google Maps / Business listing"), QStringLiteral("mapPin"),
                QStringLiteral("google_business_profile"), QStringLiteral("google_business_profile"),
                std::nullopt, QStringLiteral("reviews"), QStringLiteral("google")),
            catalogEntry(QStringLiteral("App Store Connect"), QStringLiteral("Reviews on your iOS app"),
                QStringLiteral("smartphone"), QStringLiteral("app_store_connect"),
                QStringLiteral("app_store_connect"), std::nullopt, QStringLiteral("reviews"),
                QStringLiteral("apple")),
            catalogEntry(QStringLiteral("Google Play Console"), QStringLiteral("Reviews on your Android app"),
                QStringLiteral("play"), QStringLiteral("google_play_console"),
                QStringLiteral("google_play_console"), std::nullopt, QStringLiteral("reviews"),
                QStringLiteral("google")),
        },
        {
            catalogEntry(QStringLiteral("Twitter / X"), QStringLiteral("Post and schedule tweets"),
                QStringLiteral("x"), std::nullopt, std::nullopt, QStringLiteral("Twitter"),
                QStringLiteral("social"), QStringLiteral("twitter")),
            catalogEntry(QStringLiteral("LinkedIn"), QStringLiteral("Share professional updates"),
                QStringLiteral("linkedin"), std::nullopt, std::nullopt, QStringLiteral("LinkedIn"),
                QStringLiteral("social"), QStringLiteral("linkedin")),
            catalogEntry(QStringLiteral("LinkedIn Community"), QStringLiteral("Manage community posts"),
                QStringLiteral("linkedin"), std::nullopt, std::nullopt, QStringLiteral("LinkedInCommunity"),
                QStringLiteral("social"), QStringLiteral("linkedin")),
            catalogEntry(QStringLiteral("TikTok"), QStringLiteral("Share short-form videos"),
                QStringLiteral("tiktok"), std::nullopt, std::nullopt, QStringLiteral("TikTok"),
                QStringLiteral("social"), QStringLiteral("tiktok")),
            catalogEntry(QStringLiteral("Snapchat"), QStringLiteral("Connect your Snapchat account"),
                QStringLiteral("snapchat"), std::nullopt, std::nullopt, QStringLiteral("Snapchat"),
                QStringLiteral("social"), QStringLiteral("snapchat")),
            catalogEntry(QStringLiteral("Reddit"), QStringLiteral("Engage with communities"),
                QStringLiteral("reddit"), std::nullopt, std::nullopt, QStringLiteral("Reddit"),
                QStringLiteral("social"), QStringLiteral("reddit")),
        },
        {
            catalogEntry(QStringLiteral("Slack"), QStringLiteral("I'll keep an eye on your channels and DMs"),
                QStringLiteral("messageSquare"), std::nullopt, std::nullopt, QStringLiteral("Slack"),
                QStringLiteral("chat"), QStringLiteral("slack")),
            catalogEntry(QStringLiteral("Telegram Bot"), QStringLiteral("I'll watch your bot's chats"),
                QStringLiteral("send"), std::nullopt, std::nullopt, QStringLiteral("Telegram"),
                QStringLiteral("chat"), QStringLiteral("telegram")),
            catalogEntry(QStringLiteral("Telegram (my account)"),
                QStringLiteral("I'll watch your own chats and DMs"), QStringLiteral("userRound"),
                std::nullopt, std::nullopt, QStringLiteral("telegram_user"), QStringLiteral("chat"),
                QStringLiteral("telegram_user")),
        },
        {
            catalogEntry(QStringLiteral("Alohaa"), QStringLiteral("AI-powered calling and voice IVR"),
                QStringLiteral("phone"), std::nullopt, std::nullopt, QStringLiteral("alohaa"),
                QStringLiteral("voice"), QStringLiteral("alohaa")),
            catalogEntry(QStringLiteral("Alohaa Live Calling"),
                QStringLiteral("Live calls where I do the talking"), QStringLiteral("phoneCall"),
                std::nullopt, std::nullopt, QStringLiteral("alohaa_stream"), QStringLiteral("voice"),
                QStringLiteral("alohaa_stream"), false, false),
            catalogEntry(QStringLiteral("Bolna"), QStringLiteral("AI voice agent builder"),
                QStringLiteral("mic"), std::nullopt, std::nullopt, QStringLiteral("bolna"),
                QStringLiteral("voice"), QStringLiteral("bolna")),
            catalogEntry(QStringLiteral("Gnani"),
                QStringLiteral("So I can listen and speak in your customers' language"),
                QStringLiteral("audioLines"), std::nullopt, std::nullopt, QStringLiteral("gnani"),
                QStringLiteral("voice"), QStringLiteral("gnani"), false, false),
        },
        {
            catalogEntry(QStringLiteral("Azure OpenAI"),
                QStringLiteral("Image generation with your Azure key"), QStringLiteral("cpu"), std::nullopt,
                std::nullopt, QStringLiteral("azure_openai"), QStringLiteral("ai"),
                QStringLiteral("azure_openai")),
            catalogEntry(QStringLiteral("OpenAI"),
                QStringLiteral("Sora video generation with your OpenAI key"), QStringLiteral("bot"),
                std::nullopt, std::nullopt, QStringLiteral("openai"), QStringLiteral("ai"),
                QStringLiteral("openai")),
            catalogEntry(QStringLiteral("HeyGen"), QStringLiteral("AI avatar video generation"),
                QStringLiteral("video"), std::nullopt, std::nullopt, QStringLiteral("heygen"),
                QStringLiteral("ai"), QStringLiteral("heygen")),
        },
        {
            catalogEntry(QStringLiteral("Connect your own"),
                QStringLiteral("Link an in-house or custom system"), QStringLiteral("plug"), std::nullopt,
                std::nullopt, QStringLiteral("employee_hub"), QStringLiteral("custom"),
                QStringLiteral("custom")),
        },
    };
    return catalog;
}

const QList<ConnectorCatalogEntry>& entries()
{
    static const QList<ConnectorCatalogEntry> all = [] {
        QList<ConnectorCatalogEntry> out;
        for (const QList<ConnectorCatalogEntry>& group : groups())
            out.append(group);
        return out;
    }();
    return all;
}

const QStringList& areaOrder()
{
    static const QStringList order { QStringLiteral("social"), QStringLiteral("messaging"),
        QStringLiteral("chat"), QStringLiteral("sms"), QStringLiteral("email"), QStringLiteral("calendar"),
        QStringLiteral("meetings"), QStringLiteral("contacts"), QStringLiteral("voice"),
        QStringLiteral("reviews"), QStringLiteral("ads"), QStringLiteral("website"),
        QStringLiteral("payments"), QStringLiteral("books"), QStringLiteral("crm"), QStringLiteral("support"),
        QStringLiteral("projects"), QStringLiteral("inventory"), QStringLiteral("hr"),
        QStringLiteral("files"), QStringLiteral("cloud"), QStringLiteral("ai"), QStringLiteral("custom") };
    return order;
}

QString areaLabel(const QString& area)
{
    static const QHash<QString, QString> labels = labelTable(areaOrder(),
        { QStringLiteral("Social"), QStringLiteral("Messaging"), QStringLiteral("Chat"),
            QStringLiteral("SMS"), QStringLiteral("Email"), QStringLiteral("Calendar"),
            QStringLiteral("Meetings"), QStringLiteral("Contacts"), QStringLiteral("Voice"),
            QStringLiteral("Reviews"), QStringLiteral("Ads"), QStringLiteral("Website"),
            QStringLiteral("Payments"), QStringLiteral("Books"), QStringLiteral("CRM"),
            QStringLiteral("Support"), QStringLiteral("Projects"), QStringLiteral("Inventory"),
            QStringLiteral("HR"), QStringLiteral("Files"), QStringLiteral("Cloud"),
            QStringLiteral("AI Models"), QStringLiteral("Custom") });
    return labels.value(area);
}

const QStringList& vendorOrder()
{
    static const QStringList order { QStringLiteral("google"), QStringLiteral("google_workspace"),
        QStringLiteral("apple"), QStringLiteral("meta"), QStringLiteral("microsoft"),
        QStringLiteral("twitter"), QStringLiteral("linkedin"), QStringLiteral("tiktok"),
        QStringLiteral("snapchat"), QStringLiteral("reddit"), QStringLiteral("razorpay"),
        QStringLiteral("zoho"), QStringLiteral("hubspot"), QStringLiteral("mailchimp"),
        QStringLiteral("twilio"), QStringLiteral("mailgun"), QStringLiteral("salesforce"),
        QStringLiteral("jira"), QStringLiteral("zoom"), QStringLiteral("wordpress"), QStringLiteral("alohaa"),
        QStringLiteral("alohaa_stream"), QStringLiteral("gnani"), QStringLiteral("bolna"),
        QStringLiteral("azure_openai"), QStringLiteral("openai"), QStringLiteral("heygen"),
        QStringLiteral("slack"), QStringLiteral("telegram"), QStringLiteral("telegram_user"),
        QStringLiteral("aws"), QStringLiteral("gcp"), QStringLiteral("azure"), QStringLiteral("custom") };
    return order;
}

QString vendorLabel(const QString& vendor)
{
    static const QHash<QString, QString> labels = labelTable(vendorOrder(),
        { QStringLiteral("Google"), QStringLiteral("Google Workspace"), QStringLiteral("Apple"),
            QStringLiteral("Meta"), QStringLiteral("Microsoft 365"), QStringLiteral("Twitter / X"),
            QStringLiteral("LinkedIn"), QStringLiteral("TikTok"), QStringLiteral("Snapchat"),
            QStringLiteral("Reddit"), QStringLiteral("Razorpay"), QStringLiteral("Zoho"),
            QStringLiteral("HubSpot"), QStringLiteral("Mailchimp"), QStringLiteral("Twilio"),
            QStringLiteral("Mailgun"), QStringLiteral("Salesforce"), QStringLiteral("Jira"),
            QStringLiteral("Zoom"), QStringLiteral("WordPress"), QStringLiteral("Alohaa"),
            QStringLiteral("Alohaa Live Calling"), QStringLiteral("Gnani"), QStringLiteral("Bolna"),
            QStringLiteral("Azure OpenAI"), QStringLiteral("OpenAI"), QStringLiteral("HeyGen"),
            QStringLiteral("Slack"), QStringLiteral("Telegram"), QStringLiteral("Telegram (my account)"),
            QStringLiteral("AWS"), QStringLiteral("Google Cloud"), QStringLiteral("Azure"),
            QStringLiteral("Custom") });
    return labels.value(vendor);
}

const QStringList& settingsKeys()
{
    static const QStringList keys { QStringLiteral("razorpay"), QStringLiteral("hubspot"),
        QStringLiteral("mailchimp"), QStringLiteral("twilio"), QStringLiteral("mailgun"),
        QStringLiteral("salesforce"), QStringLiteral("jira"), QStringLiteral("zoho_books"),
        QStringLiteral("zoho_crm"), QStringLiteral("zoho_people"), QStringLiteral("zoho_desk"),
        QStringLiteral("zoho_projects"), QStringLiteral("zoho_inventory"), QStringLiteral("meta_whatsapp"),
        QStringLiteral("meta_pages_messaging"), QStringLiteral("meta_ig_messaging"),
        QStringLiteral("meta_messenger"), QStringLiteral("microsoft_outlook"),
        QStringLiteral("microsoft_calendar"), QStringLiteral("microsoft_onedrive"),
        QStringLiteral("microsoft_contacts"), QStringLiteral("google_workspace_gmail"),
        QStringLiteral("google_workspace_calendar"), QStringLiteral("google_workspace_drive"),
        QStringLiteral("google_workspace_contacts"), QStringLiteral("google_business_profile"),
        QStringLiteral("app_store_connect"), QStringLiteral("google_play_console"), QStringLiteral("slack"),
        QStringLiteral("telegram") };
    return keys;
}

const QStringList& glyphIconNames()
{
    static const QStringList names { QStringLiteral("wallet"), QStringLiteral("briefcase"),
        QStringLiteral("users"), QStringLiteral("userCog"), QStringLiteral("headphones"),
        QStringLiteral("kanban"), QStringLiteral("package"), QStringLiteral("mail"),
        QStringLiteral("mailPlus"), QStringLiteral("cloud"), QStringLiteral("contactRound"),
        QStringLiteral("calendar"), QStringLiteral("globe"), QStringLiteral("mapPin"),
        QStringLiteral("smartphone"), QStringLiteral("play"), QStringLiteral("messageSquare"),
        QStringLiteral("send"), QStringLiteral("userRound"), QStringLiteral("messageCircle"),
        QStringLiteral("mailCheck"), QStringLiteral("phone"), QStringLiteral("mic"),
        QStringLiteral("phoneCall"), QStringLiteral("audioLines"), QStringLiteral("cpu"),
        QStringLiteral("bot"), QStringLiteral("video"), QStringLiteral("plug"), QStringLiteral("link") };
    return names;
}

bool hasSettings(const ConnectorCatalogEntry& entry)
{
    if (entry.product)
        return settingsKeys().contains(*entry.product);
    return entry.platform && settingsKeys().contains(entry.platform->toLower());
}

std::optional<ConnectorCatalogEntry> _catalogEntryForKey(const QString& key)
{
    for (const ConnectorCatalogEntry& entry : entries()) {
        if (entry.product == key)
            return entry;
    }
    for (const ConnectorCatalogEntry& entry : entries()) {
        if (!entry.product && entry.providerTag == key)
            return entry;
    }
    return std::nullopt;
}

std::optional<QString> _labelForProductKey(const QString& key)
{
    const std::optional<ConnectorCatalogEntry> entry = _catalogEntryForKey(key);
    return entry ? std::optional<QString>(entry->title) : std::nullopt;
}

std::optional<QString> _iconForProductKey(const QString& key)
{
    const std::optional<ConnectorCatalogEntry> entry = _catalogEntryForKey(key);
    return entry ? std::optional<QString>(entry->icon) : std::nullopt;
}

std::optional<QString> connectorIconNameForKey(const QString& key)
{
    if (std::optional<QString> icon = _iconForProductKey(key))
        return icon;
    for (const ConnectorCatalogEntry& entry : entries()) {
        if (entry.providerTag == key)
            return entry.icon;
    }
    return std::nullopt;
}

std::optional<QString> _catalogTitleForPlatform(const QString& platform)
{
    for (const ConnectorCatalogEntry& entry : entries()) {
        if (entry.platform == platform && !entry.title.trimmed().isEmpty())
            return entry.title.trimmed();
    }
    return std::nullopt;
}

QString brandPicturePath(const QString& name)
{
    return QStringLiteral("assets/icons/") + name + QStringLiteral(".svg");
}

} // namespace connector_catalog
