// The onboarding of a leader who has not finished it (the web sign-in's new
// account; the owner after POST /onboarding/reset), scripted so that a
// local build can walk it end to end:
//  - the walker: GET /onboarding/state moves through the 22 beats as their
//    commits arrive (the research beat one piece at a time); a research
//    piece's generation answers 202 first, then its result (one piece per
//    persona past the founder fails once, one finds nothing); the research substep proposes
//    places and competitors, and a competitors commit answers what tracking
//    each competitor came to, clean or not;
//  - the side calls of single beats (persona connections, LinkedIn pages,
//    identity hint, ingestion status going to done, research pieces per
//    profession type);
//  - the area cards: warming on the first read, a card commit answers 423
//    once, then goes through; a second commit of a card answers 409;
//  - each plan: warming (or generating) on the first read, then ready; a
//    second commit answers 409; the plans that need goals answer 409 until
//    the goal-proposal beat is committed; a body holding the word "refuse"
//    gets the endpoint's refusal of input (400, 422 for a row patch);
//  - activation: 422 with the open beats as blockers before the review-plan
//    beat, then 202, then done with the sources of the leader's broken
//    connections failed, then 409 (so "Try these again" finds it activated
//    and clears the failure);
//  - the goal proposals come grouped by subject, personalised 3 s after
//    the first read; the first commit of picked goals answers only after 95 s (it
//    has landed at once); the goals picked are filed in the leader's world,
//    and the strategize beat and the plan review list them;
//  - the older step-based onboarding: a step kicked off is in progress on
//    the next status read and completed on the one after.
// Finished onboardings (the seeded owner) read as a walk with nothing left.
// A workspace whose onboarding step names a later beat (the seeded planner's
// "connection-plan") takes the walk up there, the beats before it answered.
// The seeded new leader walks the walker's own substeps instead (a
// single-select, a multi-select behind an inner configuration whose commit
// asks to confirm a goal category, a text question, a pasted key (refused
// unless it starts with "rzp_"), a file (refused without a name) and one
// answer type the client does not know; the words "goal", "strategy" and
// "oauth" in the story bring a goal proposal, a strategy proposal and a
// LinkedIn connect), then the areas of the module picker, then the team
// invites, then completes. The key and the file can wait: a skipped commit
// passes over one, and a leader who goes home while the walk waits on one
// finds the walk past that one on coming back. A reset starts the new leader's
// walk over as it began. An Admin
// invitation from an account without a workspace of its own is refused.
// Everything lives in memory for the life of the backend.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTimeZone>

#include <cctype>
#include <memory>
#include <vector>

// The connect beats' seeds (routes/onboarding_connect_beat_routes.cpp).
Json connectBeatSubjectsConfig(const StandInWorld::Findings& found);
Json connectBeatConditionalGaps();
Json connectBeatAreaCards(
    bool warming, const QString& now, const QStringList& pickedAreas, const StandInWorld::Findings& found);

namespace {

using Host = StandInBackend::Host;

struct Beat {
    const char* id;
    const char* substep; // the substep a generic commit closes it with; null: its own call
    const char* title;
};

// How long the first commit of picked goals keeps its answer back: longer
// than the goals page's 90 s time-out of that request.
constexpr int kGoalsCommitHoldMs = 95000;

// The walking order of the scripted leader.
const Beat kBeats[] = {
    { "intro", nullptr, "Tell us who you are" },
    { "connect", "connect", "Connect your accounts" },
    { "research", nullptr, "What we found about you" },
    { "module-picker", "picker", "What should the assistant look after?" },
    { "footprint", "locations", "Where you operate" },
    { "subjects", "pick", "Who and what to watch" },
    { "competitors", "confirm", "Your competitors" },
    { "important-dates", "confirm", "Dates that matter" },
    { "achievement-proposal", "pick", "What you have achieved" },
    { "conditional-connect", "pick", "Connections your goals need" },
    { "goal-proposal", "pick", "Your goals" },
    { "cards", nullptr, "Your areas" },
    { "strategize", nullptr, "A strategy per goal" },
    { "connection-plan", nullptr, "Your connection plan" },
    { "watch-plan", nullptr, "What the assistant will watch" },
    { "tracking-plan", nullptr, "What the assistant will track" },
    { "rules-plan", nullptr, "Standing rules" },
    { "decisions-plan", nullptr, "Decisions the assistant may take" },
    { "plan-sheets", nullptr, "Your plans" },
    { "brand-kit", nullptr, "Your brand kit" },
    { "team-invites", nullptr, "Your team" },
    { "review-plan", nullptr, "Review and activate" },
};
constexpr int kBeatCount = int(std::size(kBeats));

int beatIndex(const QString& id)
{
    for (int i = 0; i < kBeatCount; ++i) {
        if (id == QLatin1String(kBeats[i].id))
            return i;
    }
    return -1;
}

// ----- A persona whose research has nothing to look into: the think tank
// lists no research pieces, so the research page goes back to the walker
// once, comes straight back and stops with its error and Retry.
bool researchFindsNoPieces(const QString& professionType)
{
    return professionType.compare(QLatin1String("think_tank"), Qt::CaseInsensitive) == 0;
}
// ----- (end of the persona without research)

// The research pieces of a profession type (the persona pick's types, or
// the older lower-case ones). Past the founder's, plain for the scripted
// walk, each type has one piece whose first result fails and one that finds
// nothing.
QStringList researchPieces(const QString& professionType)
{
    const QString type = professionType.toLower();
    if (researchFindsNoPieces(type))
        return {};
    if (type == QLatin1String("restaurant") || type == QLatin1String("restaurant_owner"))
        return { QStringLiteral("menu-and-reviews"), QStringLiteral("local-competition"),
            QStringLiteral("delivery-presence") };
    if (type == QLatin1String("public_figure") || type == QLatin1String("politician"))
        return { QStringLiteral("public-record"), QStringLiteral("press-coverage") };
    return { QStringLiteral("business-profile"), QStringLiteral("online-presence") };
}

// The research piece whose first result is a failure, and the ones that
// find nothing.
bool pieceFailsOnce(const QString& piece)
{
    return piece == QLatin1String("delivery-presence") || piece == QLatin1String("press-coverage");
}
bool pieceFindsNothing(const QString& piece)
{
    return piece == QLatin1String("local-competition") || piece == QLatin1String("public-record");
}

QString pieceTitle(const QString& piece)
{
    QString title = piece;
    title.replace(QLatin1Char('-'), QLatin1Char(' '));
    title[0] = title[0].toUpper();
    return title;
}

QString nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// ----- Plan review seeds: the rows of the two plan sheets, a row of every
// kind between them.
Json planSheetSeedRows(const QString& sheetId)
{
    const auto row = [](const char* key, const char* type, const char* label, Json value, bool editable) {
        Json out { { "key", key }, { "type", type }, { "label", label }, { "value", std::move(value) } };
        if (editable)
            out["editableKeys"] = Json::array({ "value" });
        return out;
    };
    if (sheetId == QLatin1String("sheet-content"))
        return Json::array({ row("cadence", "threshold", "Posts a week", 1, true),
            row("channel", "choice", "Main channel", "Instagram", false),
            row("primary_channel", "choice", "Paid or organic", "organic social", true),
            row("voice", "binding", "Voice", "Warm and personal", false),
            row("slot", "routine", "When I post", "weekly|Tuesday|9:00", false),
            row("pillar1", "text", "Theme", "Behind the counter|sg-growth,sg-vigilance", false) });
    Json ladder = row("ladder", "ladder", "Reminders", nullptr, false);
    ladder.erase("value");
    ladder["params"] = Json { { "step1", "3|email|polite" }, { "step2", "7|WhatsApp|firm" },
        { "step3", "14|phone|urgent" } };
    return Json::array({ row("cadence", "threshold", "Invoices overdue before I start", 1, true), ladder,
        row("approver", "binding", "Who approves", "You or your manager", false) });
}

// The older step-based onboarding's steps.
struct StepDef {
    const char* id;
    const char* title;
    const char* type;
    bool requiresInput;
    bool canSkip;
};
const StepDef kSteps[] = {
    { "introduction", "Introduce yourself", "MANUAL", true, false },
    { "research", "Research", "AUTOMATED", false, false },
    { "twitter", "Your X account", "AUTOMATED", false, true },
    { "goals", "Your goals", "MANUAL", true, true },
};

struct StepState {
    QString state = QStringLiteral("PENDING");
    int readsInProgress = 0; // status reads while in progress
    QString startedAt;
    QString completedAt;
};

// One leader's onboarding.
struct Walk {
    bool finished = false; // the seeded, finished onboarding
    bool walkerOnly = false; // the seeded new leader: the walker's own substeps, team invites, done
    QList<Json> ownSubsteps; // the module substeps still to answer, in order
    int ownTotal = 0;
    // The leader went home while the walk waited on a substep that can wait;
    // the next read of the state passes over it.
    bool leftWhileWaiting = false;
    int beat = 0; // index into kBeats; kBeatCount: nothing left
    bool personaSet = false;
    QString professionType = QStringLiteral("founder");
    QStringList pieces = researchPieces(QStringLiteral("founder"));
    QSet<QString> piecesDone;
    QSet<QString> piecesGenerating; // answered 202 once
    QSet<QString> piecesGenerated;
    QSet<QString> piecesFailed; // the pieces whose result failed once
    bool goalsCommitted = false;
    bool goalsCommitHeld = false; // the slow first commit of picked goals was answered
    QDateTime goalProposalsSince; // the first read of the walker at the goal-proposal beat
    int ingestionReads = 0;
    int cardsReads = 0;
    bool cardCommitRefused = false;
    QSet<QString> committedCards;
    bool cardsDone = false;
    QHash<QString, int> planReads;
    QSet<QString> committedPlans;
    QSet<QString> approvedSheets;
    enum class Activation { none, running, done } activation = Activation::none;
    int activatingReads = 0;
    QString activatedAt;
    // The leader's world: the goals picked are filed there, so the goals
    // page lists what the strategize beat plans. Set on every request.
    StandInWorld* world = nullptr;
    // Where the strategize beat left each goal, by id; a goal not named is
    // "not_started", or "ratified" in a walk taken up past the beat.
    QHash<QString, QString> strategize;
    bool strategized = false;
    // The standing rules and decisions the plans locked in.
    int decisionsLockedIn = 0;
    // What the walk set up to watch: the subjects picked (and the
    // competitors tracked), and the streams the watch and tracking plans
    // committed; the completion counts these.
    QSet<QString> subjectsPicked;
    int watchStreams = 0;
    int trackingStreams = 0;
    QHash<QString, QString> reviewCrons;
    // The time zone the leader chose on the watch plan (PUT /user/profile);
    // empty until then: the business's own (see zoneOf()).
    QString timezone;
    // The areas ticked in the module picker (the picker's default until then).
    QStringList areas { QStringLiteral("marketing") };
    // The categories the leader asked the team to set up ("pos").
    QSet<QString> assistedAsked;
    // The LinkedIn page chosen to be read (none until the leader picks one).
    QString linkedInPage;
    // The step-based onboarding.
    QHash<QString, StepState> steps;
    bool stepsCompleted = false;
    QString stepsStartedAt;
    // Answers given in each interview, by the substep it is about ("" for
    // the walk's own).
    QHash<QString, int> qaAnswers;
    bool completed = false;

