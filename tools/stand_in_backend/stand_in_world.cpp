#include "stand_in_world.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <algorithm>

namespace {

std::string nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
}

std::string agoText(int minutes)
{
    return QDateTime::currentDateTimeUtc().addSecs(-60LL * minutes).toString(Qt::ISODateWithMs).toStdString();
}

// A day `days` from today in `year` (a birthday, an anniversary).
std::string dayIn(int days, int year)
{
    const QDate d = QDate::currentDate().addDays(days);
    return QDate(year, d.month(), d.day() > 28 && d.month() == 2 ? 28 : d.day())
        .toString(Qt::ISODate)
        .toStdString();
}

Json contactRecord(const std::string& id, const std::string& owner, const char* name, const char* description,
    Json tags = Json::array())
{
    return Json { { "id", id }, { "ownerId", owner }, { "type", "PRIVATE" }, { "name", name },
        { "description", description }, { "tags", std::move(tags) }, { "recordStatus", "active" },
        { "createdAt", nowText() }, { "updatedAt", nowText() } };
}

Json listRecord(const std::string& id, const std::string& owner, const char* name, const char* type,
    const char* description)
{
    Json list { { "id", id }, { "ownerId", owner }, { "type", type }, { "name", name },
        { "tags", Json::array() }, { "recordStatus", "active" }, { "createdAt", nowText() },
        { "updatedAt", nowText() } };
    if (description[0])
        list["description"] = description;
    return list;
}

// Indian grouping: 4,50,000.
QString indianDigits(qint64 value)
{
    QString digits = QString::number(value);
    if (digits.size() <= 3)
        return digits;
    QString out = digits.right(3);
    digits.chop(3);
    while (digits.size() > 2) {
        out.prepend(u',' + digits.right(2));
        digits.chop(2);
    }
    return digits + u',' + out;
}

QString oneDecimal(double value)
{
    QString text = QString::number(value, 'f', 1);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text;
}

} // namespace

StandInWorld::StandInWorld(const QString& leaderId, const QString& ownerName)
    : leader(leaderId)
{
    business.ownerName = ownerName;
    pipelineStores.push_back({ "zoho-main", "crm", "Zoho CRM" });
    if (leader == u"user-owner")
        seedBakery();
    else if (leader == u"leader-noor")
        seedSalon();
    else if (leader == u"user-farm")
        seedFarm();
    else if (leader == u"user-planner")
        seedCampaign();
    else if (leader == u"user-admin")
        seedConsultancy();
    else
        idPrefix = leader.toStdString() + "-";
    seedNotifications();
    seedTasks();
    seedPlans();
    seedUpdates();
    seedCompetitors();
}

Json* StandInWorld::goal(const std::string& id)
{
    for (Json& g : goals) {
        if (g.value("id", std::string()) == id)
            return &g;
    }
    return nullptr;
}

Json& StandInWorld::addGoal(
    const std::string& id, const std::string& name, const std::string& category, const std::string& metric)
{
    if (Json* filed = goal(id))
        return *filed;
    walkGoalIds.push_back(id);
    const std::string now = nowText();
    goals.push_back(Json { { "id", id }, { "userId", leader.toStdString() }, { "touches", Json::array() },
        { "name", name }, { "category", category }, { "metricName", metric },
        { "metricDirection", "higher_is_better" }, { "targetKind", "qualitative" },
        { "horizonKind", "ongoing" }, { "status", "pending" }, { "authoredAt", now }, { "updatedAt", now } });
    return goals.back();
}

Json* StandInWorld::contact(const std::string& id)
{
    for (Json& c : contacts) {
        if (c.value("id", std::string()) == id)
            return &c;
    }
    return nullptr;
}

const Json* StandInWorld::contact(const std::string& id) const
{
    return const_cast<StandInWorld*>(this)->contact(id);
}

std::string StandInWorld::billedName(const Json& c) const
{
    const std::string organization = c.value("organization", std::string());
    return organization.empty() ? c.value("name", std::string()) : organization;
}

bool StandInWorld::removeContact(const std::string& id)
{
    const auto before = contacts.size();
    std::erase_if(contacts, [&id](const Json& c) { return c.value("id", std::string()) == id; });
    if (contacts.size() == before)
        return false;
    std::erase_if(members, [&id](const auto& m) { return m.second == id; });
    std::erase_if(customers, [&id](const Customer& c) { return c.contactId == id; });
    std::erase_if(deals, [&id](const Deal& d) { return d.contactId == id; });
    for (Invoice& invoice : invoices) {
        if (invoice.contactId == id)
            invoice.contactId.clear();
    }
    return true;
}

void StandInWorld::contactChanged(const std::string& id)
{
    const Json* c = contact(id);
    if (!c)
        return;
    for (Invoice& invoice : invoices) {
        if (invoice.contactId == id)
            invoice.customerName = billedName(*c);
    }
}

StandInWorld::CashPosition StandInWorld::cashPosition() const
{
    CashPosition position;
    position.balance = openingBalance;
    for (const Invoice& invoice : invoices) {
        if (invoice.paid)
            position.balance += invoice.amount;
        else
            position.receivables += invoice.amount;
        position.overdue += overdue(invoice) ? invoice.amount : 0;
    }
    for (const Bill& bill : bills) {
        if (bill.paid)
            position.balance -= bill.amount;
        else
            position.payables += bill.amount;
    }
    return position;
}

