#pragma once

#include "base/json.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// What one leader's workspace holds in the stand-in: the business, its
// address book (customers are contacts so marked, the pipeline is contacts
// in stages), the invoices naming those contacts, the connections' health
// and the notifications. Seeded once when the leader is first reached;
// every route that speaks of these reads and writes this one copy, so two
// screens never disagree about a name, a count or a sum.
class StandInWorld {
public:
    struct Business {
        QString ownerName; // the leader's own name
        QString name; // empty: a workspace without a business (yet)
        QString kind; // "bakery", "salon", "poultry_farm", "campaign", "consultancy", ""
        QString currency = QStringLiteral("INR");
        QString timeZone = QStringLiteral("Asia/Kolkata");
        // The leader's own words about it, as the profile pages show them.
        std::string introduction;
        std::string researchContext;
    };

    // A contact as a customer: its bucket and what the customers page says.
    struct Customer {
        std::string contactId;
        std::string bucket; // "renewal", "at-risk", "inactive", "one-time"
        bool active = true;
        std::string churnRisk; // "" for none
        std::optional<int> daysToRenewal;
        qint64 annualValue = 0; // 0: not known
        qint64 upcomingAmount = 0; // 0: none due
    };

    // A row of the pipeline: a contact (or a name the CRM holds alone) in a
    // stage, with what its CRM record holds.
    struct Deal {
        Deal(std::string rowId, std::string contactId, std::string name, std::string kind, std::string store,
            std::string record, QString stage, qint64 amount, std::string note)
            : rowId(std::move(rowId))
            , contactId(std::move(contactId))
            , name(std::move(name))
            , kind(std::move(kind))
            , store(std::move(store))
            , record(std::move(record))
            , stage(std::move(stage))
            , amount(amount)
            , note(std::move(note))
        { }
        std::string rowId;
        std::string contactId; // empty: a CRM record without a contact
        std::string name; // the CRM's name when there is no contact
        std::string kind; // "deal", "lead"
        std::string store; // "zoho-main", "sheet-leads", "chase-only"
        std::string record; // empty for a chase-only row
        QString stage; // the CRM's value ("" for none)
        qint64 amount = 0; // 0: none
        std::string note; // the latest note's title
        bool needsAttention = false;
        bool closeToClosing = false;
        bool stalled = false;
        std::optional<double> closeProbability;
        std::string sentiment;
        std::optional<int> nextActionInHours;
        std::optional<int> lastTouchHoursAgo;
    };

    struct Invoice {
        std::string id;
        std::string contactId; // emptied when the contact is deleted
        std::string customerName; // as billed; follows the contact while it exists
        std::string number;
        std::string provider;
        std::string providerUrl;
        qint64 amount = 0;
        int dueInDays = 0; // negative: overdue unless paid
        bool paid = false;
    };

    // A supplier's bill: what the business owes (or paid) for what it buys.
    struct Bill {
        std::string id;
        std::string supplierName;
        qint64 amount = 0;
        int dueInDays = 0;
        bool paid = false;
    };

    StandInWorld(const QString& leader, const QString& ownerName);

    QString leader;
    Business business;

    // The address book in the contacts routes' shape.
    std::vector<Json> contacts;
    std::vector<Json> lists;
    std::vector<std::pair<std::string, std::string>> members; // list id, contact id (repeats kept)
    std::string idPrefix; // what this world's new ids start with, so no two worlds share one
    int nextId = 1000;

    // A source the pipeline reads its rows from.
    struct PipelineStore {
        std::string id; // "zoho-main"
        std::string kind; // "crm", "list"
        std::string label; // what the pipeline page calls it
    };
    std::vector<PipelineStore> pipelineStores;
    // Whether a pipeline source can be read now: not while a health issue
    // names it ("pipelineStoreId"), so the alerts page lists what the
    // pipeline misses, and mending the connection there mends both.
    bool storeReachable(const std::string& store) const;

    std::vector<Customer> customers;
    std::vector<Deal> deals;
    std::vector<Invoice> invoices;
    // The health report's issues ("connectionId", "provider", "providerAccountId"...).
    std::vector<Json> healthIssues;
    std::vector<Json> notifications;
    // The goals the leader set, in the goals routes' shape ("id", "name",
    // "category", "metricName", "status"...); the ones picked in onboarding
    // are among them, so the goals page lists what the walk planned.
    std::vector<Json> goals;
    // The documents chat turns made here, by id ("art-7"); a turn's files
    // ("art-7-2") and their versions belong to it. No other such id opens.
    QSet<QString> documents;