    bool atBeat(const char* id) const { return beat < kBeatCount && QLatin1String(kBeats[beat].id) == id; }
    void advanceFrom(const char* id)
    {
        if (atBeat(id))
            ++beat;
    }
};

Json ownerWorkspace(bool complete)
{
    return Json { { "onboardingComplete", complete }, { "onboardingStep", complete ? "done" : "persona" } };
}

bool accountFinished(const StandInAccount& account)
{
    const Json* workspace = json::find(account.sessionContext, "ownWorkspace");
    const Json* complete = workspace ? json::find(*workspace, "onboardingComplete") : nullptr;
    return !complete || !complete->is_boolean() || complete->get<bool>();
}

// The beat an unfinished workspace stopped at, when its onboarding step
// names one of the walk's beats; -1 otherwise (the new leader's "persona").
int stoppedAtBeat(const StandInAccount& account)
{
    const Json* workspace = json::find(account.sessionContext, "ownWorkspace");
    const std::optional<QString> step = workspace && workspace->is_object()
        ? json::lenientString(*workspace, "onboardingStep")
        : std::nullopt;
    return step ? beatIndex(*step) : -1;
}

// A walk taken up at a later beat: the beats before it were answered as the
// scripted leader answers them (persona, every research piece, the goals,
// the area cards, a strategy per goal).
void resumeAt(Walk& walk, int index)
{
    const auto past = [index](const char* id) { return index > beatIndex(QString::fromLatin1(id)); };
    walk.beat = index;
    walk.personaSet = true;
    for (const QString& piece : walk.pieces) {
        walk.piecesDone.insert(piece);
        walk.piecesGenerated.insert(piece);
    }
    walk.goalsCommitted = walk.goalsCommitHeld = past("goal-proposal");
    walk.cardsDone = past("cards");
    walk.strategized = past("strategize");
    // A walk taken up past the subjects beat picked what the leader
    // watches then: the local news and the reviews.
    if (past("subjects"))
        walk.subjectsPicked = { QStringLiteral("picks:subj-news"), QStringLiteral("picks:subj-reviews") };
}

QString strategizeStatus(const Walk& walk, const QString& goal)
{
    return walk.strategize.value(
        goal, walk.strategized ? QStringLiteral("ratified") : QStringLiteral("not_started"));
}

// The goals the walk has picked (its world's), in the order they were picked.
std::vector<Json> pickedGoals(const Walk& walk)
{
    std::vector<Json> picked;
    if (!walk.world)
        return picked;
    for (const std::string& id : walk.world->walkGoalIds) {
        if (const Json* goal = walk.world->goal(id))
            picked.push_back(*goal);
    }
    return picked;
}

const Json* pickedGoal(const Walk& walk, const QString& id)
{
    if (!walk.world)
        return nullptr;
    const std::vector<std::string>& ids = walk.world->walkGoalIds;
    if (std::find(ids.begin(), ids.end(), id.toStdString()) == ids.end())
        return nullptr;
    return walk.world->goal(id.toStdString());
}

// Files the goals a goal-proposal commit picked. A proposal carries no id:
// the shop's three known proposals keep the ids the plans name, any other
// pick is named after its title.
void pickGoals(Walk& walk, const Json& picks)
{
    if (!walk.world || !picks.is_array())
        return;
    struct Known {
        const char* title;
        const char* id;
        const char* category;
    };
    static const Known known[] = { { "Grow weekly orders", "sg-growth", "GROWTH" },
        { "Keep an eye on reviews", "sg-vigilance", "VIGILANCE" },
        { "Bring regulars back more often", "sg-regulars", "GROWTH" },
        // A campaign's three, in the same places of its walk.
        { "Grow the supporter base", "sg-growth", "GROWTH" },
        { "Hear every resident's concern", "sg-vigilance", "VIGILANCE" },
        { "Bring volunteers back every week", "sg-regulars", "GROWTH" } };
    for (const Json& pick : picks) {
        const std::string title = pick.is_object()
            ? json::lenientString(pick, "title").value_or(QString()).toStdString()
            : std::string();
        if (title.empty())
            continue;
        std::string id;
        std::string category = "GROWTH";
        for (const Known& k : known) {
            if (title == k.title) {
                id = k.id;
                category = k.category;
            }
        }
        if (id.empty()) {
            id = "sg-";
            for (const char c : title) {
                if (std::isalnum(static_cast<unsigned char>(c)))
                    id += char(std::tolower(static_cast<unsigned char>(c)));
                else if (id.back() != '-')
                    id += '-';
            }
            while (id.back() == '-')
                id.pop_back();
        }
        walk.world->addGoal(
            id, title, category, json::lenientString(pick, "metric").value_or(QString()).toStdString());
    }
}

// The goal proposals, grouped by subject with confidences. Reads within
// the first 3 s at the beat still say personalising; a later one brings the
// personalised suggestions (a group of their own and one more shop goal).
constexpr qint64 kGoalsPersonalisedAfterMs = 3000;

Json goalProposalConfig(const Walk& walk)
{
    const auto goal = [](const char* title, const char* intent, const char* metric, double confidence,
                          const char* rationale, const char* subject) {
        Json item { { "title", title }, { "nl_intent", intent }, { "metric", metric },
            { "target_kind", "increase" }, { "horizon_kind", "quarter" }, { "confidence", confidence },
            { "rationale", rationale } };
        if (subject)
            item["anchor_subject_id"] = subject;
        return item;
    };
    const bool personalised = walk.goalProposalsSince.isValid()
        && walk.goalProposalsSince.msecsTo(QDateTime::currentDateTimeUtc()) >= kGoalsPersonalisedAfterMs;
    if (walk.world && walk.world->business.kind == u"campaign") {
        // A campaign's goals are about its ward and its people.
        Json ward = Json::array({
            goal("Grow the supporter base", "Sign up more supporters in the ward every week", "Supporters",
                0.84, "Your posts about the ward bring sign-ups when they name a street.", "subj-campaign"),
            goal("Hear every resident's concern", "Answer every resident who writes within a day",
                "Concerns answered", 0.71, "Three residents' messages waited a week last month.",
                "subj-campaign"),
        });
        if (personalised)
            ward.push_back(goal("Bring volunteers back every week",
                "Keep the Saturday volunteers coming back", "Returning volunteers", 0.6,
                "Half of last month's volunteers came once.", "subj-campaign"));
        Json config { { "title", "Pick the goals to work on" }, { "allowCustom", true },
            { "personalizing", !personalised },
            { "goalGroups",
                Json::array({ Json { { "subjectId", "subj-campaign" },
                    { "subjectLabel", json::toStd(walk.world->business.name) }, { "proposals", ward } } }) },
            { "ungrouped",
                Json::array({ goal("Be known in every street of the ward",
                    "Reach every street before the vote", "Streets canvassed", 0.55,
                    "The canvass has covered a third of the ward.", nullptr) }) } };
        if (walk.goalProposalsSince.isValid())
            config["generationStartedAt"] = json::toStd(walk.goalProposalsSince.toString(Qt::ISODateWithMs));
        return config;
    }
    // Every other business's goals are about its own trade: two of the
    // business (a third once personalised), two of its Instagram, one of a
    // subject of its own once personalised, and one not tied to a subject.
    struct Proposal {
        const char* title;
        const char* intent;
        const char* metric;
        double confidence;
        const char* rationale;
    };
    struct Goals {
        Proposal first, second, personal;
        const char* ownSubject;
        Proposal own, ungrouped;
    };
    static const Goals shopGoals { { "Grow weekly orders", "Get more orders every week", "Weekly orders",
                                       0.86, "Orders are what your research found you talk about most." },
        { "Keep an eye on reviews", "Know about every new review the day it lands", "Reviews answered", 0.72,
            "Two of your last ten reviews went unanswered for a week." },
        { "Bring regulars back more often", "Get regulars to visit twice a month", "Repeat visits", 0.64,
            "Your loyalty card came up in three of your posts." },
        "Saturday market",
        { "Sell out at the Saturday market", "Bring home nothing unsold on Saturdays", "Unsold loaves", 0.52,
            "You mentioned the market stall in your introduction." },
        { "Answer every message within a day", "Reply to customers the same day", "Reply time", 0.67,
            "Customers wrote in on three channels last week." } };
    static const Goals salonGoals { { "Fill the midweek chairs",
                                        "Book every chair on Tuesdays and Wednesdays", "Midweek bookings",
                                        0.83, "Weekend chairs go in an hour while midweek ones stay empty." },
        { "Keep an eye on reviews", "Know about every new review the day it lands", "Reviews answered", 0.72,
            "Two clients' reviews waited a week for a reply." },
        { "Get clients to rebook every six weeks", "Rebook each colour client before they leave",
            "Rebooked clients", 0.64, "Most of your regulars rebook; the others drift away." },
        "Bridal season",
        { "Book more bridal parties", "Fill the Saturdays of the wedding season", "Bridal bookings", 0.55,
            "Your bridal posts draw the most saves." },
        { "Answer every message within a day", "Reply to clients the same day", "Reply time", 0.67,
            "Clients wrote in on three channels last week." } };
    static const Goals farmGoals { { "Sell more trays to hotels", "Win another hotel's weekly order",
                                       "Trays sold", 0.84,
                                       "Two hotels asked for trays after your last post." },
        { "Keep feed costs in check", "Know the day feed prices move", "Feed cost per tray", 0.7,
            "Feed prices rose after a dry month." },
        { "Keep the flock laying well", "Hold laying steady through the hot months", "Eggs per hen", 0.61,
            "The district vet warned about heat stress." },
        "Local shops",
        { "Supply more local grocers", "Get the farm's eggs into two more shops", "Shops supplied", 0.5,
            "No post speaks to local grocers yet." },
        { "Answer every buyer within a day", "Reply to buyers the same day", "Reply time", 0.67,
            "Orders go to whoever replies first." } };
    static const Goals practiceGoals { { "Win another retainer client",
                                           "Turn a proposal into a retainer this quarter", "Retainer clients",
                                           0.8, "One retainer carries the practice today." },
        { "Send proposals within two days", "Answer every request for a proposal quickly", "Days to proposal",
            0.7, "Prospects cool within a week." },
        { "Publish a case study a quarter", "Write up each finished engagement", "Case studies", 0.58,
            "No finished engagement has been written up yet." },
        "LinkedIn",
        { "Be read by more logistics leads", "Grow the readers of your pricing posts", "Readers", 0.5,
            "Your pricing posts draw readers on LinkedIn." },
        { "Answer every client within a day", "Reply to clients the same day", "Reply time", 0.67,
            "Clients wrote in by mail and LinkedIn last week." } };
    const QString kind = walk.world ? walk.world->business.kind : QString();
    const Goals& texts = kind == u"salon" ? salonGoals
        : kind == u"poultry_farm"         ? farmGoals
        : kind == u"consultancy"          ? practiceGoals
                                          : shopGoals;
    const auto proposal = [&goal](const Proposal& p, const char* subject) {
        return goal(p.title, p.intent, p.metric, p.confidence, p.rationale, subject);
    };
    // A workspace without a business yet: the neighbourhood bakery research found.
    const std::string business = walk.world && !walk.world->business.name.isEmpty()
        ? json::toStd(walk.world->business.name)
        : std::string("Rivera Bakery");
    Json shop = Json::array({ proposal(texts.first, "subj-shop"), proposal(texts.second, "subj-shop") });
    if (personalised)
        shop.push_back(proposal(texts.personal, "subj-shop"));
    Json groups = Json::array({
        Json { { "subjectId", "subj-shop" }, { "subjectLabel", business }, { "proposals", shop } },
        Json { { "subjectId", "subj-instagram" }, { "subjectLabel", "Instagram" },
            { "proposals",
                Json::array(
                    { goal("Reach more people on Instagram", "Grow the audience of your account", "Followers",
                          0.58, "Your posts get most of their likes from people you know.", "subj-instagram"),
                        goal("Post three times a week", "Keep a steady posting rhythm", "Posts per week",
                            0.41, "You posted in bursts last month.", "subj-instagram") }) } },
    });
    if (personalised)
        groups.push_back(Json { { "subjectId", "subj-market" }, { "subjectLabel", texts.ownSubject },
            { "proposals", Json::array({ proposal(texts.own, "subj-market") }) } });
    Json config { { "title", "Pick the goals to work on" }, { "allowCustom", true },
        { "personalizing", !personalised }, { "goalGroups", groups },
        { "ungrouped", Json::array({ proposal(texts.ungrouped, nullptr) }) } };
    if (walk.goalProposalsSince.isValid())
        config["generationStartedAt"] = json::toStd(walk.goalProposalsSince.toString(Qt::ISODateWithMs));
    return config;
}

// What the walk's research finds of the walker's business.
StandInWorld::Findings findingsOf(const Walk& walk)
{
    return StandInWorld::findingsFor(walk.world ? walk.world->business.kind : QString());
}

// The competitors research proposes, the first `count` of them.
Json rivalProposals(const StandInWorld::Findings& found, std::size_t count)
{
    Json out = Json::array();
    for (std::size_t i = 0; i < found.rivals.size() && i < count; ++i) {
        const StandInWorld::Findings::Rival& r = found.rivals[i];
        Json platforms = Json::array();
        for (const auto& [platform, handle] : r.platforms)
            platforms.push_back(Json { { "platform", platform }, { "handle", handle } });
        Json rival { { "id", r.id }, { "name", r.name }, { "angle", r.angle }, { "platforms", platforms } };
        if (!r.website.empty())
            rival["website"] = r.website;
        out.push_back(rival);
    }
    return out;
}

Json locationsOf(const std::vector<std::string>& places)
{
    Json out = Json::array();
    for (const std::string& place : places) {
        Json location { { "name", place } };
        if (out.empty())
            location["isHq"] = true;
        out.push_back(location);
    }
    return out;
}

Json substepFor(const Walk& walk, int index)
{
    const StandInWorld::Findings found = findingsOf(walk);
    const Beat& beat = kBeats[index];
    const QString id = QString::fromLatin1(beat.id);
    if (id == QLatin1String("research")) {
        QString piece;
        for (const QString& candidate : walk.pieces) {
            if (!walk.piecesDone.contains(candidate)) {
                piece = candidate;
                break;
            }
        }
        if (piece.isEmpty() && !walk.pieces.isEmpty())
            piece = walk.pieces.last();
        if (piece.isEmpty())
            piece = QStringLiteral("research"); // the persona without research pieces
        // The places research found and the competitors it proposes, for the
        // page's two chapters.
        const Json config { { "professionType", json::toStd(walk.professionType) },
            { "operatesCandidates",
                { { "maxLocations", 3 }, { "description", "Research found these places under your name." },
                    { "prefilled", true }, { "locations", locationsOf(found.places) } } },
            { "competitorProposals", rivalProposals(found, 3) } };
        return Json { { "moduleId", "research" }, { "substepId", json::toStd(piece) }, { "kind", "research" },
            { "answerType", "text" }, { "title", json::toStd(pieceTitle(piece)) },
            { "description", "What the assistant found, for you to confirm." }, { "config", config } };
    }
    Json config = Json::object();
    if (id == QLatin1String("conditional-connect")) {
        config["gaps"] = connectBeatConditionalGaps();
    } else if (id == QLatin1String("subjects")) {
        config = connectBeatSubjectsConfig(found);
    } else if (id == QLatin1String("competitors")) {
        config["competitorProposals"] = rivalProposals(found, 2);
    } else if (id == QLatin1String("footprint")) {
        config["footprintConfig"] = Json { { "maxLocations", 4 },
            { "description", found.footprintDescription }, { "prefilled", true },
            { "singleLocationLikely", false }, { "locations", locationsOf(found.footprint) } };
    } else if (id == QLatin1String("important-dates")) {
        config["importantDateProposals"] = Json::array({
            Json { { "id", "d-founded" }, { "title", found.foundedTitle }, { "date", found.foundedDate },
                { "category", "formation" }, { "recurrence", "annual" }, { "priority", "high" } },
            Json { { "id", "d-tax" }, { "title", "Quarterly tax return" }, { "date", "2026-07-31" },
                { "recurrence", "quarterly" }, { "priority", "urgent" },
                { "notes", "Filed by the accountant." } },
        });
    } else if (id == QLatin1String("achievement-proposal")) {
        config["proposals"] = Json::array({
            Json { { "title", found.achievements[0].first }, { "type", "milestone" }, { "confidence", 0.8 },
                { "rationale", found.achievements[0].second } },
            Json { { "title", found.achievements[1].first }, { "type", "award" }, { "confidence", 0.6 },
                { "rationale", found.achievements[1].second } },
        });
    } else if (id == QLatin1String("goal-proposal")) {
        config = goalProposalConfig(walk);
    }
    Json substep { { "moduleId", beat.id }, { "substepId", beat.substep ? beat.substep : beat.id },
        { "kind", "meta" }, { "title", beat.title }, { "description", nullptr }, { "config", config } };
    if (id == QLatin1String("goal-proposal"))
        substep["answerType"] = "goal-proposal";
    return substep;
}

// What tracking each confirmed competitor came to: the closest rival
// ("cp-crumb") on every platform research found a handle on; "cp-rise" on
// its first platform only, no public account found on the others;
// "cp-loaf" by name only; any other id could not be started.
Json competitorOutcomes(const Json& body, const StandInWorld::Findings& found)
{
    const auto rivalOf = [&found](const std::string& id) -> const StandInWorld::Findings::Rival* {
        for (const StandInWorld::Findings::Rival& r : found.rivals) {
            if (r.id == id)
                return &r;
        }
        return nullptr;
    };
    const Json* outputs = json::find(body, "editedOutputs");
    const Json* confirmed = outputs ? json::find(*outputs, "confirmed") : nullptr;
    Json outcomes = Json::array();
    if (!confirmed || !confirmed->is_array())
        return outcomes;
    for (const Json& id : *confirmed) {
        const std::string key = id.is_string() ? id.get<std::string>() : std::string();
        const StandInWorld::Findings::Rival* rival = rivalOf(key);
        if (!rival) {
            outcomes.push_back(Json { { "id", key }, { "name", key }, { "status", "failed" },
                { "platformsFailed", Json::array({ Json { { "reason", "Unknown competitor." } } }) } });
            continue;
        }
        Json resolved = Json::array();
        Json failed = Json::array();
        for (const auto& [platform, handle] : rival->platforms) {
            if (handle.empty())
                continue;
            if (key == "cp-rise" && !resolved.empty())
                failed.push_back(Json { { "platform", platform }, { "reason", "No public account found." } });
            else
                resolved.push_back(platform);
        }
        Json outcome { { "id", key }, { "name", rival->name } };
        if (resolved.empty()) {
            outcome["status"] = "no-handles";
        } else {
            outcome["status"] = failed.empty() ? "tracked" : "partial";
            outcome["platformsResolved"] = resolved;
            if (!failed.empty())
                outcome["platformsFailed"] = failed;
        }
        outcomes.push_back(outcome);
    }
    return outcomes;
}

// The module substeps the walker page shows itself.
QList<Json> walkerOwnSubsteps()
{
    return {
        Json { { "moduleId", "brand" }, { "substepId", "tone" }, { "kind", "module" },
            { "answerType", "single-select" }, { "title", "How should your posts sound?" },
            { "description", "Pick the voice the assistant writes in." },
            { "config",
                { { "question", "Which voice fits you best?" },
                    { "options", Json::array({ "Warm and personal", "Crisp and professional", "Playful" }) },
                    { "rationale", "Your site reads friendly; the local press reads you as formal." },
                    { "default", "Warm and personal" } } } },
        Json { { "moduleId", "focus" }, { "substepId", "channels" }, { "kind", "module" },
            { "answerType", "text" }, { "title", "Where should the assistant start?" },
            { "description", nullptr },
            { "config",
                { { "config",
                    { { "answerType", "multi-select" }, { "question", "Pick one or two to begin with." },
                        { "options", Json::array({ "Newsletter", "Instagram", "Reviews", "Local press" }) },
                        { "minSelections", 1 }, { "maxSelections", 2 } } } } } },
        Json { { "moduleId", "story" }, { "substepId", "origin" }, { "kind", "module" },
            { "answerType", "text" }, { "title", "Your story" },
            { "config",
                { { "question", "In a sentence or two, what does your business do?" },
                    { "placeholder", "We bake sourdough for the neighbourhood…" }, { "minLines", 3 },
                    { "maxLines", 5 } } } },
        // A provider the leader can give the key to later, in Setup under
        // Your Business.
        Json { { "moduleId", "payments" }, { "substepId", "razorpay-key" }, { "kind", "module" },
            { "answerType", "api-key-paste" }, { "title", "Your payments" },
            { "config",
                { { "providerLabel", "Razorpay" },
                    { "rationale",
                        "A key that starts with rzp_ lets the assistant read your payments and "
                        "refunds." } } } },
        Json { { "moduleId", "menu" }, { "substepId", "upload" }, { "kind", "module" },
            { "answerType", "file-upload" }, { "title", "Your menu" },
            { "config",
                { { "question", "Share your current menu" },
                    { "acceptedFormats", Json::array({ "pdf", "docx", "png" }) } } } },
        Json { { "moduleId", "quiz" }, { "substepId", "pace" }, { "kind", "module" },
            { "answerType", "slider" }, { "title", "How fast do you want to go?" },
            { "config", Json::object() } },
    };
}

// An own substep asking for what the leader may not have at hand, an outside
// service's key or a file: the walk can go on without it.
bool canWait(const Json& substep)
{
    const QString type = json::lenientString(substep, "answerType").value_or(QString());
    return type == QLatin1String("api-key-paste") || type == QLatin1String("file-upload");
}

// The leader is back after going home at a substep that can wait: the walk
// passes over that one substep as skipped, and shows the next.
void passOverWhatCanWait(Walk& walk, const StandInBackend& backend, const QString& email)
{
    walk.leftWhileWaiting = false;
    if (!walk.ownSubsteps.isEmpty() && canWait(walk.ownSubsteps.first())) {
        const Json substep = walk.ownSubsteps.takeFirst();
        backend.print(QStringLiteral("[stand-in] Skipped ")
            + json::lenientString(substep, "moduleId").value_or(QString()) + u'/'
            + json::lenientString(substep, "substepId").value_or(QString()) + QStringLiteral(" for ") + email
            + QStringLiteral(" (left it for later)"));
    }
}

bool revisitable(const Walk& walk, int index)
{
    if (walk.walkerOnly)
        return false;
    if (walk.finished)
        return true;
    if (QLatin1String(kBeats[index].id) == "research")
        return !walk.piecesDone.isEmpty();
    return index < walk.beat;
}

Json walkerState(const Walk& walk)
{
    const bool done = walk.finished || walk.beat >= kBeatCount;
    Json order = Json::array();
    Json revisit = Json::array();
    for (int i = 0; i < kBeatCount; ++i) {
        order.push_back(kBeats[i].id);
        if (revisitable(walk, i))
            revisit.push_back(kBeats[i].id);
    }
    Json statuses = Json::object();
    for (const QString& piece : walk.pieces) {
        const bool pieceDone = walk.finished || walk.piecesDone.contains(piece);
        Json status { { "status", pieceDone ? "COMPLETED" : "PENDING" }, { "source", "cached" } };
        status["content"] = pieceDone ? Json(json::toStd(pieceTitle(piece) + QStringLiteral(": confirmed.")))
                                      : Json(nullptr);
        statuses[json::toStd(piece)] = status;
    }
    // One unit per beat, one per research piece in place of the research beat.
    int total = kBeatCount - 1 + int(walk.pieces.size());
    int completed = total;
    if (!done) {
        completed = walk.beat > beatIndex(QStringLiteral("research"))
            ? walk.beat - 1 + int(walk.pieces.size())
            : walk.beat + int(walk.piecesDone.size());
    }
    if (walk.walkerOnly) {
        total = walk.ownTotal + 2; // the own substeps, the areas and the team invites
        const int team = beatIndex(QStringLiteral("team-invites"));
        completed
            = walk.ownTotal - int(walk.ownSubsteps.size()) + (walk.beat >= team ? 1 : 0) + (done ? 1 : 0);
    }
    Json current = done ? Json(nullptr) : substepFor(walk, walk.beat);
    if (!walk.ownSubsteps.isEmpty())
        current = walk.ownSubsteps.first();
    return Json { { "currentSubstep", current }, { "researchStatuses", statuses },
        { "progress", { { "completed", completed }, { "total", total } } }, { "researchOutcome", "ok" },
        { "personaSet", walk.finished || walk.personaSet }, { "beatOrder", order },
        { "revisitableBeats", revisit } };
}

bool isTrue(const Json& body, const char* key)
{
    const Json* value = json::find(body, key);
    return value && value->is_boolean() && value->get<bool>();
}

// Activation has ended: the review-plan beat closes.
void finishActivation(Walk& walk)
{
    walk.activation = Walk::Activation::done;
    if (walk.activatedAt.isEmpty())
        walk.activatedAt = nowText();
    walk.advanceFrom("review-plan");
}

// The sources activation could not set up: those of the leader's
// connections its health report holds broken (a reconnect mends one, and
// it is set up on the next try).
Json failedSources(const Walk& walk)
{
    Json failed = Json::array();
    if (!walk.world)
        return failed;
    for (const Json& issue : walk.world->healthIssues) {
        const std::string account = issue.value("providerAccountId", std::string());
        if (issue.value("bucket", std::string()) != "broken" || account.empty())
            continue;
        const std::string provider = issue.value("provider", std::string());
        const std::string reason = issue.value("reasonCode", std::string()) == "expired_and_failing"
            ? "The sign-in has expired."
            : "It has stopped answering.";
        failed.push_back(Json {
            { "kind", provider }, { "id", "streams/" + provider + "/" + account }, { "reason", reason } });
    }
    return failed;
}

bool refuses(const StandInRequest& request)
{
    return request.body.contains("refuse");
}

StandInReply ok(const Json& body)
{
    return StandInReply::json(200, body);
}

StandInReply data(const Json& inner)
{
    return StandInReply::json(200, Json { { "status", "success" }, { "data", inner } });
}

StandInReply refusal(int status, const char* message)
{
    return StandInReply::json(status, Json { { "status", "error" }, { "message", message } });
}

// When the first morning report goes out: 8:00 tomorrow in the leader's
// time zone, as an instant in UTC.
QString firstMorningReport(const QString& zoneId)
{
    QTimeZone zone(zoneId.toUtf8());
    if (!zone.isValid())
        zone = QTimeZone::utc();
    const QDate tomorrow = QDateTime::currentDateTimeUtc().toTimeZone(zone).date().addDays(1);
    return QDateTime(tomorrow, QTime(8, 0), zone).toUTC().toString(Qt::ISODateWithMs);
}

// The time zone the walk states its times in: the one the leader chose,
// else the walker's business's.
QString zoneOf(const Walk& walk)
{
    if (!walk.timezone.isEmpty())
        return walk.timezone;
    return walk.world ? walk.world->business.timeZone : QStringLiteral("UTC");
}

// The questions of one interview.
struct QaInterview {
    QString substepId;
    const char* question;
    std::vector<std::string> options;
    const char* rationale;
    const char* connectQuestion;
    const char* provider; // one the client connects in place: x, linkedin or meta
    const char* summary;
    Json extracted;
};

const QaInterview& qaInterviewFor(const QString& substepId)
{
    static const QList<QaInterview> interviews {
        { QString(), "Who are your customers?", { "Families", "Offices", "Tourists" }, "Shapes the tone.",
            "Connect your Facebook and Instagram so I can read how they talk to you.", "meta",
            "Families, mostly on Instagram.", Json { { "audience", "families" } } },
        { QStringLiteral("personal_background"), "Where did you grow up and learn your trade?",
            { "Here in town", "Elsewhere in the country", "Abroad" },
            "Your story is part of what customers come back for.",
            "Connect LinkedIn so I can read where you trained and worked.", "linkedin",
            "Grew up here; trained in a family bakery.",
            Json { { "grewUp", "here in town" }, { "trainedAt", "a family bakery" } } },
        { QStringLiteral("business_goals"), "What do you want most from next year?",
            { "More regular customers", "A second shop", "Fewer hours for me" },
            "Your goals decide what I look after first.",
            "Connect your Facebook and Instagram so I can see where new customers find you.", "meta",
            "More regulars next year, found on Instagram.", Json { { "nextYear", "more regulars" } } },
        { QStringLiteral("family"), "Who at home is part of the business?",
            { "Nobody", "My partner", "My children" }, "So I know who may answer for you.",
            "Connect LinkedIn so I can tell the people you work with apart.", "linkedin",
            "A family business.", Json { { "family", "in the business" } } },
    };
    for (const QaInterview& interview : interviews) {
        if (interview.substepId == substepId)
            return interview;
    }
    return interviews.first();
}

// ----- The step-based onboarding.

void startSteps(Walk& walk)
{
    walk.steps.clear();
    for (const StepDef& step : kSteps)
        walk.steps.insert(QString::fromLatin1(step.id), StepState {});
    walk.stepsCompleted = false;
    walk.stepsStartedAt.clear();
    walk.qaAnswers.clear();
}

// Moves the steps in progress on: in progress for one read, then completed.
void advanceSteps(Walk& walk)
{
    for (auto it = walk.steps.begin(); it != walk.steps.end(); ++it) {
        StepState& step = it.value();
        if (step.state != QLatin1String("IN_PROGRESS"))
            continue;
        if (++step.readsInProgress > 1) {
            step.state = QStringLiteral("COMPLETED");
            step.completedAt = nowText();
        }
    }
}

bool allStepsSettled(const Walk& walk)
{
    for (const StepState& step : walk.steps) {
        if (step.state != QLatin1String("COMPLETED") && step.state != QLatin1String("SKIPPED"))
            return false;
    }
    return true;
}

QString overallStatus(const Walk& walk)
{
    if (walk.stepsCompleted || allStepsSettled(walk))
        return QStringLiteral("COMPLETED");
    for (const StepState& step : walk.steps) {
        if (step.state != QLatin1String("PENDING"))
            return QStringLiteral("IN_PROGRESS");
    }
    return QStringLiteral("NOT_STARTED");
}

Json stepStatus(const Walk& walk, const QString& accountId)
{
    Json statuses = Json::object();
    QString current;
    for (const StepDef& def : kSteps) {
        const StepState step = walk.steps.value(QString::fromLatin1(def.id));
        if (current.isEmpty() && step.state != QLatin1String("COMPLETED")
            && step.state != QLatin1String("SKIPPED"))
            current = QString::fromLatin1(def.id);
        statuses[def.id] = Json { { "status", json::toStd(step.state) },
            { "message", step.state == QLatin1String("COMPLETED") ? Json("Done") : Json(nullptr) },
            { "error", nullptr },
            { "startedAt", step.startedAt.isEmpty() ? Json(nullptr) : Json(json::toStd(step.startedAt)) },
            { "completedAt",
                step.completedAt.isEmpty() ? Json(nullptr) : Json(json::toStd(step.completedAt)) } };
    }
    const QString research = walk.steps.value(QStringLiteral("research")).state;
    const bool researchDone = research == QLatin1String("COMPLETED");
    return Json { { "userId", json::toStd(accountId) }, { "overallStatus", json::toStd(overallStatus(walk)) },
        { "stepStatuses", statuses },
        { "currentStepId", current.isEmpty() ? Json(nullptr) : Json(json::toStd(current)) },
        // The older nested substeps of the research step.
        { "research",
            { { "web",
                  { { "status", researchDone ? "COMPLETED" : json::toStd(research) }, { "title", "Web" } } },
                { "news",
                    { { "status", researchDone ? "COMPLETED" : json::toStd(research) },
                        { "title", "News" } } } } } };
}

StandInReply statusReply(const Walk& walk, const QString& accountId)
{
    return StandInReply::json(200, Json { { "status", "ok" }, { "data", stepStatus(walk, accountId) } });
}

// The label the watch plan gives a time zone.
QString zoneLabel(const QString& zone)
{
    static const QHash<QString, QString> labels {
        { QStringLiteral("Asia/Kolkata"), QStringLiteral("India (IST)") },
        { QStringLiteral("Europe/Paris"), QStringLiteral("Paris") },
        { QStringLiteral("Europe/London"), QStringLiteral("UK (GMT/BST)") },
        { QStringLiteral("America/New_York"), QStringLiteral("US Eastern (EST/EDT)") },
        { QStringLiteral("UTC"), QStringLiteral("UTC") },
    };
    return labels.value(zone, zone);
}

// The walk of `account` as it begins: nothing left for a finished
// onboarding, the walker's own substeps for the seeded new leader, taken up
// at the beat an unfinished workspace names, else from the first beat.
Walk startingWalk(const StandInAccount& account)
{
    Walk walk;
    walk.finished = accountFinished(account);
    startSteps(walk);
    if (!walk.finished && account.id == QLatin1String("user-new-leader")) {
        walk.walkerOnly = true;
        walk.personaSet = true;
        walk.ownSubsteps = walkerOwnSubsteps();
        walk.ownTotal = int(walk.ownSubsteps.size());
        walk.beat = beatIndex(QStringLiteral("module-picker"));
    }
    if (const int stopped = stoppedAtBeat(account); !walk.finished && stopped > 0)
        resumeAt(walk, stopped);
    if (walk.finished) {
        walk.beat = kBeatCount;
        walk.stepsCompleted = true;
        walk.completed = true;
    }
    return walk;
}

} // namespace

