#include "features/onboarding_lab/onboarding_lab_view_model.h"

#include "data/onboarding_lab/lab_seeds.h"
#include "data/onboarding_lab/simulated_session.h"

#include <algorithm>

namespace {
PersonaRole labFirstPersona()
{
    return persona_catalog::roles().first();
}
} // namespace

OnboardingLabViewModel::OnboardingLabViewModel(OnboardingLabServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{
    _state.persona = labFirstPersona();
    _services.endRehearsal();
}

QString OnboardingLabViewModel::phaseLabel() const
{
    const auto phases = onboarding_lab::walkerPhasesOf(_state.newFlow);
    if (_state.phasePosition <= 0 || _state.phasePosition >= int(phases.size()))
        return QStringLiteral("From the beginning");
    return QString::fromLatin1(phases[std::size_t(_state.phasePosition)].title);
}

QList<OnboardingLabChoice> OnboardingLabViewModel::personaChoices() const
{
    QList<OnboardingLabChoice> choices;
    const QList<PersonaRole>& roles = persona_catalog::roles();
    for (int i = 0; i < roles.size(); ++i) {
        const PersonaRole& role = roles[i];
        OnboardingLabChoice choice;
        choice.position = i;
        choice.label = role.label
            + (onboarding_lab::hasDetailedFixture(role.professionType) ? QString::fromLatin1(detailedSuffix)
                                                                       : QString());
        choice.icon = role.icon;
        choice.selected = role.id == _state.persona.id;
        choices << choice;
    }
    return choices;
}

QList<OnboardingLabChoice> OnboardingLabViewModel::phaseChoices() const
{
    QList<OnboardingLabChoice> choices;
    const auto phases = onboarding_lab::walkerPhasesOf(_state.newFlow);
    for (int i = 0; i < int(phases.size()); ++i) {
        OnboardingLabChoice choice;
        choice.position = i;
        choice.label = QString::fromLatin1(phases[std::size_t(i)].title);
        choice.selected = i == _state.phasePosition;
        choices << choice;
    }
    return choices;
}

void OnboardingLabViewModel::choosePersona(int position)
{
    const QList<PersonaRole>& roles = persona_catalog::roles();
    if (position < 0 || position >= roles.size() || roles[position].id == _state.persona.id)
        return;
    _state.persona = roles[position];
    Q_EMIT changed();
}

void OnboardingLabViewModel::choosePhase(int position)
{
    const int count = int(onboarding_lab::walkerPhasesOf(_state.newFlow).size());
    update(&OnboardingLabState::phasePosition, std::clamp(position, 0, count - 1));
}

void OnboardingLabViewModel::setNewFlow(bool on)
{
    if (_state.newFlow == on && _state.phasePosition == 0)
        return;
    _state.newFlow = on;
    _state.phasePosition = 0;
    Q_EMIT changed();
}

void OnboardingLabViewModel::start()
{
    _services.startRehearsal(std::nullopt, _state.newFlow, std::nullopt);
    update(&OnboardingLabState::launched, true);
    _services.navigate(QStringLiteral("/onboarding/welcome"));
}

void OnboardingLabViewModel::jump()
{
    const auto phases = onboarding_lab::walkerPhasesOf(_state.newFlow);
    const QString module = QString::fromLatin1(phases[std::size_t(_state.phasePosition)].moduleId);
    // The session places the module among the phases this persona walks.
    _services.startRehearsal(_state.persona.professionType, _state.newFlow, module);
    update(&OnboardingLabState::launched, true);
    _services.navigate(QStringLiteral("/onboarding/walker"));
}

void OnboardingLabViewModel::closed()
{
    if (!_state.launched)
        _services.endRehearsal();
}
