#pragma once

#include "data/planning/sequence.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class KitTextController;
class PageSearchField;
class QVBoxLayout;

namespace person_picker {
// The indexes of the people whose shown contact, lower-cased, holds `text`
// trimmed and lower-cased; everyone when it is blank.
QList<int> matching(const QList<SequenceEnrollment>& people, const QString& text);
} // namespace person_picker

// The body of the "View someone…" sheet: a search field over the people on a
// plan and, below it, the rows that match it (at most 360 px high, with thin
// dividers between them), or "Nobody matches your search.". A row emits
// picked() with its enrollment's id. The sheet owns its text controller.
class PersonPickerSheet : public QWidget {
    Q_OBJECT
public:
    explicit PersonPickerSheet(QList<SequenceEnrollment> people, QWidget* parent = nullptr);

    KitTextController* search() const { return _search; }
    // The contacts shown now, in order (none when nothing matches).
    QStringList shownRows() const;
    bool showsNoMatch() const;

    // Opens the sheet over `context`; the id of the person tapped, or none
    // when it was closed otherwise.
    static QCoro::Task<std::optional<QString>> pick(
        QPointer<QWidget> context, QList<SequenceEnrollment> people);

Q_SIGNALS:
    void picked(const QString& enrollmentId);

private:
    void rebuild();

    QList<SequenceEnrollment> _people;
    KitTextController* _search;
    PageSearchField* _field;
    QWidget* _list;
    QVBoxLayout* _rows;
    QStringList _shown;
};
