#pragma once

#include "base/view_model.h"
#include "data/chat_payloads/strategy_draft_payload_v1.h"

#include <QList>
#include <QString>

// One example of the gallery: its chip label, the payload and the notes
// under the card.
struct StrategyCardExample {
    QString label;
    StrategyDraftPayloadV1 payload;
    QString notes;
};

// The two examples (qrc JSON), read once.
const QList<StrategyCardExample>& strategyCardExamples();

struct StrategyCardGalleryState {
    int selected = 0;
};

// Over the two examples unless given others (at least one).
class StrategyCardGalleryViewModel : public StateViewModel<StrategyCardGalleryState> {
    Q_OBJECT
public:
    explicit StrategyCardGalleryViewModel(
        QList<StrategyCardExample> examples = strategyCardExamples(), QObject* parent = nullptr);

    const QList<StrategyCardExample>& examples() const { return _examples; }
    const StrategyCardExample& current() const { return _examples.at(_state.selected); }
    // The notes panel shows only notes that are not blank.
    bool showsNotes() const { return !current().notes.trimmed().isEmpty(); }
    void select(int position);

private:
    QList<StrategyCardExample> _examples;
};