bool StandInWorld::storeReachable(const std::string& store) const
{
    return std::none_of(healthIssues.begin(), healthIssues.end(),
        [&store](const Json& issue) { return issue.value("pipelineStoreId", std::string()) == store; });
}

const StandInWorld::Deal* StandInWorld::deal(const std::string& store, const std::string& record) const
{
    for (const Deal& d : deals) {
        if (d.store == store && d.record == record && !record.empty())
            return &d;
    }
    return nullptr;
}

StandInWorld::Deal* StandInWorld::deal(const std::string& store, const std::string& record)
{
    return const_cast<Deal*>(std::as_const(*this).deal(store, record));
}

std::string StandInWorld::dealName(const Deal& d) const
{
    if (const Json* c = d.contactId.empty() ? nullptr : contact(d.contactId))
        return c->value("name", d.name);
    return d.name;
}

QString StandInWorld::money(qint64 amount) const
{
    if (business.currency == u"INR")
        return QStringLiteral("₹") + indianDigits(amount);
    const QString symbol = business.currency == u"GBP" ? QStringLiteral("£")
        : business.currency == u"USD"                  ? QStringLiteral("$")
                                                       : business.currency + u' ';
    return symbol + QLocale(QLocale::English).toString(amount);
}

QString StandInWorld::shortMoney(qint64 amount) const
{
    if (business.currency == u"INR") {
        if (amount >= 10000000)
            return QStringLiteral("₹") + oneDecimal(amount / 10000000.0) + u"Cr";
        if (amount >= 100000)
            return QStringLiteral("₹") + oneDecimal(amount / 100000.0) + u'L';
    }
    if (amount >= 1000000)
        return money(0).chopped(1) + oneDecimal(amount / 1000000.0) + u'M';
    if (amount >= 10000 || (business.currency != u"INR" && amount >= 1000))
        return money(0).chopped(1) + oneDecimal(amount / 1000.0) + u'K';
    return money(amount);
}

qint64 StandInWorld::dayRevenue(const QString& isoDate) const
{
    const QDate day = QDate::fromString(isoDate, Qt::ISODate);
    const int step = day.isValid() ? day.dayOfYear() % 7 : 0;
    // A weekend takes more; the amounts are of the size of the business.
    const qint64 base = business.currency == u"INR" ? 42000 : 1200;
    const bool weekend = day.isValid() && day.dayOfWeek() >= 6;
    return base + base * step / 10 + (weekend ? base : 0);
}

std::vector<QString> StandInWorld::reportDates() const
{
    std::vector<QString> dates;
    if (business.name.isEmpty())
        return dates;
    // Gaps between the days: a report is made on a day something moved.
    static const int kDayAges[] = { 1, 2, 5, 6, 7, 12, 13, 20, 21, 22, 40, 41 };
    for (int age : kDayAges)
        dates.push_back(QDate::currentDate().addDays(-age).toString(Qt::ISODate));
    return dates;
}

std::optional<StandInWorld::Day> StandInWorld::reportDay(const QString& isoDate) const
{
    const std::vector<QString> dates = reportDates();
    if (std::find(dates.begin(), dates.end(), isoDate) == dates.end())
        return std::nullopt;
    const QDate date = QDate::fromString(isoDate, Qt::ISODate);
    const int n = date.dayOfYear();
    const bool weekend = date.dayOfWeek() >= 6;
    const std::string revenue = shortMoney(dayRevenue(isoDate)).toStdString();
    Day day { isoDate, {}, {} };
    const QString& kind = business.kind;
    if (kind == u"salon") {
        day.summary = weekend ? "A full book: every chair taken from ten till six."
                              : "A steady day of colours and cuts; two clients rebooked.";
        day.highlights
            = { { "Revenue", revenue }, { "Appointments", std::to_string(9 + n % 6 + (weekend ? 6 : 0)) } };
    } else if (kind == u"poultry_farm") {
        day.summary = weekend ? "The hotels took their weekend trays; the sheds laid well."
                              : "Laying held steady and Fresh Mart's order went out on time.";
        day.highlights = { { "Revenue", revenue },
            { "Eggs collected", QLocale(QLocale::English).toString(4200 + (n % 9) * 60).toStdString() } };
    } else if (kind == u"campaign") {
        day.summary = weekend ? "The Saturday canvass covered the north of the ward."
                              : "Calls from the phone bank and two new volunteers.";
        day.highlights = { { "Doors knocked", std::to_string(weekend ? 240 + n % 40 : 60 + n % 30) },
            { "New supporters", std::to_string(3 + n % 7) } };
    } else if (kind == u"consultancy") {
        day.summary = "Client work on the retainer; the pricing review scope moved on.";
        day.highlights = { { "Billed", revenue }, { "Hours", std::to_string(5 + n % 4) } };
    } else {
        day.summary
            = weekend ? "A busy weekend lifted revenue." : "Sales held steady; two reviews need a reply.";
        day.highlights = { { "Revenue", revenue }, { "Reviews", std::to_string(n % 5 + 1) } };
    }
    return day;
}

