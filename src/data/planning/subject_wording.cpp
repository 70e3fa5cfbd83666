#include "data/planning/subject_wording.h"

#include <algorithm>

namespace subject_wording {

QString categoryLabel(SubjectSpecCategory category)
{
    switch (category) {
    case SubjectSpecCategory::PERSON:
        return QStringLiteral("Person");
    case SubjectSpecCategory::ORGANIZATION:
        return QStringLiteral("Organisation");
    case SubjectSpecCategory::PHENOMENON:
        return QStringLiteral("Ongoing situation");
    case SubjectSpecCategory::EVENT:
        return QStringLiteral("Event");
    case SubjectSpecCategory::REGION:
        return QStringLiteral("Place / region");
    case SubjectSpecCategory::TOPIC:
        return QStringLiteral("Topic");
    case SubjectSpecCategory::MEDIA_OUTLET:
        return QStringLiteral("Publication");
    case SubjectSpecCategory::SELF:
        return QStringLiteral("You / your org");
    case SubjectSpecCategory::WORKFLOW:
        return QStringLiteral("Workflow");
    case SubjectSpecCategory::COHORT:
        return QStringLiteral("Cohort");
    case SubjectSpecCategory::AREA:
        return QStringLiteral("Business area");
    default:
        return QStringLiteral("Other");
    }
}

QString categoryLabel(const Subject& subject)
{
    return categoryLabel(subject.parsedCategory());
}

Tone categoryTone(const Subject& subject)
{
    switch (subject.parsedCategory()) {
    case SubjectSpecCategory::PHENOMENON:
    case SubjectSpecCategory::EVENT:
        return Tone::info;
    case SubjectSpecCategory::SELF:
        return Tone::success;
    default:
        return Tone::neutral;
    }
}

QString aliasLine(const Subject& subject)
{
    if (subject.aliases.isEmpty())
        return {};
    QString joined = subject.aliases.join(QStringLiteral(", "));
    if (joined.size() > 80)
        joined = joined.left(77) + QStringLiteral("…");
    return QStringLiteral("Also known as ") + joined;
}

bool canExpand(const Subject& subject)
{
    const bool canonical = subject.canonicalId && !subject.canonicalId->isEmpty();
    const bool metadata = subject.metadata && subject.metadata->is_object() && !subject.metadata->empty();
    return canonical || metadata;
}

QList<QPair<QString, QString>> detailRows(const Subject& subject)
{
    QList<QPair<QString, QString>> out;
    if (subject.canonicalId && !subject.canonicalId->isEmpty())
        out << qMakePair(QStringLiteral("Matched"), *subject.canonicalId);
    if (subject.metadata && subject.metadata->is_object()) {
        for (const auto& [key, value] : subject.metadata->items()) {
            if (value.is_null())
                continue;
            QString text;
            if (value.is_string())
                text = QString::fromStdString(value.get<std::string>());
            else
                text = QString::fromStdString(value.dump());
            if (value.is_string() && text.trimmed().isEmpty())
                continue;
            out << qMakePair(QString::fromStdString(key), text);
        }
    }
    return out;
}

QList<Subject> sorted(QList<Subject> subjects)
{
    std::stable_sort(subjects.begin(), subjects.end(),
        [](const Subject& a, const Subject& b) { return a.name.toLower() < b.name.toLower(); });
    return subjects;
}

QString summary(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 subject") : QString::number(count) + QStringLiteral(" subjects");
}

} // namespace subject_wording
