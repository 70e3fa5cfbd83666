#pragma once

#include "data/core/subject.h"
#include "data/planning/connection_stream_settings.h"
#include "ui/kit/elegant_card.h"

#include <QList>
#include <QString>

#include <functional>

class ElegantIconButton;
class ElegantTextField;
class KitLabel;
class QStackedWidget;
class QVBoxLayout;

// One connected account: its label, account name, reachability and note;
// the whole row opens it.
class PlaceAccountRow : public ElegantCard {
    Q_OBJECT
public:
    PlaceAccountRow(const LocationScopedStream& stream, const QString& note, QWidget* parent = nullptr);
};

// A place the leader runs: its name with "Edit" and "Remove"; a
// constituency is renamed in place.
class PlaceSubjectRow : public ElegantCard {
    Q_OBJECT
public:
    PlaceSubjectRow(const Subject& subject, bool canonical, QWidget* parent = nullptr);

    bool isEditing() const { return _editing; }
    // A rebuilt subject: the field follows its name unless it is being edited.
    void setSubject(const Subject& subject);
    ElegantTextField* field() const { return _field; }

Q_SIGNALS:
    void renameRequested(const QString& text);
    void removeRequested();
    void editRequested();

private:
    void setEditing(bool editing);
    void commit();

    Subject _subject;
    bool _canonical = false;
    bool _editing = false;
    QStackedWidget* _faces;
    KitLabel* _name;
    ElegantTextField* _field;
};

// The accounts that count one place: a header "2 accounts here" that
// folds the rows out, or "No connected accounts point here yet."
class PlaceCoverageStrip : public ElegantCard {
    Q_OBJECT
public:
    PlaceCoverageStrip(const QList<LocationScopedStream>& covering, QWidget* parent = nullptr);
    bool isExpanded() const { return _expanded; }
    void setExpanded(bool expanded);

Q_SIGNALS:
    void streamOpened(const LocationScopedStream& stream);

private:
    QList<LocationScopedStream> _covering;
    bool _expanded = false;
    QWidget* _rows = nullptr;
    KitLabel* _indicator = nullptr;
    QVBoxLayout* _column = nullptr;
};