int StandInWorld::unreadNotifications() const
{
    const std::vector<Json> shown = shownNotifications();
    return int(
        std::count_if(shown.begin(), shown.end(), [](const Json& n) { return !n.value("read", false); }));
}

// Olivia's bakery and coffee house in Pune: about sixty people of the
// neighbourhood, eight lists (one with about forty members and a repeated
// contact; "lst-legacy" answers 404 to the bulk member calls), the named
// customers with their invoices, and the pipeline of wholesale orders.
void StandInWorld::seedBakery()
{
    business.name = QStringLiteral("Olivia's Bakery");
    business.kind = QStringLiteral("bakery");
    business.introduction = "I run a small bakery group and want Vesk to keep an eye on the neighbourhood.";
    business.researchContext
        = "Runs three bakeries in the old town, opened the first in 2014 and the newest last spring. "
          "Sources flour from two regional mills and sells wholesale to four cafés. Cares most about "
          "keeping quality steady while growing, about the staff of fourteen, and about the rent review "
          "on the high-street shop next year. Follows local planning news, food-safety notices and what "
          "the two competing chains announce. Writes a weekly note for regular customers and posts on "
          "Instagram most days; the tone is warm, plain and a little wry. Prefers short summaries with "
          "the numbers first, and wants drafts rather than finished posts. Avoids discounting and "
          "prefers loyalty rewards. Is weighing a fourth site near the station and wants to know about "
          "footfall, lease terms and any new housing approved nearby. Has a bookkeeper two days a week "
          "and "
          "does the rota herself on Sunday evenings. Would like fewer supplier emails to read and a "
          "monthly view of margins by shop. Sits on the high-street traders' association and speaks at "
          "its meetings about parking and deliveries. Took a food-business course in 2019 and still "
          "mentors two former apprentices who now run stalls at the Saturday market.";
    const std::string owner = leader.toStdString();
    static const char* const first[] = { "Asha", "Ravi", "Meera", "Karan", "Priya", "Vikram", "Neha", "Arjun",
        "Divya", "Rahul", "Sana", "Imran", "Lakshmi", "Joseph", "Fatima" };
    static const char* const last[] = { "Sharma", "Iyer", "Khan", "Patel" };
    static const char* const orgs[]
        = { "Harbour Street Cafe", "Pune Caterers", "Green Valley School", "", "Metro Bank" };
    static const char* const titles[] = { "Manager", "Head Chef", "Principal", "", "Relationship Manager" };
    for (int i = 0; i < 60; ++i) {
        const std::string id = "ct-" + std::to_string(i + 1);
        const std::string name = std::string(first[i % 15]) + " " + last[(i / 15) % 4];
        Json c { { "id", id }, { "ownerId", owner }, { "type", i % 3 == 0 ? "PUBLIC" : "PRIVATE" },
            { "name", name },
            { "description", "Met at the " + std::string(i % 2 ? "Saturday market" : "shop counter") + "." },
            { "tags", i % 4 == 0 ? Json::array({ "regular", "wholesale" }) : Json::array() },
            { "recordStatus", "active" }, { "createdAt", nowText() }, { "updatedAt", nowText() } };
        if (i % 5 != 4)
            c["email"] = "contact" + std::to_string(i + 1) + "@example.org";
        if (i % 2 == 0)
            c["phone"] = "+91 98765 " + std::to_string(10000 + i);
        if (orgs[i % 5][0])
            c["organization"] = orgs[i % 5];
        if (titles[i % 5][0])
            c["title"] = titles[i % 5];
        if (i % 6 == 0) {
            c["whatsappCc"] = "+91";
            c["whatsapp"] = "98765" + std::to_string(20000 + i);
        }
        if (i == 0) {
            // Every kind of row.
            c["description"] = "Runs the cafe on Harbour Street; takes forty loaves every morning.";
            c["metadata"]
                = Json { { "addresses",
                             Json::array({ Json { { "label", "Office" }, { "street", "12 MG Road" },
                                               { "city", "Pune" }, { "state", "Maharashtra" },
                                               { "postalCode", "411001" }, { "country", "India" } },
                                 Json { { "city", "Mumbai" }, { "country", "India" }, { "street", "" } } }) },
                      { "additionalPhones",
                          Json::array({ Json { { "label", "Home" }, { "number", "+91 20 2550 1100" } } }) },
                      { "additionalEmails",
                          Json::array({ Json {
                              { "label", "Work" }, { "address", "asha@harbourcafe.example.org" } } }) },
                      { "websites",
                          Json::array({ Json {
                              { "label", "Cafe site" }, { "url", "https://harbourcafe.example.org" } } }) },
                      { "socialProfiles",
                          Json::array({ Json { { "label", "Twitter" }, { "userName", "@asha_cafe" } },
                              Json { { "label", "LinkedIn" }, { "userName", "asha-sharma" } },
                              Json { { "label", "Instagram" }, { "userName", "asha.cafe" } },
                              Json { { "label", "My X" }, { "userName", "@asha" } },
                              Json { { "label", "TikTok" }, { "userName", "@asha.bakes" } },
                              Json { { "label", "Mastodon" }, { "userName", "@asha@social.example" } } }) } };
            c["specialDays"] = Json::array(
                { Json { { "id", "sd-1" }, { "label", "Birthday" }, { "date", dayIn(3, 1984) } },
                    Json { { "id", "sd-2" }, { "label", "Work Anniversary" }, { "date", dayIn(45, 2015) } },
                    Json { { "id", "sd-3" }, { "label", "Graduation" }, { "date", dayIn(12, 2006) } } });
            c["tags"] = Json::array({ "regular", "wholesale", "vip" });
        } else if (i % 7 == 0) {
            c["specialDays"]
                = Json::array({ Json { { "label", "Birthday" }, { "date", dayIn(i % 40, 1980 + i % 20) } } });
        }
        contacts.push_back(std::move(c));
    }
    const struct {
        const char* id;
        const char* name;
        const char* type;
        const char* description;
        int from;
        int count;
    } seededLists[] = { { "lst-wholesale", "Wholesale buyers", "PRIVATE",
                            "Cafes and caterers that order by the tray.", 0, 40 },
        { "lst-market", "Market regulars", "PUBLIC", "People who buy at the Saturday market.", 10, 8 },
        { "lst-suppliers", "Suppliers", "PRIVATE", "", 20, 5 },
        { "lst-press", "Press", "PUBLIC", "Food writers and editors.", 30, 3 },
        { "lst-schools", "School heads", "PUBLIC", "", 2, 1 },
        { "lst-empty", "New outreach", "PRIVATE", "", 0, 0 },
        { "lst-legacy", "Old imports", "PRIVATE", "Kept from the old address book.", 40, 4 },
        { "lst-team", "Bakery team", "PUBLIC", "The people behind the counter and the ovens.", 50, 6 } };
    for (const auto& l : seededLists) {
        lists.push_back(listRecord(l.id, owner, l.name, l.type, l.description));
        if (std::string(l.id) == "lst-wholesale")
            lists.back()["tags"] = Json::array({ "wholesale", "morning-run" });
        for (int i = 0; i < l.count; ++i)
            members.emplace_back(l.id, "ct-" + std::to_string(l.from + i + 1));
    }
    members.emplace_back("lst-wholesale", "ct-3"); // a repeated contact

    // The customers, the pipeline's people and the recipients of the
    // dashboard's drafted replies.
    const struct {
        const char* id;
        const char* name;
        const char* organization;
        const char* email;
        const char* description;
    } named[] = {
        { "contact-priya", "Priya Nair", "Nair Foods", "priya@example.in",
            "Buys the croissants for four cafes." },
        { "contact-arjun", "Arjun Mehta", "", "arjun@example.in",
            "Orders cakes for his office every month." },
        { "contact/sana", "Sana Qureshi", "", "sana@example.in", "Asked about a wedding cake." },
        { "contact-kabir", "Kabir Rao", "Rao & Sons", "kabir@raoandsons.example.in",
            "Caterer; bought once." },
        { "contact-meera", "Meera Iyer", "", "meera@example.in", "A yearly bread subscription." },
        { "contact-sam", "Sam Okafor", "", "sam@okafor.example", "Left a review about the Sunday queue." },
        { "contact-northwind", "Northwind Accounts", "Northwind Ltd", "accounts@northwind.example",
            "The coffee supplier's accounts desk." },
    };
    for (const auto& n : named) {
        Json c = contactRecord(n.id, owner, n.name, n.description, Json::array({ "customer" }));
        c["email"] = n.email;
        if (n.organization[0])
            c["organization"] = n.organization;
        contacts.push_back(std::move(c));
    }
    customers = {
        { "contact-priya", "renewal", true, "low", 12, 240000, 0 },
        { "contact-arjun", "at-risk", true, "high", 1, 0, 40000 },
        { "contact/sana", "inactive", false, "", std::nullopt, 0, 0 },
        { "contact-kabir", "one-time", true, "", std::nullopt, 0, 0 },
        { "contact-meera", "renewal", true, "", -3, 90000, 0 },
    };
    Deal priya { "row-1", "contact-priya", "", "deal", "zoho-main", "rec/42", QStringLiteral("Proposal"),
        450000, "Asked for a payment plan" };
    priya.needsAttention = true;
    priya.nextActionInHours = -25;
    priya.lastTouchHoursAgo = 36;
    priya.closeProbability = 0.62;
    priya.sentiment = "warm";
    Deal arjun { "row-2", "contact-arjun", "", "deal", "zoho-main", "rec-43", QStringLiteral("Negotiation"),
        120000, "Wants the office cakes on a yearly contract" };
    arjun.closeToClosing = true;
    arjun.nextActionInHours = 49;
    arjun.closeProbability = 0.875;
    Deal sana { "row-3", "contact/sana", "", "lead", "zoho-main", "lead-7", QStringLiteral("Contacted"), 0,
        "Asked for the wedding cake price list" };
    sana.stalled = true;
    sana.needsAttention = true;
    sana.lastTouchHoursAgo = 2;
    Deal kabir { "row-4", "contact-kabir", "", "lead", "chase-only", "", QStringLiteral("New"), 0,
        "Met at the expo" };
    kabir.sentiment = "curious";
    Deal meera { "row-5", "contact-meera", "", "lead", "zoho-main", "lead-9", QStringLiteral("Qualified"), 0,
        "Wants to add a second loaf to her subscription" };
    meera.nextActionInHours = 3;
    // A lead of the sheet the pipeline cannot read while its Google Drive
    // connection fails.
    Deal dev { "row-6", "", "Dev Malhotra", "lead", "sheet-leads", "lead-11", QString(), 0, "" };
    deals = { priya, arjun, sana, kabir, meera, dev };
    pipelineStores.push_back({ "sheet-leads", "list", "The lead sheet on Google Drive" });
    invoices = {
        { "inv-1", "contact-priya", "Nair Foods", "INV-7", "razorpay",
            "https://dashboard.razorpay.com/app/invoices/inv_7", 70000, -12, false },
        { "inv-2", "contact-kabir", "Rao & Sons", "ZB-1042", "zoho_books", "javascript:alert(1)", 15500, -1,
            false },
        { "inv-3", "contact-meera", "Meera Iyer", "", "zoho_books", "https://books.zoho.in/app#/invoices/3",
            32000, 1, false },
        { "inv-4", "contact-arjun", "Arjun Mehta", "", "zoho_books", "", 8250, 9, false },
        { "inv-5", "contact-priya", "Nair Foods", "INV-5", "razorpay", "", 180000, -10, true },
        { "inv-6", "contact-meera", "Meera Iyer", "INV-6", "razorpay", "", 90000, -20, true },
    };
    // The mills, the dairy and the packaging: flour paid last month, the
    // rest open (the dairy's a little late).
    openingBalance = 1104568;
    bills = { { "bill-1", "Deccan Flour Mills", 140000, -25, true },
        { "bill-2", "Deccan Flour Mills", 145000, 6, false },
        { "bill-3", "Sahyadri Dairy", 62500, -2, false },
        { "bill-4", "Pune Packaging Co", 105000, 12, false } };
    healthIssues = {
        Json { { "connectionId", "conn-ig-1" }, { "provider", "instagram" }, { "action", "reconnect" },
            { "providerAccountId", "northwind.coffee" }, { "bucket", "broken" },
            { "reasonCode", "expired_and_failing" }, { "failureCount", 4 } },
        Json { { "connectionId", "conn-ig-2" }, { "provider", "instagram" }, { "action", "reconnect" },
            { "providerAccountId", "northwind.events" }, { "bucket", "broken" },
            { "reasonCode", "poll_failing" }, { "failureCount", 6 } },
        Json { { "connectionId", "conn-hub" }, { "provider", "employee_hub" }, { "bucket", "degraded" },
            { "reasonCode", "no_signal" }, { "minutesSilent", 2900 } },
        Json { { "connectionId", "conn-gws-2" }, { "provider", "google_workspace" },
            { "productKey", "google_workspace_gmail" }, { "providerAccountId", "orders@vesk.local" },
            { "action", "reconnect" }, { "bucket", "degraded" }, { "reasonCode", "expiring_soon" } },
        // The lead sheet the pipeline cannot read.
        Json { { "connectionId", "conn-sheet-leads" }, { "provider", "google_workspace" },
            { "productKey", "google_workspace_drive" }, { "providerAccountId", "orders@vesk.local" },
            { "pipelineStoreId", "sheet-leads" }, { "action", "reconnect" }, { "bucket", "broken" },
            { "reasonCode", "poll_failing" }, { "failureCount", 3 } },
    };
}

