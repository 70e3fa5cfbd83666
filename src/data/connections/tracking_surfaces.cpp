#include "data/connections/tracking_surfaces.h"

#include <QHash>

namespace {

using SurfaceTable = QHash<QString, QList<TrackingSurface>>;

TrackingSurface surface(const QString& key, const QString& label, const QString& description, bool on)
{
    return TrackingSurface { key, label, description, on };
}

const SurfaceTable& surfaceTable()
{
    static const SurfaceTable table = [] {
        SurfaceTable t;
        t.insert(QStringLiteral("zoho_books"),
            {
                surface(QStringLiteral("invoices"), QStringLiteral("Invoices"),
                    QStringLiteral("New invoices raised, payments collected, overdue alerts."), true),
                surface(QStringLiteral("bills"), QStringLiteral("Bills"),
                    QStringLiteral("Vendor bills received, payment due reminders."), true),
                surface(QStringLiteral("expenses"), QStringLiteral("Expenses"),
                    QStringLiteral("Expense entries logged in Books."), false),
                surface(QStringLiteral("banking"), QStringLiteral("Banking"),
                    QStringLiteral("Bank-feed transactions and reconciliation."), false),
            });
        t.insert(QStringLiteral("zoho_crm"),
            {
                surface(QStringLiteral("leads"), QStringLiteral("Leads"),
                    QStringLiteral("New leads + status changes (Qualified, Lost, etc.)."), true),
                surface(QStringLiteral("deals"), QStringLiteral("Deals"),
                    QStringLiteral("Stage changes, closed-won, closed-lost, deal-of-the-week."), true),
                surface(QStringLiteral("contacts"), QStringLiteral("Contacts"),
                    QStringLiteral("New contacts added, profile updates."), false),
            });
        t.insert(QStringLiteral("zoho_desk"),
            {
                surface(QStringLiteral("tickets"), QStringLiteral("Tickets"),
                    QStringLiteral("New tickets, status changes, customer replies."), true),
                surface(QStringLiteral("escalations"), QStringLiteral("Escalations"),
                    QStringLiteral("Tickets crossing SLA, customer complaints."), true),
                surface(QStringLiteral("contacts"), QStringLiteral("Contacts"),
                    QStringLiteral("Customer profile changes."), false),
            });
        t.insert(QStringLiteral("zoho_people"),
            {
                surface(QStringLiteral("attendance"), QStringLiteral("Attendance"),
                    QStringLiteral("Daily check-ins, anomalies, missed punches."), true),
                surface(QStringLiteral("leave"), QStringLiteral("Leave"),
                    QStringLiteral("New leave requests + approvals."), true),
                surface(QStringLiteral("employees"), QStringLiteral("Employees"),
                    QStringLiteral("Joiners, leavers, role changes."), false),
            });
        t.insert(QStringLiteral("zoho_projects"),
            {
                surface(QStringLiteral("tasks"), QStringLiteral("Tasks"),
                    QStringLiteral("New tasks, status changes, deadline shifts."), true),
                surface(QStringLiteral("milestones"), QStringLiteral("Milestones"),
                    QStringLiteral("Milestone hits and misses."), true),
                surface(QStringLiteral("projects"), QStringLiteral("Projects"),
                    QStringLiteral("New projects, completions."), false),
            });
        t.insert(QStringLiteral("zoho_inventory"),
            {
                surface(QStringLiteral("salesorders"), QStringLiteral("Sales orders"),
                    QStringLiteral("New orders + fulfillment progress."), true),
                surface(QStringLiteral("purchaseorders"), QStringLiteral("Purchase orders"),
                    QStringLiteral("New POs + receipt confirmations."), true),
                surface(QStringLiteral("items"), QStringLiteral("Items"),
                    QStringLiteral("Stock level changes, low-stock alerts."), false),
                surface(QStringLiteral("contacts"), QStringLiteral("Contacts"),
                    QStringLiteral("Customer + vendor profile changes."), false),
            });
        t.insert(QStringLiteral("razorpay"),
            {
                surface(QStringLiteral("payments"), QStringLiteral("Payments"),
                    QStringLiteral("Successful payments collected."), true),
                surface(QStringLiteral("refunds"), QStringLiteral("Refunds"),
                    QStringLiteral("Refunds processed."), true),
                surface(QStringLiteral("disputes"), QStringLiteral("Disputes"),
                    QStringLiteral("Chargebacks and customer disputes."), true),
                surface(QStringLiteral("settlements"), QStringLiteral("Settlements"),
                    QStringLiteral("Daily payouts to your bank."), false),
            });
        t.insert(QStringLiteral("microsoft_outlook"),
            {
                surface(QStringLiteral("inbox"), QStringLiteral("Inbox"),
                    QStringLiteral("New mail landing in your inbox."), true),
                surface(QStringLiteral("important"), QStringLiteral("Important"),
                    QStringLiteral("Mail flagged or marked important."), true),
                surface(QStringLiteral("awaiting_reply"), QStringLiteral("Awaiting reply"),
                    QStringLiteral("Mail you sent that has been read but not replied to."), false),
            });
        t.insert(QStringLiteral("microsoft_calendar"),
            {
                surface(QStringLiteral("new_invites"), QStringLiteral("New invites"),
                    QStringLiteral("Meeting invitations sent to you."), true),
                surface(QStringLiteral("conflicts"), QStringLiteral("Conflicts"),
                    QStringLiteral("New events that overlap an existing one."), true),
                surface(QStringLiteral("starting_soon"), QStringLiteral("Starting soon"),
                    QStringLiteral("Events in the next 24 hours."), false),
            });
        t.insert(QStringLiteral("microsoft_onedrive"),
            {
                surface(QStringLiteral("shared_with_me"), QStringLiteral("Shared with me"),
                    QStringLiteral("Files others shared into your OneDrive."), true),
                surface(QStringLiteral("recent_changes"), QStringLiteral("Recent changes"),
                    QStringLiteral("Edits to files you own or follow."), false),
            });
        t.insert(QStringLiteral("microsoft_contacts"),
            {
                surface(QStringLiteral("new_contacts"), QStringLiteral("New contacts"),
                    QStringLiteral("People added to your contacts."), true),
            });
        t.insert(QStringLiteral("google_workspace_gmail"),
            {
                surface(QStringLiteral("inbox"), QStringLiteral("Inbox"),
                    QStringLiteral("New mail landing in your inbox."), true),
                surface(QStringLiteral("important"), QStringLiteral("Important"),
                    QStringLiteral("Mail starred or marked important."), true),
                surface(QStringLiteral("awaiting_reply"), QStringLiteral("Awaiting reply"),
                    QStringLiteral("Mail you sent that has been read but not replied to."), false),
            });
        t.insert(QStringLiteral("google_workspace_calendar"), t.value(QStringLiteral("microsoft_calendar")));
        t.insert(QStringLiteral("google_workspace_drive"),
            {
                surface(QStringLiteral("shared_with_me"), QStringLiteral("Shared with me"),
                    QStringLiteral("Files others shared into your Drive."), true),
                surface(QStringLiteral("recent_changes"), QStringLiteral("Recent changes"),
                    QStringLiteral("Edits to files you own or follow."), false),
            });
        t.insert(QStringLiteral("google_workspace_contacts"), t.value(QStringLiteral("microsoft_contacts")));
        t.insert(QStringLiteral("google_business_profile"),
            {
                surface(QStringLiteral("reviews"), QStringLiteral("Reviews"),
                    QStringLiteral("New customer reviews on your Google listing."), true),
                surface(QStringLiteral("questions"), QStringLiteral("Questions"),
                    QStringLiteral("Customer questions and answers."), true),
                surface(QStringLiteral("photos"), QStringLiteral("Photos"),
                    QStringLiteral("New customer photos posted to your listing."), false),
            });
        t.insert(QStringLiteral("twitter"),
            {
                surface(QStringLiteral("mentions"), QStringLiteral("Mentions"),
                    QStringLiteral("Tweets that mention you (replies, quotes, @-mentions)."), true),
                surface(QStringLiteral("dms"), QStringLiteral("Direct messages"), QStringLiteral("New DMs."),
                    true),
                surface(QStringLiteral("new_followers"), QStringLiteral("New followers"),
                    QStringLiteral("People who started following you."), false),
            });
        t.insert(QStringLiteral("linkedin"),
            {
                surface(QStringLiteral("mentions"), QStringLiteral("Mentions"),
                    QStringLiteral("Posts and comments that tag you."), true),
                surface(QStringLiteral("dms"), QStringLiteral("Direct messages"), QStringLiteral("New DMs."),
                    true),
                surface(QStringLiteral("connection_requests"), QStringLiteral("Connection requests"),
                    QStringLiteral("New connection invitations."), false),
            });
        t.insert(QStringLiteral("hubspot"),
            {
                surface(QStringLiteral("contacts"), QStringLiteral("Contacts"),
                    QStringLiteral("New contacts added, profile updates."), true),
                surface(QStringLiteral("deals"), QStringLiteral("Deals"),
                    QStringLiteral("Stage changes, closed-won, closed-lost."), true),
                surface(QStringLiteral("conversations"), QStringLiteral("Conversations"),
                    QStringLiteral("New messages in your shared inbox."), true),
            });
        t.insert(QStringLiteral("mailchimp"),
            {
                surface(QStringLiteral("subscribes"), QStringLiteral("Subscribes"),
                    QStringLiteral("People joining your audience."), true),
                surface(QStringLiteral("unsubscribes"), QStringLiteral("Unsubscribes"),
                    QStringLiteral("People leaving your audience."), true),
                surface(QStringLiteral("campaigns"), QStringLiteral("Campaigns"),
                    QStringLiteral("Sends, opens, and clicks on your campaigns."), true),
            });
        t.insert(QStringLiteral("slack"),
            {
                surface(QStringLiteral("channels"), QStringLiteral("Channels"),
                    QStringLiteral("New messages posted in channels I have been added to."), true),
                surface(QStringLiteral("dms"), QStringLiteral("Direct messages"),
                    QStringLiteral("New DMs sent to the bot."), true),
                surface(QStringLiteral("mentions"), QStringLiteral("Mentions"),
                    QStringLiteral("Messages that @-mention the bot anywhere."), true),
            });
        t.insert(QStringLiteral("telegram"),
            {
                surface(QStringLiteral("messages"), QStringLiteral("Messages"),
                    QStringLiteral("New messages sent to your bot in any chat."), true),
                surface(QStringLiteral("commands"), QStringLiteral("Commands"),
                    QStringLiteral("Slash-commands sent to your bot (e.g. /start)."), false),
            });
        t.insert(QStringLiteral("twilio"),
            {
                surface(QStringLiteral("messages"), QStringLiteral("Text messages"),
                    QStringLiteral("Texts people send to your number."), true),
            });
        t.insert(QStringLiteral("mailgun"),
            {
                surface(QStringLiteral("inbound_mail"), QStringLiteral("Incoming mail"),
                    QStringLiteral("Email sent to your domain."), true),
            });
        return t;
    }();
    return table;
}

} // namespace

