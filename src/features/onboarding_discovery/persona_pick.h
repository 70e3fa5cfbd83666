#pragma once

#include "base/json.h"
#include "base/loadable.h"
#include "base/view_model.h"
#include "data/onboarding/persona_catalog.h"
#include "features/onboarding_discovery/discovery_services.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The rules of the persona pick page, without widgets.
namespace persona_pick {
enum class AccountType { self, business };

// "business" for business, "self" otherwise.
QString wireValue(AccountType type);
// The label, the profession type with "_" read as a blank, or a keyword
// holds `query` (already trimmed and lower-cased); plain substring tests.
bool roleMatchesQuery(const PersonaRole& role, const QString& query);
// The listed roles of the account type, in list order, that match the
// trimmed, lower-cased query (all of them when it is empty).
QList<PersonaRole> rolesForType(AccountType type, const QString& query);
// "What you'll get as a Founder", "... as an Investor"; "What you'll get"
// alone for "Something else".
QString previewHeading(const QString& label);
// Trimmed; "https://" in front unless it starts with "http://" or
// "https://" (case-sensitive).
QString normalizeWebsite(const QString& text);
// The page column's width for a window width: below 720 pixels the window
// less 16 on each side; from 720, 80 % of it (60 % from 1,440) within
// 720..1,320.
int columnWidth(int windowWidth);
// The role grid's columns for a grid width and the number of listed roles.
int gridColumns(int width, int roleCount);
// The self-description text after dictation: the text and the transcript,
// both trimmed, joined by one blank; the text unchanged when the transcript
// is blank.
QString appendTranscript(const QString& text, const QString& transcript);

inline const QString saveFailed = QStringLiteral("We couldn't save your pick. Try again.");
} // namespace persona_pick

struct PersonaPickState {
    std::optional<persona_pick::AccountType> accountType;
    std::optional<PersonaRole> selectedRole;
    // The pick's save on its way.
    LoadOnly submission;
    bool saving() const { return submission.isLoading(); }
    QString query;
    std::optional<QString> error;
    QString businessName;
    QString website;
    QString introduction;
    bool multiPlace = false;
    QStringList branches; // one per branch field, in display order
};

// The persona pick page's state and its Continue: the vertical onboarding
// state, the profile update and the introduction step, then the walker.
class PersonaPickViewModel : public StateViewModel<PersonaPickState> {
    Q_OBJECT
public:
    explicit PersonaPickViewModel(OnboardingDiscoveryServices services, QObject* parent = nullptr);

    const OnboardingDiscoveryServices& services() const { return _services; }

    // The roles the grid lists for the current account type and query;
    // empty without an account type.
    QList<PersonaRole> visibleRoles() const;
    // Business details (name, website, self-description, branches) or the
    // personal website field: exactly one applies once a role is picked.
    bool businessDetailsApply() const;
    bool selfWebsiteApplies() const;

    void tapAccountType(persona_pick::AccountType type);
    void tapRole(const PersonaRole& role);
    void setQuery(const QString& query);
    void setBusinessName(const QString& name);
    void setWebsite(const QString& website);
    void setIntroduction(const QString& introduction);
    void setMultiPlace(bool on);
    void addBranch();
    void setBranch(int index, const QString& text);

    // The profile answer's "data" object (else the answer) gives an
    // "introduction"; it fills the introduction only while that is blank.
    void prefillIntroduction(const Json& profileReply);
    // Reads the profile for the prefill unless a rehearsal transport is
    // installed; failures are ignored.
    QCoro::Task<> loadIntroduction();

    // The bodies Continue sends.
    Json profileBody() const;
    Json introductionData() const;

    // Continue: false when nothing was started (no role, or saving) or the
    // commit failed (the error line is set then). On success the view model
    // stays saving and the page has gone to the walker.
    QCoro::Task<bool> continuePick(NavigationContext navigation);

private:
    QCoro::Task<> commitAndAdvance(PersonaRole role, NavigationContext navigation);

    OnboardingDiscoveryServices _services;
};