// Noor Haddad's salon in London: a small book, three customers, two leads
// and the bridal party's invoice.
void StandInWorld::seedSalon()
{
    business.name = QStringLiteral("Noor Hair & Beauty");
    business.kind = QStringLiteral("salon");
    business.introduction = "I run a hair and beauty salon in London and want Vesk to keep the book full.";
    business.researchContext
        = "Runs Noor Hair & Beauty, a four-chair salon on a London high street. Known for "
          "colour work and bridal parties; most clients rebook every six weeks.";
    business.currency = QStringLiteral("GBP");
    business.timeZone = QStringLiteral("Europe/London");
    idPrefix = "salon-";
    const std::string owner = leader.toStdString();
    contacts = { contactRecord("salon-ct-1", owner, "Lina Farah", "Colour every six weeks."),
        contactRecord("salon-ct-2", owner, "Omar Said", "Beard trim on Fridays."),
        contactRecord("salon-ct-3", owner, "Rania Aziz", "Booked the bridal party for Saturday."),
        contactRecord("salon-ct-4", owner, "Yusuf Kamal", "Supplier of the colour range.") };
    contacts[3]["organization"] = "Kamal Colour Supplies";
    lists.push_back(listRecord("salon-lst-regulars", owner, "Regulars", "PRIVATE", ""));
    members = { { "salon-lst-regulars", "salon-ct-1" }, { "salon-lst-regulars", "salon-ct-2" } };
    customers = { { "salon-ct-1", "renewal", true, "low", 4, 540, 0 },
        { "salon-ct-2", "at-risk", true, "high", std::nullopt, 0, 35 },
        { "salon-ct-3", "one-time", false, "", std::nullopt, 0, 0 } };
    deals = { { "salon-row-1", "salon-ct-1", "", "lead", "zoho-main", "salon-lead-1",
                  QStringLiteral("Contacted"), 0, "Asked about a loyalty card" },
        { "salon-row-2", "salon-ct-3", "", "lead", "zoho-main", "salon-lead-2", QStringLiteral("New"), 0,
            "Wants a trial before the wedding" } };
    invoices = { { "salon-inv-1", "salon-ct-3", "Rania Aziz", "NH-031", "zoho_books", "", 480, 5, false },
        { "salon-inv-2", "salon-ct-2", "Omar Said", "NH-027", "zoho_books", "", 35, -6, false },
        { "salon-inv-3", "salon-ct-1", "Lina Farah", "NH-019", "zoho_books", "", 90, -20, true } };
    openingBalance = 6200;
    bills = { { "salon-bill-1", "Kamal Colour Supplies", 280, -14, true },
        { "salon-bill-2", "Kamal Colour Supplies", 320, 9, false },
        { "salon-bill-3", "High Street Lettings", 1450, 3, false } };
}

