#pragma once

class DioClient;

#include "base/json.h"
#include "data/onboarding/onboarding_transport.h"
#include "data/onboarding/walker_side_calls.h"
#include "data/onboarding/walker_state.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>

// What onboarding set up, from the completion call's reply.
struct WalkerCompletion {
    QStringList modulesActivated; // strict: an element that is no text fails
    qint64 mandatesCount = 0; // "decisionsCount" when set, else "mandatesCount"
    qint64 subjectsCount = 0;
    qint64 streamsCount = 0;
    qint64 connectionsCount = 0;
    std::optional<QString> firstBriefingAt;
    // The leader's time zone (IANA) and its name as the plan pages show it
    // ("India (IST)"), when the reply gives them.
    std::optional<QString> timezone;
    std::optional<QString> timezoneRegionLabel;

    static WalkerCompletion fromJson(const Json& object);
};

struct SubstepCandidate {
    QString id;
    QString label;
    double confidence = 0.0; // clamped to 0..1; anything but a number gives 0

    static SubstepCandidate fromJson(const Json& object);
};

struct OperatesCandidate {
    QString name;
    std::optional<QString> canonicalId;
    std::optional<double> confidence;
    std::optional<QString> sourceEvidence;

    static OperatesCandidate fromJson(const Json& object);
};

// Where the leader operates, as research found it.
struct OperatesCandidates {
    QList<OperatesCandidate> candidates;
    QString categoryHint = QStringLiteral("OTHER");
    QString discoveryMode = QStringLiteral("DISCOVERED");
    std::optional<QString> country;
    std::optional<QString> state;
    std::optional<QString> level;

    bool isCanonical() const { return discoveryMode == u"CANONICAL_PICKER"; }

    static OperatesCandidates fromJson(const Json& object);
};

// The generated content of one substep.
struct SubstepGenerateResult {
    QList<SubstepCandidate> candidates;
    Json pamperingHooks = Json::array(); // the raw list
    std::optional<QString> summary;
    std::optional<OperatesCandidates> operatesCandidates; // only when a map
    QString source = QStringLiteral("catalog-defaults");
    bool autoSkipped = false; // only the literal true

    static SubstepGenerateResult fromJson(const Json& object);
};

// The answer of an asynchronous generation: still working, a result, or a
// failure with its message.
struct SubstepGenerateGenerating { };
struct SubstepGenerateReady {
    SubstepGenerateResult result;
};
struct SubstepGenerateFailed {
    QString message;
};
using SubstepGenerateAsyncResult
    = std::variant<SubstepGenerateGenerating, SubstepGenerateReady, SubstepGenerateFailed>;

struct AreaConnector {
    QString provider;
    std::optional<QString> product;
    QString displayName;
    bool connected = false;

    static AreaConnector fromJson(const Json& object);
};

struct AreaPickGoal {
    QString id;
    QString title;
    bool selected = false;

    static AreaPickGoal fromJson(const Json& object);
};

// One area the leader can ask the assistant to track.
struct OperationalAreaOption {
    QString key;
    QString title;
    QString question;
    bool defaultChecked = false;
    bool available = false;
    QString placement; // default "section" when available, else "absent"
    QList<AreaConnector> connectors;
    QList<AreaPickGoal> goals;

    static OperationalAreaOption fromJson(const Json& object);
};

struct ModulePickerCatalog {
    QList<OperationalAreaOption> areas;

    // The entries and the profession type are checked for their kinds and
    // not kept.
    static ModulePickerCatalog fromJson(const Json& object);
};

// Per-request settings of a substep commit.
struct CommitOptions {
    std::optional<std::chrono::milliseconds> timeout;
    // The upload's and the answer's own, in place of `timeout` for that one.
    std::optional<std::chrono::milliseconds> sendTimeout;
    std::optional<std::chrono::milliseconds> receiveTimeout;
};

// The REST client of the server-held onboarding walker. It holds only its
// transport, taken when it is made (the rehearsal override when one is set,
// see onboarding::transportFor); it caches and retries nothing.
//
// Failures: HttpError passes through; a reply of an unexpected shape throws
// OnboardingStateError ("Unexpected ... shape: " and the shape); a value of
// the wrong kind throws json::TypeError. Ids from replies go into paths as
// one encoded segment each.
class OnboardingWalkerApi {
public:
    // On the transport the one table gives its kind, read now; `client`
    // where no override applies.
    explicit OnboardingWalkerApi(DioClient* client);
    explicit OnboardingWalkerApi(std::shared_ptr<OnboardingTransport> transport);

    const std::shared_ptr<OnboardingTransport>& transport() const { return _transport; }

    // --- The walker.
    QCoro::Task<WalkerState> getState() const;
    // The reply as it came when it is an object (the walker page reads the
    // category inferences from it), else an empty object: a commit that went
    // through never reads as failed for what its reply holds.
    QCoro::Task<Json> commitSubstep(Json editedOutputs, QString moduleId, QString substepId,
        CommitOptions options = {}, std::optional<QString> status = std::nullopt) const;
    QCoro::Task<> commitConnect(QStringList selectedProviders, bool skipped = false) const;
    QCoro::Task<> commitConditionalConnect(QStringList selectedProviders, bool skipped) const;
    QCoro::Task<> commitAchievementPicks(Json picks) const;
    QCoro::Task<> commitAchievementSkip() const;
    // None for a 404 (the beat is unknown or may not be revisited) or a reply
    // without a substep object.
    QCoro::Task<std::optional<WalkerCurrentSubstep>> getBeatSubstep(QString beatId) const;
    QCoro::Task<> markIntroComplete(std::optional<Json> data = std::nullopt) const;
    QCoro::Task<WalkerCompletion> complete() const;
    QCoro::Task<std::optional<QString>> previousBeat(QString beatId) const;
    QCoro::Task<SubstepGenerateResult> generateSubstep(QString moduleId, QString substepId) const;
    // A 202 is "generating" whatever its body; {"status": "failed"} is a
    // failure ("Generation failed." without a message); anything else a
    // result. The caller repeats the call (without force) until it is done.
    QCoro::Task<SubstepGenerateAsyncResult> generateSubstepAsync(bool force, QString pieceId) const;
    QCoro::Task<ModulePickerCatalog> generateModulePicker() const;

    // --- The side calls of single beats.
    QCoro::Task<QList<PersonaConnectionEntry>> listPersonaConnections(QString professionType) const;
    QCoro::Task<LinkedInCompanyAnchor> getLinkedInCompanies() const;
    QCoro::Task<> selectLinkedInCompany(QString slug) const;
    // Never fails: a failure is logged ("[OnboardingWalkerApi] triggerScrape
    // failed (fire-and-forget): ...", redacted) and swallowed.
    QCoro::Task<> triggerScrape() const;
    QCoro::Task<> requestAssistedConnect(QString category) const;
    // Never fails: any failure, a 404 or an unreadable reply give the empty
    // list.
    QCoro::Task<QList<IngestionConnectorStatus>> getIngestionStatus() const;
    // Never fails: any failure or an empty hint give none.
    QCoro::Task<std::optional<IdentityHint>> getIdentityHint() const;
    QCoro::Task<QList<ResearchSubstepEntry>> listResearchSubsteps(QString professionType) const;
    // Never fails: a failure is logged ("[OnboardingWalkerApi]
    // patchResearchContextIdentity soft-fail: ...", redacted) and answered
    // false; true when the server took the context.
    QCoro::Task<bool> patchResearchContextIdentity(QString context) const;

private:
    std::shared_ptr<OnboardingTransport> _transport;
};
