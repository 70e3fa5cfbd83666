#pragma once

#include "base/json.h"
#include "data/account/session_context.h"
#include "data/planning/decision.h"
#include "data/planning/skill_repository.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <any>
#include <functional>
#include <optional>

class DioClient;
class QWidget;

// The profile pages' seam. A default-constructed value uses the
// application's client; tests replace single members.
struct ProfileServices {
    DioClient* client = nullptr; // null: the shared client
    // The skills catalogue; unset: SkillRepository over the client.
    std::function<QCoro::Task<QList<SkillCatalogItem>>()> listSkills;
    // GET "/user/profile" through the cache ("profile", 7,200 s); unset:
    // UserService over the client. Failures reach the caller.
    std::function<QCoro::Task<Json>()> fetchProfile;
    // GET "/user/prompts" through the cache ("user_prompts", 7,200 s).
    std::function<QCoro::Task<Json>()> fetchPrompts;
    // PUT "/user/prompts" with one member; throws when refused.
    std::function<QCoro::Task<>(QString key, QString text)> putPrompt;
    // The first page of the leader's rules (page 1, at most 5).
    std::function<QCoro::Task<QList<Decision>>()> listDecisions;
    // The session context (whose workspace, which memberships); unset:
    // none (the user acts for themself).
    std::function<QCoro::Task<std::optional<SessionContext>>()> sessionContext;
    // Whether a section needing a permission shows; unset: always.
    std::function<bool(const QString& permission)> sectionGate;
    // The leader's name the member acts for (the banner); none: no banner.
    std::function<std::optional<QString>()> actingFor;
    // Removes a cache entry; unset: DataCache.
    std::function<void(const QString& key)> clearCache;
    // Opens the instructions editor over the page; its result. Unset: the
    // router pushes an InstructionsPage.
    std::function<QCoro::Task<std::optional<QString>>(QString title, QString text)> editInstructions;
    // Opens "About You" with the text the opener holds, until it closes.
    // Unset: the router pushes "/profile/research-context".
    std::function<QCoro::Task<>(QString researchContext)> editResearchContext;
    // Pushes an in-app location and gives its page's result; unset: the
    // application's router.
    std::function<QCoro::Task<std::any>(QString location)> push;
    // Replaces the location with one that takes a map as its extra; unset:
    // the application's router.
    std::function<void(QString location, Json extra)> goWithExtra;
    // Asks whether to save before leaving; unset: the kit's dialog.
    std::function<QCoro::Task<std::optional<UnsavedChangesChoice>>(QString message)> askUnsaved;
    // Closes the application ("Exit" on a lone hub); unset:
    // QCoreApplication::quit.
    std::function<void()> quitApplication;
    FeaturePresenter presenter;

    DioClient* http() const;
    QCoro::Task<QList<SkillCatalogItem>> skills() const;
    QCoro::Task<Json> profile() const;
    QCoro::Task<Json> prompts() const;
    QCoro::Task<> savePrompt(QString key, QString text) const;
    QCoro::Task<QList<Decision>> decisions(int limit = 5) const;
    void clear(const QString& key) const;
    QCoro::Task<std::any> open(QString location) const;
};

// Where the hub gets the competitors section from (another feature owns
// it; the application installs the builder). Unset: an empty slot.
struct ProfileCompetitorsSlot {
    QWidget* widget = nullptr;
    std::function<void()> reload;
};
void setProfileCompetitorsBuilder(std::function<ProfileCompetitorsSlot()> builder);
ProfileCompetitorsSlot buildProfileCompetitors();