// Farah's poultry farm: feed and vet contacts, the shops and hotels that buy
// its eggs.
void StandInWorld::seedFarm()
{
    business.name = QStringLiteral("Hill Farm Poultry");
    business.kind = QStringLiteral("poultry_farm");
    business.introduction = "I run a poultry farm and want Vesk to watch the flock, the feed and the buyers.";
    business.researchContext
        = "Runs Hill Farm Poultry, three sheds of laying hens near Pune. Sells eggs to the "
          "Fresh Mart stores, Sunrise Hotels and a few restaurants; buys layer feed from "
          "Patil Feeds and has the vet in every month.";
    idPrefix = "farm-";
    const std::string owner = leader.toStdString();
    contacts = { contactRecord("farm-ct-1", owner, "Ramesh Patil", "Delivers the layer feed every Monday."),
        contactRecord("farm-ct-2", owner, "Dr. Anil Joshi", "The flock's vet; visits monthly."),
        contactRecord("farm-ct-3", owner, "Kavita Desai", "Buys eggs for the Fresh Mart stores."),
        contactRecord("farm-ct-4", owner, "Suresh Nair", "Purchasing at Sunrise Hotels."),
        contactRecord("farm-ct-5", owner, "Leela Menon", "Owns the Green Bowl restaurant.") };
    contacts[0]["organization"] = "Patil Feeds";
    contacts[2]["organization"] = "Fresh Mart";
    contacts[3]["organization"] = "Sunrise Hotels";
    contacts[4]["organization"] = "Green Bowl";
    lists.push_back(
        listRecord("farm-lst-buyers", owner, "Egg buyers", "PRIVATE", "Shops, hotels and restaurants."));
    members = { { "farm-lst-buyers", "farm-ct-3" }, { "farm-lst-buyers", "farm-ct-4" },
        { "farm-lst-buyers", "farm-ct-5" } };
    customers = { { "farm-ct-3", "renewal", true, "low", 20, 576000, 0 },
        { "farm-ct-4", "renewal", true, "", 45, 1440000, 0 },
        { "farm-ct-5", "at-risk", true, "high", std::nullopt, 0, 18000 } };
    deals = { { "farm-row-1", "farm-ct-4", "", "deal", "zoho-main", "farm-rec-1", QStringLiteral("Proposal"),
                  360000, "Wants brown eggs for the breakfast buffet" },
        { "farm-row-2", "farm-ct-5", "", "lead", "zoho-main", "farm-lead-1", QStringLiteral("Contacted"), 0,
            "Asked for a weekly tray price" } };
    invoices = { { "farm-inv-1", "farm-ct-3", "Fresh Mart", "HF-112", "zoho_books", "", 48000, -8, false },
        { "farm-inv-2", "farm-ct-4", "Sunrise Hotels", "HF-115", "zoho_books", "", 120000, 6, false },
        { "farm-inv-3", "farm-ct-3", "Fresh Mart", "HF-104", "zoho_books", "", 48000, -38, true } };
    openingBalance = 350000;
    bills = { { "farm-bill-1", "Patil Feeds", 92000, -27, true },
        { "farm-bill-2", "Patil Feeds", 96000, 4, false },
        { "farm-bill-3", "Dr. Anil Joshi", 12000, -3, false } };
}

