#include "features/onboarding_discovery/persona_pick.h"

#include "data/onboarding/vertical_onboarding_provider.h"
#include "navigation/route_extra.h"

#include <QVariantMap>

#include <algorithm>
#include <exception>

namespace persona_pick {

QString wireValue(AccountType type)
{
    return type == AccountType::business ? QStringLiteral("business") : QStringLiteral("self");
}

bool roleMatchesQuery(const PersonaRole& role, const QString& query)
{
    if (role.label.toLower().contains(query))
        return true;
    QString profession = role.professionType.toLower();
    profession.replace(QLatin1Char('_'), QLatin1Char(' '));
    if (profession.contains(query))
        return true;
    return std::any_of(role.keywords.cbegin(), role.keywords.cend(),
        [&](const QString& keyword) { return keyword.toLower().contains(query); });
}

QList<PersonaRole> rolesForType(AccountType type, const QString& query)
{
    const QString q = query.trimmed().toLower();
    QList<PersonaRole> roles;
    for (const PersonaRole& role : persona_catalog::rolesFor(wireValue(type))) {
        if (q.isEmpty() || roleMatchesQuery(role, q))
            roles.append(role);
    }
    return roles;
}

QString previewHeading(const QString& label)
{
    if (label == QStringLiteral("Something else"))
        return QStringLiteral("What you'll get");
    const QChar first = label.isEmpty() ? QChar() : label.at(0).toLower();
    const bool vowel = QStringLiteral("aeiou").contains(first) && !first.isNull();
    return QStringLiteral("What you'll get as ") + (vowel ? QStringLiteral("an") : QStringLiteral("a"))
        + QLatin1Char(' ') + label;
}

QString normalizeWebsite(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QStringLiteral("http://")) || trimmed.startsWith(QStringLiteral("https://")))
        return trimmed;
    return QStringLiteral("https://") + trimmed;
}

int columnWidth(int windowWidth)
{
    if (windowWidth < 720)
        return qMax(windowWidth - 32, 0);
    const double share = windowWidth >= 1440 ? 0.6 : 0.8;
    return std::clamp(int(windowWidth * share), 720, 1320);
}

int gridColumns(int width, int roleCount)
{
    if (width >= 900)
        return std::clamp(roleCount, 1, 5);
    return width >= 620 ? 3 : 2;
}

QString appendTranscript(const QString& text, const QString& transcript)
{
    const QString heard = transcript.trimmed();
    if (heard.isEmpty())
        return text;
    const QString existing = text.trimmed();
    return existing.isEmpty() ? heard : existing + QLatin1Char(' ') + heard;
}

} // namespace persona_pick

using persona_pick::AccountType;