void registerOnboardingRoutes(StandInBackend& backend)
{
    auto walks = std::make_shared<QHash<QString, Walk>>();
    StandInRouter& api = backend.router(Host::api);
    using Handler = std::function<StandInReply(StandInAccount & account, Walk & walk, const StandInRequest&)>;
    const auto on
        = [&api, &backend, walks](const QByteArray& method, const QString& pattern, Handler handler) {
              api.on(method, pattern, [&backend, walks, handler](const StandInRequest& request) {
                  StandInBackend::Caller caller = backend.authenticate(request);
                  if (caller.refusal)
                      return *caller.refusal;
                  auto found = walks->find(caller.account->id);
                  if (found == walks->end())
                      found = walks->insert(caller.account->id, startingWalk(*caller.account));
                  found->world = &backend.worldOf(caller.account->id);
                  return handler(*caller.account, found.value(), request);
              });
          };
    const auto param = [](const StandInRequest& request, const char* name) {
        return request.params.value(QString::fromLatin1(name));
    };

    // ----- The walker.
    on("GET", QStringLiteral("/onboarding/state"),
        [&backend](StandInAccount& account, Walk& walk, const StandInRequest&) {
            if (walk.leftWhileWaiting)
                passOverWhatCanWait(walk, backend, account.email);
            if (walk.atBeat("goal-proposal") && !walk.goalProposalsSince.isValid())
                walk.goalProposalsSince = QDateTime::currentDateTimeUtc();
            return ok(walkerState(walk));
        });
    // "Skip for now" takes the leader home, whose tiles read the dashboard's
    // configuration and stream: a walk waiting on a substep that can wait is
    // left for later. The dashboard's own routes, registered after these,
    // answer the read.
    for (const QString& home : { QStringLiteral("/dashboard/config"), QStringLiteral("/dashboard/stream") }) {
        api.on("GET", home, [&backend, walks](const StandInRequest& request) {
            const StandInBackend::Caller caller = backend.authenticate(request);
            const auto found = caller.account ? walks->find(caller.account->id) : walks->end();
            if (found != walks->end() && !found->ownSubsteps.isEmpty() && canWait(found->ownSubsteps.first()))
                found->leftWhileWaiting = true;
            return StandInReply::passOn();
        });
    }
    on("GET", QStringLiteral("/onboarding/walker/beat/:beat"),
        [param](StandInAccount&, Walk& walk, const StandInRequest& request) {
            const int index = beatIndex(param(request, "beat"));
            if (index < 0 || !revisitable(walk, index))
                return refusal(404, "That beat cannot be revisited.");
            return ok(Json { { "substep", substepFor(walk, index) } });
        });
    on("PUT", QStringLiteral("/onboarding/step/introduction"),
        [](StandInAccount&, Walk& walk, const StandInRequest& request) {
            const Json body = request.json();
            const Json* intro = json::find(body, "introduction");
            const Json* given = intro ? json::find(*intro, "data") : nullptr;
            const std::optional<QString> type
                = given ? json::lenientString(*given, "professionType") : std::nullopt;
            if (type && !type->isEmpty() && walk.atBeat("intro")) {
                walk.professionType = *type;
                walk.pieces = researchPieces(*type);
            }
            walk.personaSet = true;
            walk.advanceFrom("intro");
            return ok(Json { { "status", "success" } });
        });
    on("POST", QStringLiteral("/onboarding/substep/:module/:substep/commit"),
        [param, &backend](StandInAccount& account, Walk& walk, const StandInRequest& request) {
            const QString module = param(request, "module");
            const QString substep = param(request, "substep");
            if (!walk.ownSubsteps.isEmpty()) {
                const Json& current = walk.ownSubsteps.first();
                if (json::lenientString(current, "moduleId") != module
                    || json::lenientString(current, "substepId") != substep)
                    return refusal(409, "That is not the current substep.");
                const Json body = request.json();
                const Json* outputs = json::find(body, "editedOutputs");
                if (!outputs || !outputs->is_object() || outputs->empty())
                    return refusal(422, "editedOutputs must be a non-empty object.");
                // The walker's skipped commit (the outputs holding `skipped`
                // true, or the status "SKIPPED") passes over the substep.
                const Json* status = json::find(body, "status");
                const bool skipped = isTrue(*outputs, "skipped")
                    || (status && status->is_string() && status->get<std::string>() == "SKIPPED");
                // A pasted key the stand-in does not take, and a file answer
                // that names no file, are refused: the client only claims them.
                if (!skipped && module == QLatin1String("payments")
                    && !json::lenientString(*outputs, "apiKey").value_or(QString()).startsWith(u"rzp_"))
                    return refusal(422, "That key was not accepted.");
                if (!skipped && module == QLatin1String("menu")
                    && json::lenientString(*outputs, "fileName").value_or(QString()).isEmpty())
                    return refusal(422, "No file was named.");
                // An account said to be connected must be one.
                if (json::lenientString(current, "answerType") == u"oauth") {
                    const Json* connected = json::find(*outputs, "connected");
                    const QString provider = json::lenientString(*outputs, "provider").value_or(QString());
                    if (connected && connected->is_boolean() && connected->get<bool>()
                        && !backend.hasConnection(account.id, provider))
                        return refusal(422, "That account is not connected yet.");
                }
                walk.ownSubsteps.removeFirst();
                if (skipped)
                    backend.print(QStringLiteral("[stand-in] Skipped ") + module + u'/' + substep
                        + QStringLiteral(" for ") + account.email);
                if (module == QLatin1String("story")) {
                    // Words in the story bring the substeps that need a server
                    // of their own to show: a goal, a strategy, a connect.
                    const QString story = json::lenientString(*outputs, "text").value_or(QString()).toLower();
                    const int before = int(walk.ownSubsteps.size());
                    if (story.contains(u"oauth"))
                        walk.ownSubsteps.prepend(Json { { "moduleId", "reach" }, { "substepId", "linkedin" },
                            { "kind", "module" }, { "answerType", "oauth" }, { "title", "Your LinkedIn" },
                            { "config",
                                { { "provider", "linkedin" }, { "question", "Connect your LinkedIn page" },
                                    { "rationale", "Your posts there reach most of your customers." } } } });
                    if (story.contains(u"strategy"))
                        walk.ownSubsteps.prepend(Json { { "moduleId", "plan" },
                            { "substepId", "first-strategy" }, { "kind", "module" },
                            { "answerType", "strategy-proposal" }, { "title", "Your first plan" },
                            { "config",
                                { { "strategyProposals",
                                    Json::array({ Json { { "strategyId", "st-draft-1" },
                                        { "goalId", "g-newsletter" }, { "name", "Newsletter growth" },
                                        { "narrative", "Two posts a week pointing at the sign-up page." },
                                        { "subjectNames", Json::array({ "Your newsletter" }) },
                                        { "routineDescriptions",
                                            Json::array({ "Draft a post every Monday" }) },
                                        { "aggregationWindowMinutes", 1440 } } }) } } } });
                    if (story.contains(u"goal"))
                        walk.ownSubsteps.prepend(Json { { "moduleId", "goals" },
                            { "substepId", "first-goal" }, { "kind", "module" },
                            { "answerType", "goal-proposal" }, { "title", "Your first goal" },
                            { "config",
                                { { "proposal",
                                      { { "name", "Grow the newsletter" }, { "metricName", "Subscribers" },
                                          { "targetKind", "numeric" }, { "targetValue", 500 } } },
                                    { "reasoning", "Your story mentions the newsletter first." },
                                    { "tree_id", "tree-1" } } } });
                    walk.ownTotal += int(walk.ownSubsteps.size()) - before;
                }
                Json reply { { "committed", true } };
                if (module == QLatin1String("focus")) {
                    // A goal for each place picked to start from, its category
                    // inferred; the less sure ones are asked about.
                    struct Inference {
                        const char* picked;
                        const char* goalId;
                        const char* goalName;
                        const char* category;
                        double confidence;
                    };
                    static const Inference inferences[] = {
                        { "Newsletter", "g-newsletter", "Grow the newsletter", "GROWTH", 0.58 },
                        { "Instagram", "g-instagram", "Reach more people on Instagram", "GROWTH", 0.64 },
                        { "Reviews", "g-reviews", "Answer every review", "RESPONSE", 0.93 },
                        { "Local press", "g-press", "Be in the local press", "INTEL", 0.55 },
                    };
                    const Json* picked = json::find(*outputs, "picked");
                    reply["categoryInferences"] = Json::array();
                    for (const Inference& inference : inferences) {
                        bool chosen = false;
                        for (const Json& p : picked && picked->is_array() ? *picked : Json::array())
                            chosen = chosen || (p.is_string() && p.get<std::string>() == inference.picked);
                        if (chosen)
                            reply["categoryInferences"].push_back(Json { { "goalId", inference.goalId },
                                { "goalName", inference.goalName }, { "category", inference.category },
                                { "confidence", inference.confidence },
                                { "needsConfirmation", inference.confidence < 0.9 } });
                    }
                    // The goals inferred are the leader's from now on: the goals
                    // page lists them and their category is changed on them.
                    for (const Json& inference : reply["categoryInferences"]) {
                        if (walk.world)
                            walk.world->addGoal(inference["goalId"].get<std::string>(),
                                inference["goalName"].get<std::string>(),
                                inference["category"].get<std::string>(), std::string());
                    }
                }
                return ok(reply);
            }
            if (module == QLatin1String("research")) {
                if (!walk.pieces.contains(substep))
                    return refusal(404, "No such research piece.");
                walk.piecesDone.insert(substep);
                if (walk.piecesDone.size() == walk.pieces.size())
                    walk.advanceFrom("research");
                return ok(Json { { "committed", true } });
            }
            const int index = beatIndex(module);
            if (index < 0)
                return refusal(404, "No such module.");
            if (module == QLatin1String("module-picker")) {
                const Json body = request.json();
                const Json* outputs = json::find(body, "editedOutputs");
                const Json* picked = outputs ? json::find(*outputs, "areas") : nullptr;
                if (picked && picked->is_array()) {
                    walk.areas.clear();
                    for (const Json& key : *picked) {
                        if (key.is_string())
                            walk.areas << QString::fromStdString(key.get<std::string>());
                    }
                }
            }
            if (walk.walkerOnly && index == walk.beat && module == QLatin1String("module-picker")) {
                // The new leader's walk goes from the areas straight to the team.
                walk.beat = beatIndex(QStringLiteral("team-invites"));
                return ok(Json { { "committed", true } });
            }
            if (index == walk.beat && kBeats[index].substep
                && substep == QLatin1String(kBeats[index].substep)) {
                if (module == QLatin1String("goal-proposal")) {
                    walk.goalsCommitted = true;
                    const Json body = request.json();
                    const Json* outputs = json::find(body, "editedOutputs");
                    if (const Json* picks = outputs ? json::find(*outputs, "picks") : nullptr)
                        pickGoals(walk, *picks);
                }
                ++walk.beat;
            }
            Json reply { { "committed", true } };
            if (module == QLatin1String("goal-proposal"))
                reply["categoryInferences"] = Json::array();
            if (module == QLatin1String("competitors")) {
                reply["outcomes"] = competitorOutcomes(request.json(), findingsOf(walk));
                for (const Json& outcome : reply["outcomes"]) {
                    if (outcome.value("status", std::string()) != "failed")
                        walk.subjectsPicked.insert(QStringLiteral("competitor:")
                            + json::toQString(outcome.value("id", std::string())));
                }
            }
            if (module == QLatin1String("subjects")) {
                const Json body = request.json();
                const Json* outputs = json::find(body, "editedOutputs");
                for (const char* key : { "picks", "custom" }) {
                    const Json* listed = outputs ? json::find(*outputs, key) : nullptr;
                    for (const Json& item : listed && listed->is_array() ? *listed : Json::array()) {
                        if (item.is_string() && !item.get<std::string>().empty())
                            walk.subjectsPicked.insert(
                                QLatin1String(key) + u':' + json::toQString(item.get<std::string>()));
                    }
                }
            }
            // The first commit of picked goals lands at once but its answer
            // is slower than the goals page's time-out, so the page polls
            // the walker to learn it went through.
            const Json committed = request.json();
            const Json* outputs = json::find(committed, "editedOutputs");
            const Json* picks = outputs ? json::find(*outputs, "picks") : nullptr;
            if (module == QLatin1String("goal-proposal") && picks && picks->is_array() && !picks->empty()
                && !walk.goalsCommitHeld) {
                walk.goalsCommitHeld = true;
                StandInReply held = StandInReply::stream("application/json", { json::dump(reply) });
                held.holdMs = kGoalsCommitHoldMs;
                return held;
            }
            return ok(reply);
        });
    on("POST", QStringLiteral("/onboarding/substep/module-picker/picker/generate"),
        [](StandInAccount&, Walk& walk, const StandInRequest&) {
            const auto area = [](const char* key, const char* title, bool available, bool checked) {
                return Json { { "key", key }, { "title", title },
                    { "question", std::string("Should the assistant look after ") + title + "?" },
                    { "defaultChecked", checked }, { "available", available },
                    { "connectors",
                        Json::array({ Json { { "provider", "instagram" }, { "product", nullptr },
                            { "displayName", "Instagram" }, { "connected", false } } }) },
                    { "goals",
                        Json::array({ Json { { "id", "g-reach" }, { "title", "Reach more people" } } }) },
                    { "moduleIds", Json::array({ key }) }, { "sources", Json::array() } };
            };
            return ok(Json { { "professionType", json::toStd(walk.professionType) },
                { "areas",
                    Json::array(
                        { area("marketing", "Marketing", true, true), area("reviews", "Reviews", true, false),
                            area("finance", "Finance", false, false) }) },
                { "entries",
                    Json::array({ Json { { "id", "marketing" }, { "displayName", "Marketing" },
                        { "userFacingDescription", "Posts and campaigns" }, { "status", "ready" },
                        { "defaultChecked", true }, { "isUserPickable", true },
                        { "requiresAssistedSetup", false }, { "professionFit", Json::array({ "founder" }) },
                        { "requiredConnections", Json::array() },
                        { "cadenceOptions", Json::array({ "daily" }) } } }) } });
        });
    on("POST", QStringLiteral("/onboarding/substep/:module/:substep/generate"),
        [param](StandInAccount&, Walk& walk, const StandInRequest& request) {
            const QString module = param(request, "module");
            const QString substep = param(request, "substep");
            const Json body = request.json();
            const bool async = isTrue(body, "async");
            if (module == QLatin1String("research")) {
                // The persona without research pieces: the walker's look at
                // the beat's one substep finds nothing.
                if (walk.pieces.isEmpty() && substep == QLatin1String("research"))
                    return ok(Json { { "candidates", Json::array() }, { "source", "stand-in" } });
                if (!walk.pieces.contains(substep))
                    return refusal(404, "No such research piece.");
                if (async && (isTrue(body, "force") || !walk.piecesGenerating.contains(substep))) {
                    walk.piecesGenerating.insert(substep);
                    return StandInReply::json(202, Json { { "status", "generating" } });
                }
                if (pieceFailsOnce(substep) && !walk.piecesFailed.contains(substep)) {
                    walk.piecesFailed.insert(substep);
                    return ok(
                        Json { { "status", "failed" }, { "message", "The search timed out. Try again." } });
                }
                walk.piecesGenerated.insert(substep);
                if (pieceFindsNothing(substep))
                    return ok(Json { { "candidates", Json::array() }, { "pamperingHooks", Json::array() },
                        { "summary", nullptr }, { "source", "stand-in" }, { "autoSkipped", false },
                        { "extractedData", Json::object() } });
            }
            return ok(Json {
                { "candidates",
                    Json::array({ Json { { "id", "c-1" },
                                      { "label", json::toStd(pieceTitle(substep)) + " looks right" },
                                      { "confidence", 0.9 }, { "value", "yes" }, { "source", "web" } },
                        Json { { "id", "c-2" }, { "label", "Something else" }, { "confidence", 0.2 } } }) },
                { "pamperingHooks", Json::array({ Json { { "text", "Your reviews are glowing." } } }) },
                { "summary", "Found on your site and in the local press." },
                { "operatesCandidates",
                    { { "cities", Json::array({ "Pune" }) }, { "countries", Json::array({ "IN" }) } } },
                { "source", "stand-in" }, { "autoSkipped", false }, { "extractedData", Json::object() } });
        });
    on("POST", QStringLiteral("/onboarding/complete"),
        [&backend](StandInAccount& account, Walk& walk, const StandInRequest&) {
            if (!walk.finished && walk.beat < kBeatCount)
                return refusal(409, "Onboarding still has steps left.");
            walk.completed = true;
            account.sessionContext["ownWorkspace"] = ownerWorkspace(true);
            // The dashboard shows the areas the leader set up.
            account.areas = walk.areas;
            Json activated = Json::array();
            for (const QString& area : std::as_const(walk.areas))
                activated.push_back(json::toStd(area));
            // The calls the plans locked in, and the accounts the leader holds.
            return ok(Json { { "modulesActivated", activated }, { "decisionsCount", walk.decisionsLockedIn },
                { "mandatesCount", walk.decisionsLockedIn }, { "subjectsCount", walk.subjectsPicked.size() },
                { "streamsCount", walk.watchStreams + walk.trackingStreams },
                { "connectionsCount", backend.connectionCount(account.id) },
                { "firstBriefingAt", json::toStd(firstMorningReport(zoneOf(walk))) },
                { "timezone", json::toStd(zoneOf(walk)) },
                { "timezoneRegionLabel", json::toStd(zoneLabel(zoneOf(walk))) } });
        });
    on("POST", QStringLiteral("/onboarding/reset"),
        [&backend](StandInAccount& account, Walk& walk, const StandInRequest&) {
            account.sessionContext["ownWorkspace"] = ownerWorkspace(false);
            account.areas.clear();
            account.toldGaps.clear();
            walk = startingWalk(account);
            backend.print(QStringLiteral("[stand-in] Onboarding reset for ") + account.email);
            return statusReply(walk, account.id);
        });

    // ----- Side calls of single beats.
    on("GET", QStringLiteral("/onboarding/persona-connections"),
        [](StandInAccount&, Walk&, const StandInRequest& request) {
            const QString type = request.queryValue(QStringLiteral("professionType"));
            const bool restaurant = type == QLatin1String("restaurant");
            // A business leader is read on LinkedIn too, so the connect page asks which page to read.
            const bool businessLeader
                = type.compare(QLatin1String("business_leader"), Qt::CaseInsensitive) == 0;
            Json connections = Json::array({
                Json { { "provider", "instagram" }, { "recommended", true },
                    { "rationale", "Where your customers see you." }, { "requirement", "required" },
                    { "displayName", "Instagram" } },
                Json { { "provider", "gmail" }, { "recommended", true },
                    { "rationale", "Orders arrive by mail." },
                    { "requirement", { { "atLeastOneOf", "mail" } } }, { "displayName", "Gmail" } },
                Json { { "provider", "outlook" }, { "recommended", false },
                    { "requirement", { { "atLeastOneOf", "mail" } } }, { "displayName", "Outlook" } },
            });
            if (restaurant) {
                connections.push_back(Json { { "provider", "google_business" }, { "recommended", true },
                    { "rationale", "Your reviews live there." }, { "displayName", "Google Business" } });
            }
            if (businessLeader) {
                connections.push_back(Json { { "provider", "linkedin" }, { "recommended", true },
                    { "rationale", "Where your peers read you." }, { "displayName", "LinkedIn" } });
            }
            return ok(Json { { "connections", connections } });
        });
    on("GET", QStringLiteral("/onboarding/linkedin/companies"),
        [](StandInAccount& account, Walk& walk, const StandInRequest&) {
            // The pages the leader administers: the owner's bakery and her
            // profile; anyone else's own profile. Once one is picked there
            // is nothing left to choose.
            Json options = Json::array();
            if (account.id == u"user-owner")
                options.push_back(Json { { "slug", "olivias-bakery" }, { "displayName", "Olivia's Bakery" },
                    { "isCompany", true }, { "logoUrl", nullptr } });
            options.push_back(Json { { "slug", json::toStd(account.name.toLower().replace(u' ', u'-')) },
                { "displayName", json::toStd(account.name) }, { "isCompany", false } });
            return ok(Json { { "needsSelection", walk.linkedInPage.isEmpty() }, { "options", options },
                { "target",
                    walk.linkedInPage.isEmpty() ? Json(nullptr) : Json(json::toStd(walk.linkedInPage)) } });
        });
    on("POST", QStringLiteral("/onboarding/linkedin/select-company"),
        [](StandInAccount&, Walk& walk, const StandInRequest& request) {
            const QString slug = json::lenientString(request.json(), "slug").value_or(QString());
            if (slug.isEmpty())
                return refusal(422, "A page is required.");
            walk.linkedInPage = slug;
            return ok(Json { { "status", "success" } });
        });
    on("POST", QStringLiteral("/onboarding/scrape/trigger"),
        [](StandInAccount&, Walk& walk, const StandInRequest&) {
            walk.ingestionReads = 0;
            return StandInReply::json(202, Json { { "status", "queued" } });
        });
    on("POST", QStringLiteral("/onboarding/assisted-connect"),
        [](StandInAccount&, Walk& walk, const StandInRequest& request) {
            const std::string category = request.json().value("category", std::string());
            if (category.empty())
                return refusal(400, "A category is required.");
            walk.assistedAsked.insert(QString::fromStdString(category));
            return ok(Json { { "requested", true } });
        });
    // Learning from the connected sources: queued, learning, then done.
    on("GET", QStringLiteral("/onboarding/ingestion-status"),
        [&backend](StandInAccount& account, Walk& walk, const StandInRequest&) {
            // What the assistant learns from is what the leader connected:
            // the posts of an Instagram account, the mail of a mailbox.
            const int reads = walk.ingestionReads++;
            const char* instagram = reads == 0 ? "queued" : reads == 1 ? "learning" : "done";
            const char* mail = reads < 2 ? "learning" : "done";
            Json connectors = Json::array();
            if (backend.hasConnection(account.id, QStringLiteral("instagram")))
                connectors.push_back(Json { { "connector", "instagram" }, { "state", instagram },
                    { "label", "Reading your posts" }, { "count", reads * 20 } });
            for (const char* provider : { "gmail", "google_workspace", "outlook", "microsoft" }) {
                if (backend.hasConnection(account.id, QString::fromLatin1(provider))) {
                    connectors.push_back(Json {
                        { "connector", "gmail" }, { "state", mail }, { "label", "Reading your mail" } });
                    break;
                }
            }
            return ok(Json { { "connectors", connectors } });
        });
    on("GET", QStringLiteral("/onboarding/identity-hint"),
        [](StandInAccount& account, Walk&, const StandInRequest&) {
            // What the server guesses: the bakery's handle and site are the
            // owner's; of anyone else it knows only the name.
            if (account.id != u"user-owner")
                return ok(Json { { "data", { { "name", json::toStd(account.name) } } } });
            return ok(Json { { "data",
                { { "name", json::toStd(account.name) },
                    { "handles",
                        Json::array(
                            { Json { { "platform", "Instagram" }, { "handle", "@olivias_bakery" } } }) },
                    { "website", "https://olivias-bakery.example" }, { "roleLabel", "Owner" } } } });
        });
    on("GET", QStringLiteral("/onboarding/config/substeps/research"),
        [](StandInAccount&, Walk& walk, const StandInRequest& request) {
            QString type = request.queryValue(QStringLiteral("professionType"));
            if (type.isEmpty())
                type = walk.professionType;
            Json substeps = Json::array();
            for (const QString& piece : researchPieces(type)) {
                substeps.push_back(
                    Json { { "id", json::toStd(piece) }, { "title", json::toStd(pieceTitle(piece)) },
                        { "description", "Checked against public sources." },
                        { "isOptional", piece == QLatin1String("online-presence") } });
            }
            return ok(Json { { "professionType", json::toStd(type) }, { "substeps", substeps } });
        });
    on("PATCH", QStringLiteral("/onboarding/research-context/identity"),
        [](StandInAccount&, Walk&, const StandInRequest&) {
            return ok(Json { { "status", "success" } });
        });
    on("POST", QStringLiteral("/onboarding/team-invites"),
        [](StandInAccount& account, Walk& walk, const StandInRequest& request) {
            const Json invites = request.json().value("invites", Json::array());
            if (!invites.is_array())
                return refusal(422, "invites must be a list.");
            const Json* own = json::find(account.sessionContext, "hasOwnWorkspace");
            const bool owner = own && own->is_boolean() && own->get<bool>();
            for (const Json& invite : invites) {
                const QString email = invite.is_object()
                    ? json::lenientString(invite, "email").value_or(QString())
                    : QString();
                if (!email.contains(QLatin1Char('@')))
                    return refusal(422, "Every invitation needs an e-mail address.");
                if (!owner && json::lenientString(invite, "role") == QLatin1String("ADMIN"))
                    return refusal(403, "Only a workspace owner can invite an Admin.");
            }
            walk.advanceFrom("team-invites");
            if (walk.walkerOnly && walk.ownSubsteps.isEmpty())
                walk.beat = kBeatCount;
            return ok(Json { { "teamInvites", { { "invites", invites } } },
                { "dispatch",
                    { { "sent", invites.is_array() ? int(invites.size()) : 0 }, { "failed", 0 },
                        { "failures", Json::array() } } } });
        });

    // ----- The area cards.
    on("GET", QStringLiteral("/onboarding/cards"), [](StandInAccount&, Walk& walk, const StandInRequest&) {
        const bool warming = walk.cardsReads++ == 0;
        const Json envelope = connectBeatAreaCards(warming, nowText(), walk.areas, findingsOf(walk));
        return data(envelope);
    });
    on("POST", QStringLiteral("/onboarding/cards/retry-research"),
        [](StandInAccount&, Walk&, const StandInRequest&) {
            return ok(Json { { "status", "success" } });
        });
    on("POST", QStringLiteral("/onboarding/cards/done"),
        [](StandInAccount&, Walk& walk, const StandInRequest&) {
            if (walk.cardsDone)
                return refusal(409, "Already committed.");
            walk.cardsDone = true;
            walk.advanceFrom("cards");
            return ok(Json { { "status", "success" } });
        });
    on("POST", QStringLiteral("/onboarding/cards/:key/commit"),
        [param](StandInAccount&, Walk& walk, const StandInRequest& request) {
            const QString key = param(request, "key");
            if (!walk.cardCommitRefused) {
                walk.cardCommitRefused = true;
                return StandInReply::json(423,
                    Json { { "status", "error" }, { "code", "STILL_RESEARCHING" },
                        { "message", "Research is still running for this area." } });
            }
            if (walk.committedCards.contains(key))
                return refusal(409, "Already committed.");
            walk.committedCards.insert(key);
            return ok(Json { { "status", "success" } });
        });

    // ----- The plans.
    // Reads of a plan so far; the first one reports it still being prepared.
    const auto firstRead
        = [](Walk& walk, const char* plan) { return walk.planReads[QLatin1String(plan)]++ == 0; };
    // A second commit of a plan is refused as already done.
    const auto committedAgain = [](Walk& walk, const char* plan, const char* beat) {
        const QString key = QLatin1String(plan);
        if (walk.committedPlans.contains(key))
            return true;
        walk.committedPlans.insert(key);
        walk.advanceFrom(beat);
        return false;
    };

    on("GET", QStringLiteral("/onboarding/watch-plan"),
        [firstRead](StandInAccount&, Walk& walk, const StandInRequest&) {
            const StandInWorld::Findings found = findingsOf(walk);
            const Json failures
                = Json::array({ Json { { "kind", "reddit" }, { "reason", "No matching communities found." } },
                    Json { { "kind", "calendar" }, { "reason", "No local events found." } } });
            if (firstRead(walk, "watch"))
                return data(Json { { "status", "warming" }, { "failures", failures } });
            return data(Json { { "status", "ready" },
                { "sections",
                    Json::array(
                        { Json { { "key", "news" }, { "title", "In the news" }, { "kind", "news" },
                              { "rows",
                                  Json::array(
                                      { Json { { "candidateId", "wc-1" }, { "label", found.news.label },
                                            { "identifier", found.news.identifier },
                                            { "rationale", found.news.rationale },
                                            { "defaultCadenceMinutes", 360 },
                                            { "cadenceOptions",
                                                Json::array({ Json { { "label", "Hourly" }, { "value", 60 } },
                                                    Json { { "label", "Every 6 hours" }, { "value", 360 } },
                                                    Json { { "label", "Daily" }, { "value", 1440 } } }) },
                                            { "forGoalIds", Json::array({ "sg-growth" }) } },
                                          Json { { "candidateId", "wc-2" }, { "label", found.openings.label },
                                              { "identifier", found.openings.identifier } } }) } },
                            Json { { "key", "x" }, { "title", "Accounts on X" }, { "kind", "twitter" },
                                { "rows",
                                    Json::array(
                                        { Json { { "candidateId", "wc-3" }, { "label", "" },
                                              { "identifier", found.xAccount.identifier },
                                              { "rationale", found.xAccount.rationale },
                                              { "defaultCadenceMinutes", 720 },
                                              { "cadenceOptions",
                                                  Json::array({ Json {
                                                                    { "label", "Hourly" }, { "value", 60 } },
                                                      Json { { "label", "Twice a day" }, { "value", 720 } },
                                                      Json { { "label", "Daily" }, { "value", 1440 } } }) },
                                              { "forGoalIds", Json::array({ "sg-growth", "sg-gone" }) } },
                                            Json { { "candidateId", "wc-4" },
                                                { "label", found.rivalAccount.label },
                                                { "identifier", found.rivalAccount.identifier },
                                                { "defaultCadenceMinutes", 1440 },
                                                { "cadenceOptions",
                                                    Json::array({ Json { { "label", "Daily" },
                                                        { "value", 1440 } } }) } } }) } },
                            Json { { "key", "channels" }, { "title", "YouTube channels" },
                                { "kind", "youtube" },
                                { "rows",
                                    Json::array(
                                        { Json { { "candidateId", "wc-5" }, { "label", found.channel.label },
                                            { "identifier", found.channel.identifier },
                                            { "rationale", found.channel.rationale },
                                            { "defaultCadenceMinutes", 0 } } }) } },
                            Json { { "key", "communities" }, { "title", "Reddit communities" },
                                { "kind", "reddit" }, { "rows", Json::array() } } }) },
                { "automatic",
                    Json::array(
                        { Json { { "label", "Your Instagram mentions" }, { "provider", "instagram" } } }) },
                { "failures", failures }, { "timezone", json::toStd(zoneOf(walk)) },
                { "timezoneRegionLabel", json::toStd(zoneLabel(zoneOf(walk))) } });
        });
    // The watch plan's "change" link sends the leader's time zone with the
    // profile (the user routes keep it); the plan shows it from then on.
    backend.addProfileListener([walks](const QString& account, const Json& fields) {
        const auto zone = fields.find("timezone");
        const auto walk = walks->find(account);
        if (zone != fields.end() && zone->is_string() && walk != walks->end())
            walk->timezone = QString::fromStdString(zone->get<std::string>());
    });
    on("POST", QStringLiteral("/onboarding/watch-plan/commit"),
        [committedAgain](StandInAccount&, Walk& walk, const StandInRequest& request) {
            if (walk.committedPlans.contains(QStringLiteral("watch")))
                return refusal(409, "Already activated.");
            if (refuses(request))
                return refusal(400, "A row's identifier is not something we can watch.");
            committedAgain(walk, "watch", "watch-plan");
            // Each row committed is a stream watched.
            const Json rows = request.json().value("rows", Json::array());
            walk.watchStreams = rows.is_array() ? int(rows.size()) : 0;
            return data(Json {
                { "committedAt", json::toStd(nowText()) }, { "activatedAt", json::toStd(nowText()) } });
        });

    on("GET", QStringLiteral("/onboarding/tracking-plan"),
        [firstRead, &backend](StandInAccount& account, Walk& walk, const StandInRequest&) {
            if (firstRead(walk, "tracking"))
                return data(Json { { "warming", true }, { "sections", Json::array() } });
            const StandInWorld::Findings found = findingsOf(walk);
            // An account a section needs, connected once the leader connected it.
            const auto provider = [&](const char* key, const char* name) {
                return Json { { "provider", key }, { "displayName", name },
                    { "connected", backend.hasConnection(account.id, QString::fromLatin1(key)) } };
            };
            return data(Json { { "timezone",
                                   { { "label", json::toStd(zoneLabel(zoneOf(walk))) },
                                       { "iana", json::toStd(zoneOf(walk)) } } },
                { "sections",
                    Json::array({ Json { { "key", "social" }, { "title", "Social" },
                                      { "helpsWith",
                                          { { "line", "Reach more people" },
                                              { "goalIds", Json::array({ "sg-growth" }) } } },
                                      { "connect",
                                          { { "mode", "choice" },
                                              { "providers",
                                                  Json::array({ provider("instagram", "Instagram"),
                                                      provider("facebook", "Facebook") }) } } },
                                      { "rows",
                                          Json::array({ Json { { "rowId", "t-1" }, { "source", "Instagram" },
                                              { "identifier", found.ownHandle }, { "cadenceMinutes", 60 },
                                              { "cadenceOptions",
                                                  Json::array(
                                                      { Json { { "label", "Hourly" }, { "value", 60 } } }) },
                                              { "why", "Your own posts." } } }) } },
                        // A second section needing the same account: one connect
                        // serves both.
                        Json { { "key", "messages" }, { "title", found.messagesTitle },
                            { "helpsWith",
                                { { "line", found.messagesLine },
                                    { "goalIds", Json::array({ "sg-growth" }) } } },
                            { "connect",
                                { { "mode", "choice" },
                                    { "providers", Json::array({ provider("instagram", "Instagram") }) } } },
                            { "rows",
                                Json::array({ Json { { "rowId", "t-2" }, { "source", "Instagram" },
                                    { "identifier", "Direct messages" }, { "cadenceMinutes", 30 },
                                    { "cadenceOptions",
                                        Json::array(
                                            { Json { { "label", "Every 30 minutes" }, { "value", 30 } } }) },
                                    { "why", found.messagesWhy } } }) } },
                        Json { { "key", "dates" }, { "title", "Important dates" },
                            { "rows",
                                Json::array({ Json { { "rowId", "d-1" }, { "title", found.anniversaryTitle },
                                    { "date", found.anniversaryDate },
                                    { "recurrence", "yearly" } } }) } } }) },
                // What the team was already asked to set up is not offered again.
                { "catalog",
                    walk.assistedAsked.contains(QStringLiteral("pos"))
                        ? Json::array({ Json { { "key", "reviews" }, { "title", "Reviews" },
                            { "line", found.reviewsLine }, { "mode", "connect" } } })
                        : Json::array({ Json { { "key", "reviews" }, { "title", "Reviews" },
                                            { "line", found.reviewsLine }, { "mode", "connect" } },
                            Json { { "key", "pos" }, { "title", found.tillTitle }, { "line", found.tillLine },
                                { "mode", "fde" } } }) },
                { "warming", false } });
        });
    on("POST", QStringLiteral("/onboarding/tracking-plan/commit"),
        [committedAgain](StandInAccount&, Walk& walk, const StandInRequest& request) {
            if (walk.planReads.value(QStringLiteral("tracking")) < 2)
                return refusal(425, "The candidate pool is still warming.");
            if (committedAgain(walk, "tracking", "tracking-plan"))
                return refusal(409, "Already committed.");
            const Json sections = request.json().value("sections", Json::array());
            // The ticked and added rows: a date of the dates section, a
            // stream of any other.
            int streams = 0, datesConfirmed = 0, datesAdded = 0;
            for (const Json& section : sections.is_array() ? sections : Json::array()) {
                if (!section.is_object())
                    continue;
                const bool dates = section.value("key", std::string()) == "dates";
                int ticked = 0;
                for (const Json& row : section.value("rows", Json::array()))
                    ticked += row.is_object() && row.value("ticked", false) ? 1 : 0;
                const Json added = section.value("added", Json::array());
                const int addedCount = added.is_array() ? int(added.size()) : 0;
                (dates ? datesConfirmed : streams) += ticked;
                (dates ? datesAdded : streams) += addedCount;
            }
            walk.trackingStreams = streams;
            return data(Json { { "watchRowsCommitted", streams }, { "datesConfirmed", datesConfirmed },
                { "datesAdded", datesAdded }, { "subjectsPicked", 0 }, { "subjectsCustom", 0 },
                { "connectSkipped", Json::array({ "social" }) }, { "committedAt", json::toStd(nowText()) },
                { "sectionsReceived", sections.size() } });
        });

    on("GET", QStringLiteral("/onboarding/rules-plan"),
        [firstRead](StandInAccount&, Walk& walk, const StandInRequest&) {
            if (!walk.goalsCommitted)
                return refusal(409, "Commit your goals first.");
            if (firstRead(walk, "rules"))
                return data(Json { { "generating", true } });
            return data(Json { { "floorLabels", Json::array({ "Never reply to a customer without you" }) },
                { "flag",
                    Json::array({ Json { { "key", "f-1" }, { "condition", "A one-star review arrives" },
                        { "matters", "critical" }, { "streams", Json::array({ "facebook", "instagram" }) },
                        { "action", "Tell me at once" }, { "selected", true } } }) },
                { "skip",
                    Json::array({ Json { { "key", "s-1" }, { "condition", "Spam comments" },
                        { "streams", Json::array({ "instagram" }) } } }) },
                { "judge", { { "text", "Anything about opening hours can wait for the morning note." } } },
                { "committedAt", nullptr }, { "degraded", false }, { "generating", false } });
        });
    on("POST", QStringLiteral("/onboarding/rules-plan/commit"),
        [committedAgain](StandInAccount&, Walk& walk, const StandInRequest& request) {
            if (walk.committedPlans.contains(QStringLiteral("rules")))
                return refusal(409, "Already committed.");
            if (refuses(request))
                return refusal(400, "A rule needs a condition.");
            committedAgain(walk, "rules", "rules-plan");
            ++walk.decisionsLockedIn;
            return data(
                Json { { "committedAt", json::toStd(nowText()) }, { "decisionIds", Json::array({ "dec-9" }) },
                    { "flagMinted", 1 }, { "skipMinted", 1 }, { "judgeMinted", true } });
        });

    on("GET", QStringLiteral("/onboarding/decisions-plan"),
        [firstRead](StandInAccount&, Walk& walk, const StandInRequest&) {
            if (firstRead(walk, "decisions"))
                return data(Json { { "generating", true } });
            // The reviews group holds more rules than a group card shows at once.
            Json reviewRows = Json::array();
            const char* stars[] = { "one-star", "two-star", "three-star" };
            const char* places[] = { "Google", "the delivery app", "Instagram", "Facebook" };
            for (int i = 0; i < 12; ++i) {
                reviewRows.push_back(Json { { "rowKey", "dr-rev-" + std::to_string(i + 1) },
                    { "condition", std::string("A ") + stars[i % 3] + " review lands on " + places[i % 4] },
                    { "severity",
                        i % 3 == 0       ? "critical"
                            : i % 3 == 1 ? "important"
                                         : "routine" },
                    { "actions", Json::array({ i % 2 == 0 ? "Draft a reply" : "Tell me at once" }) },
                    { "ticked", i % 4 != 3 } });
            }
            const Json reviews { { "key", "reviews" }, { "title", "Reviews" }, { "rows", reviewRows } };
            const Json orders { { "key", "orders" }, { "title", "Orders" },
                { "rows",
                    Json::array(
                        { Json { { "rowKey", "dr-ord-1" }, { "condition", "A large order comes in" },
                              { "severity", "important" }, { "actions", Json::array({ "Confirm it" }) } },
                            Json { { "rowKey", "dr-ord-2" }, { "condition", "An order is late" },
                                { "severity", "routine" } } }) } };
            return data(Json {
                { "floor", { { "label", "Always" }, { "items", Json::array({ "Keep you in the loop" }) } } },
                { "groups",
                    Json::array({ Json { { "key", "customers" }, { "title", "Customers" },
                                      { "rows",
                                          Json::array({ Json { { "rowKey", "dr-1" },
                                                            { "condition", "A customer asks for a refund" },
                                                            { "severity", "important" },
                                                            { "streams", Json::array({ "instagram" }) },
                                                            { "actions", Json::array({ "Draft a reply" }) } },
                                              Json { { "rowKey", "dr-2" },
                                                  { "condition", "A regular customer orders again" },
                                                  { "ticked", false } } }) } },
                        reviews, orders }) },
                { "judgeText", "Small refunds can be approved on your behalf." }, { "degraded", false },
                { "generating", false } });
        });
    on("POST", QStringLiteral("/onboarding/decisions-plan/commit"),
        [committedAgain](StandInAccount&, Walk& walk, const StandInRequest& request) {
            if (committedAgain(walk, "decisions", "decisions-plan"))
                return refusal(409, "Already committed.");
            // One decision per ticked row, the unticked ones skipped.
            int minted = 0;
            int skipped = 0;
            Json ids = Json::array();
            const Json body = request.json();
            const Json groups = body.is_object() ? body.value("groups", Json::array()) : Json::array();
            for (const Json& group : groups.is_array() ? groups : Json::array()) {
                const Json rows = group.is_object() ? group.value("rows", Json::array()) : Json::array();
                for (const Json& row : rows.is_array() ? rows : Json::array()) {
                    if (row.is_object() && row.value("ticked", false))
                        ids.push_back("dec-" + std::to_string(10 + minted++));
                    else
                        ++skipped;
                }
            }
            walk.decisionsLockedIn += minted;
            return data(Json { { "committedAt", json::toStd(nowText()) }, { "decisionIds", ids },
                { "minted", minted }, { "skipped", skipped } });
        });

    on("GET", QStringLiteral("/onboarding/connection-plan"),
        [&backend](StandInAccount& account, Walk& walk, const StandInRequest&) {
            if (!walk.goalsCommitted && !walk.finished) // a finished leader has goals
                return refusal(409, "Commit your goals first.");
            const auto planRow = [&walk](const char* provider, const char* name, bool assisted,
                                     const char* why, const char* goal = "sg-growth") {
                Json row { { "provider", provider }, { "displayName", name }, { "why", why },
                    { "forGoalIds", Json::array({ goal }) }, { "maturity", "ga" } };
                if (assisted) {
                    row["assisted"] = true;
                    row["assistedCategory"] = "pos";
                    // The team asked once stays asked on the next visit.
                    row["requested"] = walk.assistedAsked.contains(QStringLiteral("pos"));
                } else {
                    row["connectVia"] = Json { { "provider", provider }, { "product", "default" } };
                }
                return row;
            };
            // Connected, needed (with the billing pair and an app store set
            // up on its own page), optional, and a goal that needs nothing.
            const StandInWorld::Findings found = findingsOf(walk);
            Json appStore = planRow("app_store_connect", "App Store Connect", false, found.appWhy.c_str());
            appStore.erase("connectVia");
            appStore["setupRoute"] = "wizard:app-store-connect";
            // A service the leader has connected since moves to the connected
            // ones; one billing system connected covers the other.
            Json connected = Json::array({ planRow("gmail", "Gmail", false, found.mailWhy.c_str()) });
            const auto isBilling = [](const std::string& provider) {
                return provider == "zoho_books" || provider == "razorpay";
            };
            const bool billingConnected = backend.hasConnection(account.id, QStringLiteral("zoho_books"))
                || backend.hasConnection(account.id, QStringLiteral("razorpay"));
            const auto unlessConnected = [&](Json rows) {
                Json left = Json::array();
                for (Json& row : rows) {
                    const std::string provider = row.value("provider", "");
                    if (backend.hasConnection(account.id, QString::fromStdString(provider)))
                        connected.push_back(std::move(row));
                    else if (!(billingConnected && isBilling(provider)))
                        left.push_back(std::move(row));
                }
                return left;
            };
            const Json needed = unlessConnected(
                Json::array({ planRow("instagram", "Instagram", false, "Your posts and messages."),
                    planRow("zoho_books", "Zoho Books", false, found.booksWhy.c_str()),
                    planRow("razorpay", "Razorpay", false, found.paymentsWhy.c_str()), appStore }));
            const Json optional = unlessConnected(
                Json::array({ planRow("assisted:pos", found.tillName.c_str(), true, found.tillWhy.c_str()),
                    planRow("google_business_profile", "Google Business Profile", false,
                        found.listingWhy.c_str()) }));
            return data(Json {
                { "buckets", { { "connected", connected }, { "needed", needed }, { "optional", optional } } },
                { "noConnectionNeeded",
                    Json::array({ Json {
                        { "goalId", "sg-vigilance" }, { "note", "Public sources are enough." } } }) },
                { "derivedAt", json::toStd(nowText()) }, { "degraded", false } });
        });
    on("POST", QStringLiteral("/onboarding/connection-plan/ack"),
        [](StandInAccount&, Walk& walk, const StandInRequest&) {
            walk.advanceFrom("connection-plan");
            return data(Json { { "ackedAt", json::toStd(nowText()) } });
        });

    on("GET", QStringLiteral("/onboarding/plan-sheets"),
        [firstRead](StandInAccount&, Walk& walk, const StandInRequest&) {
            if (!walk.goalsCommitted && !walk.finished) // a finished leader has goals
                return refusal(409, "Commit your goals first.");
            if (firstRead(walk, "sheets"))
                return data(Json { { "status", "generating" }, { "sheets", Json::array() } });
            const auto sheet = [&walk](const char* id, const char* templ, const char* title) {
                const bool approved = walk.approvedSheets.contains(QLatin1String(id));
                Json questions = Json::array();
                if (QLatin1String(id) == QLatin1String("sheet-content"))
                    questions = Json::array(
                        { Json { { "key", "first" }, { "label", "Where first?" }, { "kind", "choice" },
                              { "options", Json::array({ "Instagram", "Newsletter" }) } },
                            Json { { "key", "boost" }, { "label", "Boost the best post each month?" },
                                { "kind", "budget" }, { "answer", "yes:2000" } } });
                return Json { { "sheetId", id }, { "template", templ }, { "title", title },
                    { "goalIds", Json::array({ "sg-growth" }) },
                    { "rows", planSheetSeedRows(QLatin1String(id)) }, { "questions", questions },
                    { "approved", approved },
                    { "approvedAt", approved ? Json(json::toStd(nowText())) : Json(nullptr) },
                    { "strategyId", nullptr } };
            };
            return data(Json { { "sheets",
                                   Json::array({ sheet("sheet-content", "content-plan", "Content plan"),
                                       sheet("sheet-growth", "follow-up", "Get paid on time") }) },
                { "generatedAt", json::toStd(nowText()) }, { "degraded", false }, { "status", "ready" } });
        });
    on("POST", QStringLiteral("/onboarding/plan-sheets/:id/approve"),
        [param](StandInAccount&, Walk& walk, const StandInRequest& request) {
            const QString id = param(request, "id");
            if (id != QLatin1String("sheet-content") && id != QLatin1String("sheet-growth"))
                return refusal(404, "No such sheet.");
            if (walk.approvedSheets.contains(id))
                return refusal(409, "Already approved.");
            if (refuses(request))
                return refusal(400, "Posts a week must be between 1 and 14.");
            walk.approvedSheets.insert(id);
            if (walk.approvedSheets.size() == 2)
                walk.advanceFrom("plan-sheets");
            return data(Json { { "sheetId", json::toStd(id) }, { "approved", true },
                { "approvedAt", json::toStd(nowText()) } });
        });
    on("POST", QStringLiteral("/onboarding/patch-row"),
        [](StandInAccount&, Walk& walk, const StandInRequest& request) {
            const Json body = request.json();
            const QString sheet = QString::fromStdString(body.value("sheetId", std::string()));
            if (!sheet.isEmpty() && walk.approvedSheets.contains(sheet))
                return refusal(409, "That sheet is already approved.");
            const std::string instruction = body.value("instruction", std::string());
            if (instruction.empty())
                return refusal(400, "Tell us what to change.");
            if (refuses(request))
                return StandInReply::json(422,
                    Json { { "status", "error" },
                        { "data", { { "message", "We could not apply that to this row." } } } });
            Json previous = body.value("row", Json { { "rowKey", body.value("rowKey", Json()) } });
            Json patched = previous;
            const std::string surface = body.value("surface", std::string());
            if (surface == "plan-sheet") {
                // The sheet's own row with the new words as its value.
                const std::string key = body.value("rowKey", Json()).is_string()
                    ? body.at("rowKey").get<std::string>()
                    : std::string();
                for (const Json& row : planSheetSeedRows(sheet)) {
                    if (row.value("key", std::string()) == key)
                        previous = row;
                }
                patched = previous;
                patched["value"] = instruction;
            } else if (body.value("rulesRowType", std::string()) == "judge") {
                previous = Json { { "text", "Anything that costs money first." } };
                patched = Json { { "text", instruction } };
            } else if (surface == "decision-rule") {
                patched["condition"] = instruction;
            } else {
                patched["label"] = instruction;
            }
            return data(Json { { "patched", patched }, { "previous", previous },
                { "summary", "Rewrote the row: " + instruction } });
        });

    // ----- The strategize beat: the goals picked. A goal's session files its
    // planning chat as a setup session (kept out of the conversation list);
    // the chat routes script it to a strategy draft, and locking the draft
    // in ratifies the goal. The regulars goal's planner cannot hold a
    // session: its start answers 503 "one-shot-available", so the page
    // offers the quick draft (the fallback proposal) instead; the draft
    // leaves the goal open, and the page then offers to skip it.
    on("GET", QStringLiteral("/onboarding/strategize/state"),
        [](StandInAccount&, Walk& walk, const StandInRequest&) {
            Json goals = Json::array();
            for (const Json& goal : pickedGoals(walk)) {
                const std::string id = goal.value("id", std::string());
                const QString status = strategizeStatus(walk, QString::fromStdString(id));
                Json entry { { "goalId", id }, { "goalName", goal.value("name", std::string()) },
                    { "category", goal.value("category", std::string("GROWTH")) },
                    { "sessionStatus", json::toStd(status) } };
                if (status != QLatin1String("not_started"))
                    entry["conversationId"] = "conv-strategize-" + id;
                goals.push_back(entry);
            }
            return ok(Json { { "goals", goals } });
        });
    on("POST", QStringLiteral("/onboarding/strategize/commit"),
        [](StandInAccount&, Walk& walk, const StandInRequest&) {
            walk.advanceFrom("strategize");
            return ok(Json { { "status", "success" } });
        });
    on("POST", QStringLiteral("/onboarding/strategize/:goal/start-session"),
        [param, &backend](StandInAccount& account, Walk& walk, const StandInRequest& request) {
            const QString goal = param(request, "goal");
            const Json* picked = pickedGoal(walk, goal);
            if (!picked)
                return refusal(404, "No such goal.");
            if (goal == QLatin1String("sg-regulars"))
                return StandInReply::error(503, QStringLiteral("one-shot-available"),
                    QStringLiteral("The planner is busy; a quick draft is available."));
            const bool existing = strategizeStatus(walk, goal) != QLatin1String("not_started");
            if (!existing)
                walk.strategize[goal] = QStringLiteral("in_progress");
            const QString conversationId = QStringLiteral("conv-strategize-") + goal;
            const QString name = json::lenientString(*picked, "name").value_or(QString());
            backend.openConversation(
                account.id, request, conversationId, QStringLiteral("Planning: ") + name);
            return ok(Json { { "conversationId", json::toStd(conversationId) }, { "strategyId", nullptr },
                { "sessionStatus", json::toStd(strategizeStatus(walk, goal)) }, { "existing", existing } });
        });
    on("POST", QStringLiteral("/onboarding/strategize/:goal/skip"),
        [param](StandInAccount&, Walk& walk, const StandInRequest& request) {
            const QString goal = param(request, "goal");
            if (!pickedGoal(walk, goal))
                return refusal(404, "No such goal.");
            walk.strategize[goal] = QStringLiteral("skipped");
            return ok(Json { { "status", "success" } });
        });
    on("POST", QStringLiteral("/onboarding/strategize/:goal/fallback-proposal"),
        [param](StandInAccount&, Walk& walk, const StandInRequest& request) {
            const QString goal = param(request, "goal");
            if (!pickedGoal(walk, goal))
                return refusal(404, "No such goal.");
            // A quick draft is a starting point, not a lock-in: the goal
            // stays open until the leader skips it or plans it later.
            return ok(Json { { "proposal",
                { { "title", "Post three times a week" }, { "goalId", json::toStd(goal) },
                    { "steps", Json::array({ "Plan the week on Monday", "Reply to every comment" }) } } } });
        });

    // Locking in a planning chat's strategy draft ratifies its goal; the
    // setup session routes after this one answer the commit itself.
    on("POST", QStringLiteral("/setup/sessions/:id/commit"),
        [param](StandInAccount&, Walk& walk, const StandInRequest& request) {
            const QString id = param(request, "id");
            const QString prefix = QStringLiteral("conv-strategize-");
            const QString goal = id.startsWith(prefix) ? id.mid(prefix.size()) : QString();
            if (pickedGoal(walk, goal))
                walk.strategize[goal] = QStringLiteral("ratified");
            return StandInReply::passOn();
        });

    on("POST", QStringLiteral("/onboarding/brand-kit/ack"),
        [](StandInAccount&, Walk& walk, const StandInRequest& request) {
            if (refuses(request))
                return refusal(400, "That brand kit could not be found.");
            const Json body = request.json();
            walk.advanceFrom("brand-kit");
            return data(
                Json { { "submittedAt", json::toStd(nowText()) }, { "skipped", body.value("skipped", false) },
                    { "brandKitId", body.value("brandKitId", Json()) } });
        });

    // ----- Review plan and activation.
    on("GET", QStringLiteral("/onboarding/review-plan"),
        [](StandInAccount&, Walk& walk, const StandInRequest&) {
            const bool running = walk.activation == Walk::Activation::running && walk.activatingReads++ == 0;
            if (walk.activation == Walk::Activation::running && !running)
                finishActivation(walk);
            const bool done = walk.finished || walk.activation == Walk::Activation::done;
            Json blockers = Json::array();
            for (int i = walk.beat; i < kBeatCount && !walk.finished; ++i) {
                if (QLatin1String(kBeats[i].id) != "review-plan")
                    blockers.push_back(std::string("Finish ") + kBeats[i].title);
            }
            // The sentence and the moments follow each goal's schedule.
            int weekly = 0;
            int monthly = 0;
            const auto row = [&](const std::string& goal, const std::string& name, const char* lane,
                                 const char* direction) {
                const QString cron
                    = walk.reviewCrons.value(QString::fromStdString(goal), QStringLiteral("0 8 * * 1"));
                const char* line = "A short report on your own schedule.";
                if (cron == QLatin1String("0 8 * * 1")) {
                    line = "A short report every Monday morning.";
                    ++weekly;
                } else if (cron == QLatin1String("0 8 * * *")) {
                    line = "A short report every morning.";
                } else if (cron == QLatin1String("0 9 1 * *")) {
                    line = "A short report on the first of each month.";
                    ++monthly;
                }
                return Json { { "goalId", goal }, { "goalName", name }, { "lane", lane },
                    { "direction", direction }, { "line", line }, { "cron", json::toStd(cron) } };
            };
            // A review line per goal picked: a watching goal looks inward.
            Json rows = Json::array();
            for (const Json& goal : pickedGoals(walk)) {
                const bool watching = goal.value("category", std::string()) == "VIGILANCE";
                rows.push_back(row(goal.value("id", std::string()), goal.value("name", std::string()),
                    watching ? "WATCH" : "GROW", watching ? "inward" : "outward"));
            }
            return data(Json { { "rows", rows },
                { "moments",
                    { { "morningNote", true },
                        { "weeklyReview",
                            { { "day", "Monday" }, { "enabled", weekly > 0 }, { "goalCount", weekly } } },
                        { "monthly", { { "enabled", monthly > 0 }, { "goalCount", monthly } } },
                        { "contentDrafts", { { "days", Json::array({ "Tuesday" }) } } },
                        { "instantAlerts", true } } },
                { "blockers", blockers }, { "activated", done },
                { "activatedAt", done ? Json(json::toStd(walk.activatedAt)) : Json(nullptr) },
                { "activating", running }, { "activationError", nullptr },
                { "failed", done ? failedSources(walk) : Json::array() } });
        });
    on("POST", QStringLiteral("/onboarding/review-plan/update"),
        [](StandInAccount&, Walk& walk, const StandInRequest& request) {
            const Json body = request.json();
            const QString goal = QString::fromStdString(body.value("goalId", std::string()));
            const QString cron = QString::fromStdString(body.value("cron", std::string()));
            if (!pickedGoal(walk, goal))
                return refusal(404, "That goal no longer exists.");
            if (cron.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() != 5)
                return refusal(400, "A schedule needs five fields.");
            walk.reviewCrons.insert(goal, cron);
            return ok(Json { { "status", "success" } });
        });
    on("POST", QStringLiteral("/onboarding/activate"),
        [](StandInAccount&, Walk& walk, const StandInRequest&) {
            if (walk.finished || walk.activation == Walk::Activation::done)
                return refusal(409, "Already activated.");
            if (!walk.atBeat("review-plan")) {
                Json blockers = Json::array();
                for (int i = walk.beat; i < kBeatCount; ++i) {
                    if (QLatin1String(kBeats[i].id) != "review-plan")
                        blockers.push_back(std::string("Finish ") + kBeats[i].title);
                }
                return StandInReply::json(422, Json { { "status", "error" }, { "blockers", blockers } });
            }
            if (walk.activation == Walk::Activation::none) {
                walk.activation = Walk::Activation::running;
                walk.activatingReads = 0;
                return StandInReply::json(202, Json { { "data", { { "state", "working" } } } });
            }
            finishActivation(walk);
            return data(Json { { "state", "done" }, { "activated", true },
                { "activatedAt", json::toStd(walk.activatedAt) },
                { "results", { { "failed", failedSources(walk) } } } });
        });

    // ----- The older step-based onboarding.
    on("GET", QStringLiteral("/onboarding/config"), [](StandInAccount&, Walk&, const StandInRequest&) {
        Json steps = Json::array();
        int order = 0;
        for (const StepDef& def : kSteps) {
            Json step { { "id", def.id }, { "order", ++order }, { "title", def.title },
                { "description", nullptr }, { "type", def.type }, { "requiresUserInput", def.requiresInput },
                { "canSkip", def.canSkip },
                { "dependsOn", order > 1 ? Json::array({ "introduction" }) : Json::array() } };
            if (QLatin1String(def.id) == "research") {
                step["hasSubsteps"] = true;
                step["substeps"] = Json::array({ Json { { "id", "web" }, { "parentStepId", "research" },
                                                     { "order", 1 }, { "title", "Web" } },
                    Json { { "id", "news" }, { "parentStepId", "research" }, { "order", 2 },
                        { "title", "News" } } });
            }
            steps.push_back(step);
        }
        return ok(Json { { "status", "ok" }, { "data", { { "version", "2.1.0" }, { "steps", steps } } } });
    });
    // The status arrives wrapped twice, as some servers send it.
    on("GET", QStringLiteral("/onboarding"), [](StandInAccount& account, Walk& walk, const StandInRequest&) {
        advanceSteps(walk);
        return StandInReply::json(
            200, Json { { "status", "ok" }, { "data", { { "data", stepStatus(walk, account.id) } } } });
    });
    on("GET", QStringLiteral("/onboarding/summary"), [](StandInAccount&, Walk& walk, const StandInRequest&) {
        Json steps = Json::array();
        for (const StepDef& def : kSteps) {
            const StepState step = walk.steps.value(QString::fromLatin1(def.id));
            steps.push_back(Json { { "stepId", def.id }, { "title", def.title },
                { "status", json::toStd(step.state) }, { "message", nullptr },
                { "durationMs", step.state == QLatin1String("COMPLETED") ? Json(45000) : Json(nullptr) } });
        }
        return data(Json { { "steps", steps }, { "totalDurationMs", 125000 },
            { "startedAt",
                walk.stepsStartedAt.isEmpty() ? Json(nullptr) : Json(json::toStd(walk.stepsStartedAt)) },
            { "completedAt", walk.stepsCompleted ? Json(json::toStd(nowText())) : Json(nullptr) },
            { "supporterCard",
                { { "cardId", "card-1" }, { "supportLink", "https://vesk.local/s/olivia" },
                    { "qrCodeDataUrl", nullptr } } } });
    });
    on("PUT", QStringLiteral("/onboarding/kick-off"),
        [](StandInAccount&, Walk& walk, const StandInRequest& request) {
            const QString step = QString::fromStdString(request.json().value("step", std::string()));
            auto found = walk.steps.find(step);
            if (found == walk.steps.end())
                return refusal(400, "No such step.");
            found->state = QStringLiteral("IN_PROGRESS");
            found->readsInProgress = 0;
            found->startedAt = nowText();
            if (walk.stepsStartedAt.isEmpty())
                walk.stepsStartedAt = found->startedAt;
            return ok(Json { { "status", "ok" }, { "message", "Step started" } });
        });
    on("POST", QStringLiteral("/onboarding/steps/:id/retry"),
        [param](StandInAccount& account, Walk& walk, const StandInRequest& request) {
            auto found = walk.steps.find(param(request, "id"));
            if (found == walk.steps.end())
                return refusal(404, "No such step.");
            found->state = QStringLiteral("IN_PROGRESS");
            found->readsInProgress = 0;
            return statusReply(walk, account.id);
        });
    on("PUT", QStringLiteral("/onboarding/steps/:id/skip"),
        [param](StandInAccount& account, Walk& walk, const StandInRequest& request) {
            auto found = walk.steps.find(param(request, "id"));
            if (found == walk.steps.end())
                return refusal(404, "No such step.");
            found->state = QStringLiteral("SKIPPED");
            return statusReply(walk, account.id);
        });
    on("PUT", QStringLiteral("/onboarding/complete"),
        [](StandInAccount& account, Walk& walk, const StandInRequest&) {
            walk.stepsCompleted = true;
            account.sessionContext["ownWorkspace"] = ownerWorkspace(true);
            return statusReply(walk, account.id);
        });
    // Each interview asks two questions about its substep (a research gap's,
    // or the walk's audience when none is named): a choice, then a
    // connection of a provider the client can connect in place.
    on("GET", QStringLiteral("/onboarding/qa/next"),
        [](StandInAccount&, Walk& walk, const StandInRequest& request) {
            const QaInterview& interview = qaInterviewFor(request.queryValue(QStringLiteral("substepId")));
            const int answered = walk.qaAnswers.value(interview.substepId);
            if (answered == 0)
                return data(Json { { "done", false }, { "question", interview.question },
                    { "answerType", "single-select" }, { "options", Json(interview.options) },
                    { "allowFreeText", true }, { "rationale", interview.rationale } });
            if (answered == 1)
                return data(Json { { "done", false }, { "question", interview.connectQuestion },
                    { "answerType", "oauth" }, { "requiredConnection", interview.provider },
                    { "allowFreeText", false } });
            return data(Json { { "done", true }, { "summary", interview.summary },
                { "extractedData", interview.extracted } });
        });
    on("POST", QStringLiteral("/onboarding/qa/answer"),
        [](StandInAccount& account, Walk& walk, const StandInRequest& request) {
            const Json body = request.json();
            if (!body.contains("answer"))
                return refusal(400, "An answer is required.");
            const QaInterview& interview
                = qaInterviewFor(QString::fromStdString(body.value("substepId", std::string())));
            const int answered = ++walk.qaAnswers[interview.substepId];
            // Both questions answered: the gap is told.
            if (answered >= 2 && !interview.substepId.isEmpty())
                account.toldGaps.insert(interview.substepId);
            return data(Json { { "qaHistoryLength", answered } });
        });
    // A goal of the leader's world (one the focus step inferred, or one
    // picked in the walk) takes changes, its category above all; the
    // owner's seeded goals are the planning routes'.
    on("PATCH", QStringLiteral("/goals/:id"), [](StandInAccount&, Walk& walk, const StandInRequest& request) {
        Json* found = walk.world ? walk.world->goal(request.params.value(QStringLiteral("id")).toStdString())
                                 : nullptr;
        if (!found)
            return StandInReply::error(404, QStringLiteral("not_found"), QStringLiteral("Not found"));
        const Json changes = request.json();
        for (const auto& [key, value] : changes.items()) {
            if (key != "id" && key != "userId")
                (*found)[key] = value;
        }
        (*found)["updatedAt"] = json::toStd(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        return data(*found);
    });
    // The walk's first strategy is a draft of its own: locking it in activates it.
    on("POST", QStringLiteral("/strategies/st-draft-1/activate"),
        [](StandInAccount&, Walk&, const StandInRequest&) {
            return data(Json { { "id", "st-draft-1" }, { "name", "Newsletter growth" },
                { "narrative", "Two posts a week pointing at the sign-up page." }, { "status", "ACTIVE" },
                { "goalIds", Json::array({ "g-newsletter" }) },
                { "activatedAt", json::toStd(QDateTime::currentDateTimeUtc().toString(Qt::ISODate)) } });
        });
}
