#pragma once

#include "base/json.h"
#include "data/chat/chat_resume_event.h"
#include "data/chat/message.h"
#include "data/chat_payloads/resume_event_builders.h"
#include "ui/approvals/payload_kind_registry.h"
#include "ui/kit/kit_widget.h"

#include <QList>
#include <QString>

#include <any>
#include <exception>
#include <functional>
#include <optional>

class KitLabel;

// The small pieces the media and document cards share: one-tap choices from
// a table, switches, the parts chooser and the restore of saved edits.
namespace card_controls {

// One option of a choice: its wire value, its label and what it means.
struct Choice {
    QString value;
    QString label;
    QString description = {};
};

// A left-aligned segmented control; a value not among the choices selects
// none. A card that rebuilds on `onChosen` releases the old control later
// (deleteLater), never inside the click.
QWidget* segmented(const QList<Choice>& choices, const QString& current,
    std::function<void(const QString& value)> onChosen, const QString& objectName = {});
// The length picker of a card ("lengthPicker"): one-tap choices labelled by
// `shortLabel` for up to four counts, else a drop-down 240 wide
// ("lengthSelect") labelled by `longLabel`. The same rule as segmented().
QWidget* countPicker(const QList<qint64>& counts, qint64 current,
    const std::function<QString(qint64 count)>& shortLabel,
    const std::function<QString(qint64 count)>& longLabel, std::function<void(qint64 count)> onChosen);
// The description of `value`, empty for a value not in the table.
QString descriptionOf(const QList<Choice>& choices, const QString& value);
// The label of `value`, or the value itself.
QString labelOf(const QList<Choice>& choices, const QString& value);
// A switch with its label (the same rule as segmented()).
QWidget* switchRow(const QString& label, bool value, bool enabled, std::function<void(bool value)> onToggled,
    const QString& objectName = {});
// A text in the secondary (or primary) colour, line height 1.5.
QWidget* plainText(const QString& text, bool primary = false);
// The one sentence shown when a payload could not be read.
QWidget* apology(const QString& text, QWidget* parent);

// The payload's first entry (a list's first map, or the payload map).
std::optional<Json> firstEntry(const Message& message);
// The first entry read as a `Payload`; none when there is no entry or it
// does not read as one.
template<typename Payload> std::optional<Payload> parseFirst(const Message& message)
{
    const std::optional<Json> entry = firstEntry(message);
    if (!entry)
        return std::nullopt;
    try {
        return Payload::fromJson(*entry);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The saved edits laid over the payload entries for kinds whose edited
// payload is the entry itself (an image, a video, a document, a deck edit):
// each edit object's keys replace the keys of the entry at its position,
// when both name the same proposal (or neither names one). A single-map
// payload is entry 0.
Message mergeEntries(const Message& message, const QList<Json>& edits);

// The confirm event of a card whose controller slot holds a `State` (its
// edited records through `State::edited()`): the plan as it came when the
// card never made its state.
template<class State>
ResumeEventPtr confirmWithEdits(const Message& message, HitlPayloadController& controller)
{
    const auto* state = std::any_cast<State>(&controller.slot);
    if (!state)
        return std::make_shared<ConfirmProposalEventV1>(resume_events::confirm(message));
    return std::make_shared<ConfirmProposalEventV1>(resume_events::confirmEdited(message, state->edited()));
}

} // namespace card_controls

// One row of a parts chooser: "2." and the part's title, a quiet trailing
// text; the selected row in semibold with its number in the accent colour.
class PartChooserRow : public KitWidget {
    Q_OBJECT
public:
    PartChooserRow(
        int number, const QString& title, const QString& trailing, bool selected, QWidget* parent = nullptr);
    bool isSelected() const { return _selected; }

Q_SIGNALS:
    void activated();

protected:
    void clicked() override { Q_EMIT activated(); }

private:
    bool _selected;
};