PersonaPickViewModel::PersonaPickViewModel(OnboardingDiscoveryServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{ }

QList<PersonaRole> PersonaPickViewModel::visibleRoles() const
{
    if (!_state.accountType)
        return {};
    return persona_pick::rolesForType(*_state.accountType, _state.query);
}

bool PersonaPickViewModel::businessDetailsApply() const
{
    if (!_state.accountType)
        return false;
    if (*_state.accountType == AccountType::business)
        return true;
    return _state.selectedRole && _state.selectedRole->asksBusinessDetails;
}

bool PersonaPickViewModel::selfWebsiteApplies() const
{
    return _state.accountType == AccountType::self
        && !(_state.selectedRole && _state.selectedRole->asksBusinessDetails);
}

void PersonaPickViewModel::tapAccountType(AccountType type)
{
    if (_state.accountType != type) {
        _state.selectedRole.reset();
        _state.businessName.clear();
        _state.website.clear();
        _state.multiPlace = false;
        _state.branches.clear();
        // The new section's search field starts empty, so its list is not
        // filtered by text the field no longer shows.
        _state.query.clear();
    }
    _state.accountType = type;
    _state.error.reset();
    Q_EMIT changed();
}

void PersonaPickViewModel::tapRole(const PersonaRole& role)
{
    _state.selectedRole = role;
    _state.error.reset();
    Q_EMIT changed();
}

void PersonaPickViewModel::setQuery(const QString& query)
{
    update(&PersonaPickState::query, query);
}

void PersonaPickViewModel::setBusinessName(const QString& name)
{
    update(&PersonaPickState::businessName, name);
}

void PersonaPickViewModel::setWebsite(const QString& website)
{
    update(&PersonaPickState::website, website);
}

void PersonaPickViewModel::setIntroduction(const QString& introduction)
{
    update(&PersonaPickState::introduction, introduction);
}

void PersonaPickViewModel::setMultiPlace(bool on)
{
    _state.multiPlace = on;
    if (on && _state.branches.isEmpty())
        _state.branches.append(QString());
    Q_EMIT changed();
}

void PersonaPickViewModel::addBranch()
{
    _state.branches.append(QString());
    Q_EMIT changed();
}

void PersonaPickViewModel::setBranch(int index, const QString& text)
{
    if (index < 0 || index >= _state.branches.size() || _state.branches.at(index) == text)
        return;
    _state.branches[index] = text;
    Q_EMIT changed();
}

void PersonaPickViewModel::prefillIntroduction(const Json& profileReply)
{
    const Json* source = &profileReply;
    if (profileReply.is_object()) {
        const auto data = profileReply.find("data");
        if (data != profileReply.end() && data->is_object())
            source = &*data;
    }
    if (!source->is_object())
        return;
    const auto value = source->find("introduction");
    if (value == source->end() || !value->is_string())
        return;
    const QString text = json::toQString(value->get<std::string>()).trimmed();
    if (text.isEmpty() || !_state.introduction.trimmed().isEmpty())
        return;
    update(&PersonaPickState::introduction, text);
}

QCoro::Task<> PersonaPickViewModel::loadIntroduction()
{
    if (_services.isRehearsing())
        co_return;
    QPointer<PersonaPickViewModel> guard(this);
    Json reply;
    try {
        auto call = _services.readProfile();
        reply = co_await std::move(call);
    } catch (const std::exception&) {
        co_return;
    }
    if (!guard || reply.is_null())
        co_return;
    prefillIntroduction(reply);
}

namespace {
QStringList gatheredLocations(const QStringList& branches)
{
    QStringList locations;
    for (const QString& branch : branches) {
        const QString trimmed = branch.trimmed();
        if (!trimmed.isEmpty())
            locations.append(trimmed);
    }
    return locations;
}
} // namespace

Json PersonaPickViewModel::profileBody() const
{
    Json body = Json::object();
    if (_state.selectedRole)
        body["professionType"] = json::toStd(_state.selectedRole->professionType);
    if (_state.accountType)
        body["accountType"] = json::toStd(persona_pick::wireValue(*_state.accountType));
    const QString name = _state.businessName.trimmed();
    if (!name.isEmpty())
        body["businessName"] = json::toStd(name);
    if (!_state.website.trimmed().isEmpty())
        body["businessWebsite"] = json::toStd(persona_pick::normalizeWebsite(_state.website));
    return body;
}

Json PersonaPickViewModel::introductionData() const
{
    Json data = Json::object();
    if (_state.selectedRole) {
        data["roleId"] = json::toStd(_state.selectedRole->id);
        data["professionType"] = json::toStd(_state.selectedRole->professionType);
    }
    if (_state.accountType)
        data["accountType"] = json::toStd(persona_pick::wireValue(*_state.accountType));
    const QString name = _state.businessName.trimmed();
    if (!name.isEmpty())
        data["businessName"] = json::toStd(name);
    if (!_state.website.trimmed().isEmpty())
        data["businessWebsite"] = json::toStd(persona_pick::normalizeWebsite(_state.website));
    if (_state.accountType == AccountType::business)
        data["multiPlace"] = _state.multiPlace;
    if (_state.multiPlace) {
        Json locations = Json::array();
        for (const QString& location : gatheredLocations(_state.branches))
            locations.push_back(json::toStd(location));
        data["locations"] = std::move(locations);
    }
    const QString introduction = _state.introduction.trimmed();
    if (!introduction.isEmpty())
        data["introduction"] = json::toStd(introduction);
    data["onboardingPlatforms"] = Json::array({ "twitter", "linkedin" });
    return data;
}

QCoro::Task<bool> PersonaPickViewModel::continuePick(NavigationContext navigation)
{
    if (!_state.selectedRole || _state.saving())
        co_return false;
    _state.submission.begin();
    _state.error.reset();
    Q_EMIT changed();
    QPointer<PersonaPickViewModel> guard(this);
    const PersonaRole role = *_state.selectedRole;
    bool failed = false;
    try {
        auto call = commitAndAdvance(role, navigation);
        co_await std::move(call);
    } catch (const std::exception&) {
        failed = true;
    }
    if (!guard || !failed)
        co_return !failed;
    if (navigation.isMounted()) {
        _state.error = persona_pick::saveFailed;
        _state.submission.set({});
        Q_EMIT changed();
    }
    co_return false;
}

QCoro::Task<> PersonaPickViewModel::commitAndAdvance(PersonaRole role, NavigationContext navigation)
{
    VerticalOnboardingProvider& vertical = _services.vertical();
    vertical.reset();
    vertical.selectVertical(QStringLiteral("default"));
    vertical.select(QStringLiteral("role"), role.id);
    if (_state.accountType)
        vertical.select(QStringLiteral("accountType"), persona_pick::wireValue(*_state.accountType));
    vertical.complete();

    const Json profile = profileBody();
    const Json data = introductionData();
    const OnboardingDiscoveryServices services = _services;
    if (!services.isRehearsing()) {
        try {
            auto call = services.writeProfile(profile);
            co_await std::move(call);
        } catch (const std::exception&) {
            // The profile update is best effort; the introduction still runs.
        }
    }
    const OnboardingWalkerApi api = services.makeWalkerApi();
    auto call = api.markIntroComplete(data);
    co_await std::move(call);
    if (!navigation.isMounted())
        co_return;
    QVariantMap extra;
    extra.insert(QStringLiteral("pickedRoleId"), role.id);
    navigation.navigate(QStringLiteral("/onboarding/walker"), RouteExtra::of(extra));
}