const QList<TrackingSurface>& trackingSurfacesFor(
    const std::optional<QString>& product, const QString& provider)
{
    static const QList<TrackingSurface> none;
    const SurfaceTable& table = surfaceTable();
    if (product && !product->isEmpty()) {
        const auto it = table.constFind(*product);
        if (it != table.constEnd())
            return *it;
    }
    const auto it = table.constFind(provider);
    return it != table.constEnd() ? *it : none;
}

const QStringList& locationScopedProducts()
{
    static const QStringList products { QStringLiteral("razorpay"), QStringLiteral("stripe"),
        QStringLiteral("zoho_books"), QStringLiteral("zoho_inventory"),
        QStringLiteral("amazon_seller_central"), QStringLiteral("shopify"),
        QStringLiteral("app_store_connect"), QStringLiteral("google_play_console"),
        QStringLiteral("meta_ads"), QStringLiteral("google_ads"), QStringLiteral("employee_hub") };
    return products;
}

bool isLocationScopedProduct(const std::optional<QString>& product, const QString& provider)
{
    if (product && !product->isEmpty() && locationScopedProducts().contains(*product))
        return true;
    return locationScopedProducts().contains(provider);
}

const QStringList& locationScopedProviders()
{
    static const QStringList providers = [] {
        QStringList out;
        for (const QString& product : locationScopedProducts()) {
            const QString key = product.startsWith(QLatin1String("zoho_")) ? QStringLiteral("zoho") : product;
            if (!out.contains(key))
                out.append(key);
        }
        return out;
    }();
    return providers;
}

bool isEnumerableFamilyProvider(const QString& provider)
{
    return provider == QLatin1String("google_business_profile")
        || provider == QLatin1String("app_store_connect") || provider == QLatin1String("google_play_console")
        || provider == QLatin1String("amazon_seller_central");
}

bool isVendorSortedProduct(const QString& provider)
{
    return provider == QLatin1String("app_store_connect") || provider == QLatin1String("google_play_console")
        || provider == QLatin1String("amazon_seller_central");
}