    // The tasks, steps included, flat, in the tasks routes' shape. A file
    // the api host serves is named by its path ("/stand-in/task-files/..."),
    // made whole when answered.
    struct TaskBook {
        std::string idPrefix = "task-"; // no two worlds' tasks share an id
        Json tasks = Json::array();
        int nextId = 100;
        int nextUpload = 1;
        int nextHistory = 1;
        Json* find(const std::string& id);
        std::vector<Json*> childrenOf(const std::string& id);
        // A history entry `hours` ago by `who`.
        Json history(const char* type, Json oldValue, Json newValue, const std::string& who, int hours,
            const char* comment = nullptr);
    };
    TaskBook taskBook;

    // The standing rules, in the rules routes' shape ("id", "condition",
    // "status"...).
    Json rules = Json::array();
    Json* rule(const std::string& id);

    // The updates feed: what the business watches, newest first, in the
    // feed's shape ("id", "title", "story", "contentType", "source",
    // "publishedAt"); each opens by its id.
    std::vector<Json> updates;
    const Json* update(const std::string& id) const;

    Json* goal(const std::string& id);
    // Files a goal picked now; a goal of that id already filed is kept as
    // it is. Returns the filed goal.
    Json& addGoal(const std::string& id, const std::string& name, const std::string& category,
        const std::string& metric);
    // The ids of the goals filed with addGoal() (the onboarding walk's
    // picks and inferences), in the order they were filed; the goals the
    // world was seeded with are not among them.
    std::vector<std::string> walkGoalIds;

    Json* contact(const std::string& id);
    const Json* contact(const std::string& id) const;
    // The name a list shows for a contact: its organisation, else its name.
    std::string billedName(const Json& contact) const;
    // Removes a contact and everything that named it: list memberships, its
    // customer mark and pipeline rows; invoices keep the name they were
    // billed to. False when there is no such contact.
    bool removeContact(const std::string& id);
    // Keeps the invoices' names in step with a renamed contact.
    void contactChanged(const std::string& id);

    const Deal* deal(const std::string& store, const std::string& record) const;
    Deal* deal(const std::string& store, const std::string& record);
    std::string dealName(const Deal& deal) const;

    // Open invoices: not paid.
    bool overdue(const Invoice& invoice) const { return !invoice.paid && invoice.dueInDays < 0; }
    bool upcoming(const Invoice& invoice) const { return !invoice.paid && invoice.dueInDays >= 0; }

    // What the books hold: the bank balance they started from, the
    // payments in (paid invoices) and out (paid bills).
    std::vector<Bill> bills;
    qint64 openingBalance = 0;
    // Whether books are connected: they hold an invoice or a bill.
    bool hasBooks() const { return !invoices.empty() || !bills.empty(); }
    // The cash position as the books state it: the cash position page, the
    // dashboard's cash tile and the invoices page all state these figures.
    struct CashPosition {
        qint64 balance = 0; // the opening balance, plus payments in, less payments out
        qint64 receivables = 0; // the open invoices
        qint64 overdue = 0; // the open invoices past their due day
        qint64 payables = 0; // the open bills
        qint64 net() const { return balance + receivables - payables; }
    };
    CashPosition cashPosition() const;

    // "₹70,000", "£480": a whole amount in the business's currency.
    QString money(qint64 amount) const;
    // "₹4.1L", "₹85.5K", "£1.2K": an amount in a few characters.
    QString shortMoney(qint64 amount) const;

    // The week the assistant's scripted answer tells of: what the business
    // counts, by channel, and the next step it suggests.
    struct Week {
        std::string measure; // "weekly orders"
        std::string column; // "Orders"
        std::vector<std::pair<std::string, int>> channels; // channel, count
        std::string nextStep;
    };
    Week week() const;

    // What the business took on `isoDate` ("2027-01-02"), in its currency;
    // the daily reports' list and each day's report state this one figure.
    qint64 dayRevenue(const QString& isoDate) const;

    // A day of the business as its daily report states it; the list of days
    // and the day's report both show these.
    struct Day {
        QString date;
        std::string summary;
        std::vector<std::pair<std::string, std::string>> highlights; // label, value
    };
    // The dates with a daily report, newest first; none for a workspace
    // without a business.
    std::vector<QString> reportDates() const;
    // The report of a listed date; nothing for another.
    std::optional<Day> reportDay(const QString& isoDate) const;