// Pia's campaign for Ward 12: the ward's people, no customers or invoices.
void StandInWorld::seedCampaign()
{
    business.name = QStringLiteral("Pia for Ward 12");
    business.kind = QStringLiteral("campaign");
    business.introduction = "I'm running for Ward 12 and want Vesk to keep me close to what residents say.";
    business.researchContext = "Running for the Ward 12 council seat. Canvasses on Saturdays with a team of "
                               "volunteers; residents raise street lights, parking and the bus timetable.";
    idPrefix = "ward-";
    const std::string owner = leader.toStdString();
    contacts = { contactRecord("ward-ct-1", owner, "Asha Sharma",
                     "Runs the ward office; the first call for anything in Ward 12."),
        contactRecord("ward-ct-2", owner, "Ravi Iyer", "Councillor for the next ward."),
        contactRecord("ward-ct-3", owner, "Meera Khan", "Leads the volunteers on Saturdays.") };
    contacts[0]["organization"] = "Ward 12 Office";
    contacts[1]["organization"] = "City Council";
    lists.push_back(
        listRecord("ward-lst-volunteers", owner, "Volunteers", "PUBLIC", "People who helped at events."));
    members = { { "ward-lst-volunteers", "ward-ct-3" } };
    // The two goals picked in the onboarding the planner is part way through.
    addGoal("sg-growth", "Grow the supporter base", "GROWTH", "Supporters");
    addGoal("sg-vigilance", "Hear every resident's concern", "VIGILANCE", "Concerns answered");
}

