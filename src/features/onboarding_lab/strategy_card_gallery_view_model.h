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

class StrategyCardGalleryViewModel : public StateViewModel<StrategyCardGalleryState> {
    Q_OBJECT
public:
    using StateViewModel::StateViewModel;

    const StrategyCardExample& current() const { return strategyCardExamples().at(_state.selected); }
    // The notes panel shows only notes that are not blank.
    bool showsNotes() const { return !current().notes.trimmed().isEmpty(); }
    void select(int position);
};
