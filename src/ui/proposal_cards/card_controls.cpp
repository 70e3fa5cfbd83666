#include "ui/proposal_cards/card_controls.h"

#include "base/json_object_builder.h"
#include "data/chat/message.h"
#include "ui/approvals/proposal_payload.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/elegant_select.h"
#include "ui/kit/elegant_switch.h"
#include "ui/kit/kit_label.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace card_controls {

namespace {

// The choices as segments when they fit the card's width, else as a
// drop-down (a narrow chat never cuts a choice off).
class ChoiceRow : public QWidget {
public:
    ChoiceRow(const QList<Choice>& choices, const QString& current,
        std::function<void(const QString& value)> onChosen, const QString& objectName)
    {
        QList<ElegantSegmentedOption> segments;
        QList<ElegantSelectOption> options;
        for (const Choice& choice : choices) {
            segments.append({ choice.value, choice.label });
            options.append({ choice.value, choice.label });
        }
        _segments = new ElegantSegmentedControl(segments, this);
        _select = new ElegantSelect(options, this);
        if (!objectName.isEmpty()) {
            _segments->setObjectName(objectName);
            _select->setObjectName(objectName + QStringLiteral("Select"));
        }
        _segments->setSelectedValue(current);
        _select->setCurrentValue(current);
        _select->setPlaceholder(QStringLiteral("Select"));
        // The card rebuilds on a choice and releases this row later.
        QObject::connect(_segments, &ElegantSegmentedControl::valueChosen, this,
            [onChosen](const QVariant& value) { onChosen(value.toString()); });
        QObject::connect(_select, &ElegantSelect::valueChosen, this, [onChosen](const QVariant& value) {
            if (value.isValid())
                onChosen(value.toString());
        });
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        place(width());
    }

    QSize sizeHint() const override { return _segments->sizeHint(); }
    QSize minimumSizeHint() const override { return { 0, sizeHint().height() }; }

protected:
    void resizeEvent(QResizeEvent*) override { place(width()); }

private:
    void place(int available)
    {
        const QSize wanted = _segments->sizeHint();
        const bool fits = available <= 0 || wanted.width() <= available;
        _segments->setVisible(fits);
        _select->setVisible(!fits);
        _segments->setGeometry(0, 0, wanted.width(), wanted.height());
        const int selectWidth = std::min(available, 260);
        _select->setGeometry(0, (wanted.height() - _select->sizeHint().height()) / 2,
            std::max(selectWidth, 0), _select->sizeHint().height());
        setMinimumHeight(std::max(wanted.height(), _select->sizeHint().height()));
    }

    ElegantSegmentedControl* _segments;
    ElegantSelect* _select;
};

} // namespace

QWidget* segmented(const QList<Choice>& choices, const QString& current,
    std::function<void(const QString& value)> onChosen, const QString& objectName)
{
    return new ChoiceRow(choices, current, std::move(onChosen), objectName);
}

QWidget* countPicker(const QList<qint64>& counts, qint64 current,
    const std::function<QString(qint64 count)>& shortLabel,
    const std::function<QString(qint64 count)>& longLabel, std::function<void(qint64 count)> onChosen)
{
    if (counts.size() <= 4) {
        QList<Choice> choices;
        for (qint64 count : counts)
            choices.append({ QString::number(count), shortLabel(count) });
        return segmented(
            choices, QString::number(current),
            [onChosen = std::move(onChosen)](const QString& value) { onChosen(value.toLongLong()); },
            QStringLiteral("lengthPicker"));
    }
    QList<ElegantSelectOption> options;
    for (qint64 count : counts)
        options.append({ count, longLabel(count) });
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    auto* select = new ElegantSelect(options, holder);
    select->setObjectName(QStringLiteral("lengthSelect"));
    select->setPlaceholder(QStringLiteral("Select"));
    select->setMenuWidth(240);
    Zoom::setFixedWidth(select, 240);
    select->setCurrentValue(current);
    QObject::connect(
        select, &ElegantSelect::valueChosen, select, [onChosen = std::move(onChosen)](const QVariant& value) {
            if (value.isValid())
                onChosen(value.toLongLong());
        });
    row->addWidget(select);
    row->addStretch(1);
    return holder;
}

