#pragma once

#include "data/onboarding/onboarding_transport.h"
#include "features/onboarding/onboarding_services.h"
#include "features/onboarding/substep_registry.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class AreasPickerCard;

// "/onboarding/module-picker": the areas picker, committed as module
// "module-picker", substep "picker" through the shared client, then back to
// the walker. A commit while one runs is ignored; a failed one leaves the
// card as it was and says "Couldn't save your selections. Please try again.".
class ModulePickerPage : public QWidget {
    Q_OBJECT
public:
    explicit ModulePickerPage(OnboardingServices services = {},
        std::shared_ptr<OnboardingTransport> commitTransport = {}, QWidget* parent = nullptr);

    AreasPickerCard* card() const { return _card; }
    bool busy() const { return _busy; }
    void commit(const SubstepResult& result);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> doCommit(Json outputs);

    OnboardingServices _services;
    std::shared_ptr<OnboardingTransport> _transport;
    AreasPickerCard* _card = nullptr;
    bool _busy = false;
};