// Ada's own workspace: a small advisory practice.
void StandInWorld::seedConsultancy()
{
    business.name = QStringLiteral("Ada Advisory");
    business.kind = QStringLiteral("consultancy");
    business.introduction = "I run a small advisory practice and want Vesk to keep my clients' work moving.";
    business.researchContext
        = "Runs Ada Advisory, a one-person practice advising logistics firms on pricing; "
          "one retainer client and a proposal out for a pricing review.";
    idPrefix = "ada-";
    const std::string owner = leader.toStdString();
    contacts = { contactRecord("ada-ct-1", owner, "Tom Becker", "Retainer client since spring."),
        contactRecord("ada-ct-2", owner, "Dana Cole", "Asked for a proposal on the pricing review.") };
    contacts[0]["organization"] = "Becker Logistics";
    customers = { { "ada-ct-1", "renewal", true, "low", 30, 600000, 0 } };
    deals = { { "ada-row-1", "ada-ct-2", "", "deal", "zoho-main", "ada-rec-1",
        QStringLiteral("Qualification"), 150000, "Sent the scope for the pricing review" } };
    invoices
        = { { "ada-inv-1", "ada-ct-1", "Becker Logistics", "AA-09", "zoho_books", "", 50000, 10, false } };
    openingBalance = 420000;
    bills = { { "ada-bill-1", "Hive Workspace", 8500, 5, false } };
}

// What the notifications announce is what this world holds, each with the
// target its text names.
void StandInWorld::seedNotifications()
{
    int n = 0;
    const auto add = [this, &n](const char* type, const std::string& title, const std::string& body,
                         bool read, Json extra = Json::object()) {
        Json data { { "notificationType", type } };
        for (auto it = extra.begin(); it != extra.end(); ++it)
            data[it.key()] = it.value();
        notifications.push_back(Json { { "id", idPrefix + "n-" + std::to_string(n) }, { "title", title },
            { "body", body }, { "createdAt", agoText(n * 37 + 1) }, { "read", read }, { "data", data } });
        ++n;
    };
    if (business.name.isEmpty()) {
        if (leader == u"user-new-leader")
            add("ONBOARDING", "Finish setting up your assistant",
                "A few questions are left before your assistant starts working.", false);
        return;
    }
    const std::string name = business.name.toStdString();
    add("CONTENT_READY", "Your daily digest is ready", "What moved at " + name + " since yesterday.", false);
    if (leader == u"user-owner") {
        add("ENGAGEMENT_ALERT", "A comment on your Facebook page waits for a reply",
            "Someone asked whether the Sunday queue will be shorter; a reply is drafted.", false,
            Json { { "pendingActionId", "pa-comment-1" } });
        add("PENDING_APPROVAL", "Drafts wait for your approval",
            "Replies and posts the assistant drafted are ready to review.", false,
            Json { { "pendingActionIds", Json::array({ "pa-post", "pa-dm" }) } });
    }
    // People of the book: messages and special days; their text is written
    // when read (see shownNotifications()), so it follows the contact.
    int people = 0;
    for (const Json& c : contacts) {
        if (people == 6)
            break;
        add(c.contains("specialDays") ? "CONTACT_SPECIAL_DAY" : "INCOMING_DM", "", "", people > 2,
            Json { { "_contactId", c.value("id", std::string()) } });
        ++people;
    }
    for (const Invoice& invoice : invoices) {
        if (overdue(invoice))
            add("CONTENT_READY", "An invoice is overdue", "", true, Json { { "_invoiceId", invoice.id } });
    }
}

std::vector<Json> StandInWorld::shownNotifications() const
{
    std::vector<Json> out;
    for (Json n : notifications) {
        Json& data = n["data"];
        if (data.contains("_contactId")) {
            const Json* c = contact(data["_contactId"].get<std::string>());
            if (!c)
                continue; // the contact was deleted
            const std::string who = c->value("name", std::string());
            const bool special = data.value("notificationType", std::string()) == "CONTACT_SPECIAL_DAY";
            n["title"] = special ? who + " has a special day coming up" : "New message from " + who;
            n["body"] = special ? "A good moment to send " + who + " a note." : who + " sent you a message.";
            data.erase("_contactId");
        }
        if (data.contains("_invoiceId")) {
            const std::string id = data["_invoiceId"].get<std::string>();
            const auto invoice = std::find_if(
                invoices.begin(), invoices.end(), [&id](const Invoice& i) { return i.id == id; });
            if (invoice == invoices.end() || !overdue(*invoice))
                continue;
            n["body"] = invoice->customerName + " owes " + money(invoice->amount).toStdString() + ".";
            data.erase("_invoiceId");
        }
        out.push_back(std::move(n));
    }
    return out;
}