QString descriptionOf(const QList<Choice>& choices, const QString& value)
{
    for (const Choice& choice : choices) {
        if (choice.value == value)
            return choice.description;
    }
    return {};
}

QString labelOf(const QList<Choice>& choices, const QString& value)
{
    for (const Choice& choice : choices) {
        if (choice.value == value)
            return choice.label;
    }
    return value;
}

QWidget* switchRow(const QString& label, bool value, bool enabled, std::function<void(bool value)> onToggled,
    const QString& objectName)
{
    auto* toggle = new ElegantSwitch(value, label);
    if (!objectName.isEmpty())
        toggle->setObjectName(objectName);
    toggle->setEnabled(enabled);
    QObject::connect(
        toggle, &ElegantSwitch::toggled, toggle, [onToggled](bool requested) { onToggled(requested); });
    return toggle;
}

QWidget* plainText(const QString& text, bool primary)
{
    return new KitLabel(text, KitText::body.withLineHeight(1.5),
        ink(primary ? &AppTheme::txtPrimary : &AppTheme::txtSecondary), nullptr);
}

QWidget* apology(const QString& text, QWidget* parent)
{
    auto* label = new KitLabel(text, KitText::body.withSize(15), ink(&AppTheme::txtSecondary), parent);
    label->setObjectName(QStringLiteral("proposalApology"));
    return label;
}

std::optional<Json> firstEntry(const Message& message)
{
    const QList<Json> entries = proposal_payload::entries(message);
    if (entries.isEmpty())
        return std::nullopt;
    return entries.first();
}

Message mergeEntries(const Message& message, const QList<Json>& edits)
{
    const Json* payload = json::find(message.metadataOrEmpty(), "payload");
    if (edits.isEmpty() || !payload || !(payload->is_array() || payload->is_object()))
        return message;
    const auto merged = [](const Json& entry, const Json& edit) {
        if (!entry.is_object() || !edit.is_object())
            return entry;
        const Json* mine = json::find(entry, "proposalId");
        const Json* saved = json::find(edit, "proposalId");
        const bool sameProposal = (!mine || mine->is_null() || mine->empty())
            ? (!saved || saved->is_null() || (saved->is_string() && saved->get<std::string>().empty()))
            : (saved && *saved == *mine);
        if (!sameProposal)
            return entry;
        return json::overlaid(entry, edit);
    };
    Json next;
    if (payload->is_object()) {
        next = merged(*payload, edits.first());
    } else {
        next = Json::array();
        for (std::size_t i = 0; i < payload->size(); ++i) {
            const Json& entry = (*payload)[i];
            next.push_back(qsizetype(i) < edits.size() ? merged(entry, edits[qsizetype(i)]) : entry);
        }
    }
    Json metadata = message.metadataOrEmpty();
    metadata["payload"] = std::move(next);
    MessageChanges changes;
    changes.metadata = std::move(metadata);
    return message.copyWith(std::move(changes));
}

} // namespace card_controls

PartChooserRow::PartChooserRow(
    int number, const QString& title, const QString& trailing, bool selected, QWidget* parent)
    : KitWidget(parent)
    , _selected(selected)
{
    setObjectName(QStringLiteral("partChooserRow"));
    auto* row = new QHBoxLayout(this);
    Zoom::setMargins(this, row, 0, 4, 0, 4);
    row->setSpacing(0);
    const int weight = selected ? 600 : 400;
    auto* numberLabel = new KitLabel(QString::number(number) + u'.', KitText::body.withWeight(weight),
        selected ? fixedInk(AppTheme::accent) : ink(&AppTheme::txtTertiary), this);
    Zoom::setFixedWidth(numberLabel, 28);
    row->addWidget(numberLabel, 0, Qt::AlignTop);
    row->addWidget(new KitLabel(title, KitText::body.withWeight(weight),
                       ink(selected ? &AppTheme::txtPrimary : &AppTheme::txtSecondary), this),
        1);
    if (!trailing.isEmpty()) {
        Zoom::addSpacing(this, row, 8);
        row->addWidget(
            new KitLabel(trailing, KitText::small, ink(&AppTheme::txtTertiary), this), 0, Qt::AlignTop);
    }
    setClickable(true);
}
