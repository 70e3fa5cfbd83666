#include "ui/proposal_cards/subject_create_prerequisite.h"

#include "ui/approvals/proposal_fields.h"
#include "ui/approvals/proposal_payload.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_select.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/proposal_cards/prerequisite_parts.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace subject_create_prerequisite {

const QStringList& kinds()
{
    static const QStringList all = { QStringLiteral("PERSON"), QStringLiteral("ORGANIZATION"),
        QStringLiteral("PHENOMENON"), QStringLiteral("EVENT"), QStringLiteral("REGION"),
        QStringLiteral("TOPIC"), QStringLiteral("MEDIA_OUTLET"), QStringLiteral("SELF"),
        QStringLiteral("COHORT"), QStringLiteral("WORKFLOW"), QStringLiteral("OTHER") };
    return all;
}

QString categoryLabel(const QString& category)
{
    static const QStringList labels = { QStringLiteral("Person"), QStringLiteral("Organisation"),
        QStringLiteral("Phenomenon"), QStringLiteral("Event"), QStringLiteral("Region"),
        QStringLiteral("Topic"), QStringLiteral("Media outlet"), QStringLiteral("You / your org"),
        QStringLiteral("Cohort"), QStringLiteral("Workflow"), QStringLiteral("Other") };
    const qsizetype index = kinds().indexOf(category.toUpper());
    if (index >= 0)
        return labels[index];
    if (category.isEmpty())
        return {};
    QStringList pieces = category.toLower().split(u'_');
    for (QString& piece : pieces) {
        if (!piece.isEmpty())
            piece[0] = piece[0].toUpper();
    }
    return pieces.join(u' ');
}

QString categoryOf(const Json& payload)
{
    const QString category = proposal_payload::text(payload, "category").value_or(QString()).toUpper();
    return kinds().contains(category) ? category : QStringLiteral("OTHER");
}

} // namespace subject_create_prerequisite

namespace {

QString hintValueText(const Json& value)
{
    if (value.is_null())
        return QStringLiteral("—");
    if (value.is_string())
        return json::toQString(value.get<std::string>());
    return json::toQString(value.dump());
}

} // namespace

SubjectCreatePrerequisiteCard::SubjectCreatePrerequisiteCard(Json payload, QWidget* parent)
    : QWidget(parent)
    , _name(proposal_payload::text(payload, "proposedName").value_or(QString()))
    , _category(subject_create_prerequisite::categoryOf(payload))
    , _reason(proposal_payload::text(payload, "reason").value_or(QString()).trimmed())
{
    setObjectName(QStringLiteral("subjectCreatePrerequisiteCard"));
    if (const Json* hints = json::find(payload, "hintFields"); hints && hints->is_object())
        _hintFields = *hints;
    _box = new QVBoxLayout(this);
    _box->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

Json SubjectCreatePrerequisiteCard::composeEditedPayload() const
{
    Json edited = Json::object();
    edited["category"] = json::toStd(_category);
    edited["proposedName"] = json::toStd(_name.trimmed());
    if (_hintFields)
        edited["hintFields"] = *_hintFields;
    return edited;
}

void SubjectCreatePrerequisiteCard::setCategory(const QString& category)
{
    if (!subject_create_prerequisite::kinds().contains(category))
        return;
    _category = category;
    rebuild();
}

void SubjectCreatePrerequisiteCard::setNameText(const QString& name)
{
    _name = name;
    rebuild();
}

void SubjectCreatePrerequisiteCard::rebuild()
{
    using namespace prerequisite_parts;
    const auto [surface, body, column] = replaceFace(_content, this);
    column->addWidget(headerRow(subject_create_prerequisite::categoryLabel(_category),
        QStringLiteral("I'd like to add this to your Subjects"), body));

    addSection(column, QStringLiteral("Name"), body);
    column->addWidget(proposal_fields::textField(&_name, QStringLiteral("Subject name"), 1, body));

    addSection(column, QStringLiteral("Kind"), body);
    QList<ElegantSelectOption> options;
    for (const QString& kind : subject_create_prerequisite::kinds())
        options.append({ kind, subject_create_prerequisite::categoryLabel(kind) });
    auto* picker = new ElegantSelect(options, body);
    picker->setObjectName(QStringLiteral("categoryPicker"));
    picker->setCurrentValue(_category);
    connect(picker, &ElegantSelect::valueChosen, this, [this](const QVariant& value) {
        if (value.isValid())
            setCategory(value.toString());
    });
    column->addWidget(picker);

    if (!_reason.isEmpty()) {
        addSection(column, QStringLiteral("Why"), body);
        column->addWidget(secondaryText(_reason, body));
    }
    if (_hintFields && !_hintFields->empty()) {
        addSection(column, QStringLiteral("What I picked up"), body);
        for (auto it = _hintFields->begin(); it != _hintFields->end(); ++it) {
            auto* row = new QWidget(body);
            row->setObjectName(QStringLiteral("hintRow"));
            auto* layout = new QHBoxLayout(row);
            Zoom::setMargins(row, layout, 0, 0, 0, 4);
            layout->setSpacing(0);
            auto* key = new KitLabel(
                json::toQString(it.key()), KitText::small.withWeight(500), ink(&AppTheme::txtTertiary), row);
            Zoom::setFixedWidth(key, 120);
            layout->addWidget(key, 0, Qt::AlignTop);
            auto* value
                = new KitLabel(hintValueText(it.value()), KitText::small, ink(&AppTheme::txtSecondary), row);
            layout->addWidget(value, 1);
            column->addWidget(row);
        }
    }
    surface->setChild(body);
    _box->addWidget(surface);
}