const Json* StandInWorld::update(const std::string& id) const
{
    for (const Json& u : updates) {
        if (u.value("id", std::string()) == id)
            return &u;
    }
    return nullptr;
}

// What each business watches: its trade, its street and its rivals, on all
// six platforms over the last days; a workspace without a business watches
// nothing yet.
void StandInWorld::seedUpdates()
{
    struct Platform {
        const char* contentType;
        const char* source;
    };
    static const Platform platforms[]
        = { { "news", "Market Wire" }, { "tweet", "X" }, { "youtube", "YouTube" },
              { "instagram", "Instagram" }, { "reddit", "Reddit" }, { "post", "Facebook" } };
    std::vector<const char*> topics;
    int count = 0;
    const QString& kind = business.kind;
    if (kind == u"bakery") {
        topics = { "Coffee prices climb again", "A rival opens a second shop downtown",
            "Flour prices ease after the harvest", "New roastery trend in the city",
            "Customers praise the weekend menu", "The milk supplier announces a price change",
            "Food festival dates announced", "Sourdough searches rise in Pune",
            "A food blog ranks the city's croissants", "The high street's road works run late",
            "Wedding season lifts cake orders", "A cafe chain cuts its prices",
            "Local schools look for lunch caterers", "The Saturday market moves to a new square",
            "Butter costs more this month" };
        count = 75;
    } else if (kind == u"salon") {
        topics = { "A new colour trend for the spring", "The high street's parking charges rise",
            "A rival salon opens on the corner", "Clients praise the bridal styling",
            "The colour supplier changes its prices", "London Fashion Week dates announced" };
        count = 18;
    } else if (kind == u"poultry_farm") {
        topics = { "Egg prices hold at the market", "Feed prices rise after a dry month",
            "The district vet warns about heat stress", "A hotel chain looks for local eggs",
            "New rules on egg labelling" };
        count = 15;
    } else if (kind == u"campaign") {
        topics = { "The council debates parking fees", "Street lights in Ward 12 to be replaced",
            "The opponent opens a ward office", "Residents ask about the bus timetable",
            "The school board meets on Thursday" };
        count = 15;
    } else if (kind == u"consultancy") {
        topics = { "Freight rates fall for the third month", "A trade body publishes a pricing study",
            "Logistics firms look for advisers" };
        count = 9;
    }
    const std::string prefix = kind == u"bakery" ? std::string() : idPrefix;
    const int t = int(topics.size());
    for (int n = 0; n < count; ++n) {
        const Platform& platform = platforms[n % 6];
        const QDate day = QDate::currentDate().addDays(-(n / 12));
        updates.push_back(Json { { "id", prefix + "feed-" + std::to_string(n) }, { "title", topics[n % t] },
            { "story",
                "What I picked up: " + std::string(topics[(n + 3) % t]) + ", and why it matters to "
                    + business.name.toStdString() + "." },
            { "contentType", platform.contentType }, { "source", platform.source },
            { "publishedAt",
                day.toString(Qt::ISODate).toStdString() + "T0" + std::to_string(n % 10) + ":15:00Z" },
            { "relevanceScore", 0.5 + (n % 5) / 10.0 } });
    }
}

const StandInWorld* StandInWorlds::holding(const QString& documentId) const
{
    // A turn's files ("art-7-2") belong to the turn's document ("art-7").
    const QStringList parts = documentId.split(u'-');
    const QString turn = parts.size() > 2 ? parts.mid(0, 2).join(u'-') : documentId;
    for (const std::shared_ptr<StandInWorld>& world : _worlds) {
        if (world->documents.contains(documentId) || world->documents.contains(turn))
            return world.get();
    }
    return nullptr;
}

StandInWorld::Week StandInWorld::week() const
{
    const QString& kind = business.kind;
    if (kind == u"salon")
        return { "weekly bookings", "Bookings", { { "Walk-ins", 18 }, { "Online", 41 }, { "Bridal", 3 } },
            "Follow up with the clients due a colour" };
    if (kind == u"poultry_farm")
        return { "weekly egg orders", "Trays", { { "Shops", 420 }, { "Hotels", 260 }, { "Restaurants", 85 } },
            "Follow up with the hotels' buyers" };
    if (kind == u"campaign")
        return { "weekly sign-ups", "Supporters",
            { { "Door to door", 96 }, { "Online", 58 }, { "Events", 31 } },
            "Follow up with the residents who raised a concern" };
    if (kind == u"consultancy")
        return { "weekly enquiries", "Enquiries", { { "Referrals", 4 }, { "Website", 3 }, { "LinkedIn", 2 } },
            "Follow up on the open proposal" };
    return { "weekly orders", "Orders", { { "Counter", 212 }, { "Online", 64 }, { "Wholesale", 34 } },
        "Follow up with the wholesale buyers" };
}

StandInWorld& StandInWorlds::of(const QString& leader, const QString& ownerName)
{
    std::shared_ptr<StandInWorld>& world = _worlds[leader];
    if (!world)
        world = std::make_shared<StandInWorld>(leader, ownerName);
    return *world;
}
