#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/onboarding/walker_client.h"
#include "features/onboarding/persona_lookup.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class ElegantTextField;
class KitLabel;
class LoadFaces;
class OnboardingCardFrame;
class QVBoxLayout;

struct ResearchConfirmState {
    // The generated candidates; a failed look-up keeps the words of why.
    Loadable<SubstepGenerateResult> load;
    bool committing = false;
    // Why the last "Continue" did not save (cleared by the next look-up).
    std::optional<QString> commitError;
    QStringList picked; // candidate ids
    // What the card's failure shows: the look-up's, else the save's.
    std::optional<QString> shownError() const
    {
        if (load.hasFailed())
            return load.error();
        return commitError;
    }
};

// The research card's state: the generated candidates (those at 0.6 or
// more start kept), the chips the leader keeps, and the commit of
// {"pickedCandidates": [labels], "freeText"} for its substep.
class ResearchConfirmModel : public StateViewModel<ResearchConfirmState> {
    Q_OBJECT
public:
    static constexpr double keptFrom = 0.6;

    using Generate = std::function<QCoro::Task<SubstepGenerateResult>()>;
    using Commit = std::function<QCoro::Task<>(Json editedOutputs)>;

    ResearchConfirmModel(
        Generate generate, Commit commit, std::function<void()> onDone, QObject* parent = nullptr);

    void fetch();
    void toggle(const QString& candidateId);
    void commit(const QString& freeText);
    // The outputs a commit sends for `freeText`.
    Json editedOutputs(const QString& freeText) const;
    // Whether the summary says research found no signal.
    bool noSignal() const;

private:
    QCoro::Task<> doFetch();
    QCoro::Task<> doCommit(Json outputs);

    Generate _generate;
    Commit _commit;
    std::function<void()> _onDone;
};

// "Here's what we found about you": the research substep's candidates as
// chips, a free-text box with dictation, "Continue"; the confident hooks
// above it.
class ResearchConfirmCard : public QWidget {
    Q_OBJECT
public:
    ResearchConfirmCard(OnboardingWalkerApi api, QString moduleId, QString substepId, QString title,
        std::optional<QString> description, std::optional<PersonaRole> persona, std::function<void()> onDone,
        QWidget* parent = nullptr);

    ResearchConfirmModel* model() const { return _model; }
    ElegantTextField* freeText() const { return _free; }

private:
    void render();

    QString _title;
    std::optional<QString> _description;
    std::optional<PersonaRole> _persona;
    ResearchConfirmModel* _model;
    QWidget* _hooks = nullptr; // the confident hooks over every face, once found
    LoadFaces* _faces;
    OnboardingCardFrame* _failure;
    QVBoxLayout* _bodyColumn;
    QWidget* _body = nullptr;
    bool _rendered = false;
    ElegantTextField* _free; // kept across redraws, with what the leader typed
    // The body's key when it was drawn, and its chips by candidate id.
    QString _bodyKey;
    QHash<QString, QPointer<QWidget>> _chips;
    QString _freeKeep;
};
