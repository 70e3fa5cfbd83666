#pragma once

#include "base/json.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace subject_create_prerequisite {

// The kinds a subject can be, in the picker's order.
const QStringList& kinds();
// The kind's label ("Organisation", "You / your org"); other values in
// pieces capitalised; empty for an empty value.
QString categoryLabel(const QString& category);
// The payload's category in upper case when it is one of the kinds, else OTHER.
QString categoryOf(const Json& payload);

} // namespace subject_create_prerequisite

// A subject a plan needs that the workspace does not have yet: its name and
// kind (both editable), why, and what the assistant picked up about it.
class SubjectCreatePrerequisiteCard : public QWidget {
    Q_OBJECT
public:
    SubjectCreatePrerequisiteCard(Json payload, QWidget* parent = nullptr);

    // {category, proposedName (trimmed, also empty), hintFields when a map}.
    Json composeEditedPayload() const;
    QString category() const { return _category; }
    void setCategory(const QString& category);
    QString nameText() const { return _name; }
    void setNameText(const QString& name);

private:
    void rebuild();

    QString _name;
    QString _category;
    QString _reason;
    std::optional<Json> _hintFields;
    QVBoxLayout* _box;
    QWidget* _content = nullptr;
};