    // The notifications as they read now: names follow their contacts, and
    // one about a deleted contact or a paid invoice is gone.
    std::vector<Json> shownNotifications() const;
    // How many of them are unread.
    int unreadNotifications() const;

    // How the business is seen: the mentions dossier of the leader and the
    // social audit of its accounts beside its closest rival ("cp-1").
    struct Reputation {
        struct Mention {
            std::string platform, author, content, sentiment;
            int score = 0;
        };
        struct Pair {
            std::string first, second;
        };
        struct Narrative {
            std::string name, description, advice;
        };
        std::string subject; // the leader's name
        std::string rival;
        std::vector<Mention> mentions;
        int totalMentions = 0;
        std::string summary, rationale;
        Narrative narrative;
        Pair captured, missed, bestPost, action, overlap; // topic or text, then why
        std::string mix, audience, risk, teaser, briefing, verdict;
    };
    // Nothing for a workspace without a business.
    std::optional<Reputation> reputation() const;

    // The rivals the competitors pages follow, in their routes' shape
    // ("competitorUserId", "name", "accounts"), each with its recent
    // "activity". The first ("cp-1") is the rival reputation() names; none
    // for a workspace without a business.
    std::vector<Json> competitors;
    Json* competitor(const std::string& id);
    // Follows `handle` on `platform` as a rival of its own; returns the new
    // account's id.
    std::string addCompetitor(
        const std::string& platform, const std::string& handle, const std::string& label);
    // Stops following the account `accountId`; a rival left with no account
    // is gone. False when no rival has that account.
    bool removeCompetitorAccount(const std::string& accountId);

    // What the onboarding walk's research finds of a business of `kind`
    // and proposes to watch: its places, rivals, dates and milestones, the
    // watch plan's and tracking plan's rows and the subjects to keep an eye
    // on, told of the business the world of that kind seeds (the first
    // rival is the one its competitors pages follow as "cp-1"); a workspace
    // without a business walks a neighbourhood bakery's, of no seeded world.
    struct Findings {
        struct Rival {
            std::string id, name, angle, website;
            std::vector<std::pair<std::string, std::string>> platforms; // platform, handle
        };
        struct Watch {
            std::string label, identifier, rationale;
        };
        std::vector<std::string> places; // the first is the headquarters
        std::vector<Rival> rivals; // "cp-crumb" every platform, "cp-loaf" by name, "cp-rise" partly
        std::string footprintDescription;
        std::vector<std::string> footprint;
        std::string foundedTitle, foundedDate;
        std::vector<std::pair<std::string, std::string>> achievements; // title, rationale
        Watch news, openings, xAccount, rivalAccount, channel;
        std::string ownHandle; // the leader's own Instagram
        std::string messagesTitle, messagesLine, messagesWhy;
        std::string anniversaryTitle, anniversaryDate;
        std::string tillTitle, tillLine;
        std::string reviewsLabel, reviewsDescription, salesLabel, salesDescription, newsLabel, newsNote;
        // The area cards' rows and the plan's note.
        std::string blogLabel, blogSite, pageLabel, reviewsRow, reviewsLine, weakness;
        // Why the connection plan asks for each account, and what the till is called.
        std::string mailWhy, appWhy, booksWhy, paymentsWhy, tillName, tillWhy, listingWhy;
    };
    static Findings findingsFor(const QString& kind);

private:
    void seedBakery();
    void seedSalon();
    void seedFarm();
    void seedCampaign();
    void seedConsultancy();
    void seedNotifications();
    void seedTasks();
    void seedPlans();
    void seedUpdates();
    void seedCompetitors();
};

// A member of the owner's team, as the task pages pick assignees (the team
// routes list the same people).
struct StandInTeamPerson {
    const char* userId;
    const char* name;
    const char* email;
    const char* role;
};
// The owner's team: the member account and 44 more.
const std::vector<StandInTeamPerson>& standInTeamPeople();

// Every leader's world, made when first reached.
class StandInWorlds {
public:
    // `ownerName`: the leader's name, for a world made now.
    StandInWorld& of(const QString& leader, const QString& ownerName = QString());
    bool has(const QString& leader) const { return _worlds.contains(leader); }
    // The world whose chat turns made the document `id` ("art-7", "art-7-2"):
    // nothing when none did.
    const StandInWorld* holding(const QString& documentId) const;

private:
    QHash<QString, std::shared_ptr<StandInWorld>> _worlds;
};
