#pragma once

#include "data/core/subject.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The words of the subjects page for one watched subject. Pure.
namespace subject_wording {

enum class Tone { neutral, info, success };

// "Person", "Organisation", ... "Business area", "Other".
QString categoryLabel(SubjectSpecCategory category);
QString categoryLabel(const Subject& subject); // of its parsed category
Tone categoryTone(const Subject& subject);
// "Also known as A, B", the joined names cut to 77 characters and "…" past
// 80; empty without aliases.
QString aliasLine(const Subject& subject);
// A canonical id or metadata to show.
bool canExpand(const Subject& subject);
// "Matched" and the canonical id, then each metadata entry with a value
// that is neither null nor blank text, in order.
QList<QPair<QString, QString>> detailRows(const Subject& subject);
// By name compared in lower case.
QList<Subject> sorted(QList<Subject> subjects);
QString summary(qsizetype count); // "1 subject", "3 subjects"

} // namespace subject_wording
