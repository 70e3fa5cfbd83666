#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/core/subject.h"
#include "data/planning/connection_stream_settings.h"
#include "features/operating_places/operating_places_services.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

// The streams of the places page sorted in one pass: per place, the whole
// business (no place), and those whose places are all gone.
struct PlaceStreamSections {
    QHash<QString, QList<LocationScopedStream>> byPlace; // in stream order
    QList<LocationScopedStream> wholeBusiness;
    QList<LocationScopedStream> needsALook;

    static PlaceStreamSections sort(
        const QList<Subject>& subjects, const QList<LocationScopedStream>& streams);
};

struct PlaceGroup {
    QString category; // as the subjects carry it
    QString caption; // "CONSTITUENCIES", "BRANCHES"...
    QString addLabel; // "Add another constituency"...
    bool canonical = false; // constituencies: picked from the catalogue, renamed in place
    QList<Subject> subjects;
};

struct OperatesSubjectsState {
    // The first load (the list and the streams together); a failure is only
    // logged and the page shows what it has.
    LoadOnly load;
    QList<LocationScopedStream> streams;
    QList<PlaceGroup> groups; // sorted by name, grouped by category
    PlaceStreamSections sections;

    bool loading() const { return !load.isSettled(); }
};

// "What you run": the places the leader runs (from ScopeContextViewModel)
// with the connected accounts that count each one.
class OperatesSubjectsViewModel : public StateViewModel<OperatesSubjectsState> {
    Q_OBJECT
public:
    struct Effects {
        // The constituency picker; the added subject, or nothing.
        std::function<QCoro::Task<std::optional<Subject>>()> pickConstituency;
        QPointer<QWidget> page; // what pushes open over
    };

    OperatesSubjectsViewModel(OperatingPlacesServices services, Effects effects, QObject* parent = nullptr);

    static bool isCanonicalCategory(const QString& category); // "REGION", upper-cased
    // "zoho": the schema tag without a trailing "_event"; else the provider.
    static QString productKeyFor(const LocationScopedStream& stream);
    static QString wholeBusinessNote(const LocationScopedStream& stream);
    static QString accountsHereLabel(int count); // "1 account here", "3 accounts here"
    // "Paused right now.", "I can't reach this account right now." or empty.
    static QString reachabilityLine(const LocationScopedStream& stream);

    bool hasSubjects() const;
    // The first load: the list reload and the streams together.
    void load();
    // The top bar's Reload: the list reload (not awaited) and a stream refresh.
    void reload();
    void openAdd(const QString& category = QString());
    void openEdit(const Subject& subject);
    void removeSubject(const Subject& subject);
    void renameSubject(const Subject& subject, const QString& text);
    void openConnectionSettings(const LocationScopedStream& stream);

    // Reads the streams again; only the newest refresh is applied.
    QCoro::Task<> refreshStreams();

private:
    void rebuildGroups();
    void setStreams(QList<LocationScopedStream> streams);
    QCoro::Task<> doLoad();
    QCoro::Task<> doOpenAdd(QString category);
    QCoro::Task<> doOpenEdit(Subject subject);
    QCoro::Task<> doRemove(Subject subject);
    QCoro::Task<> doRename(Subject subject, QString name);
    QCoro::Task<> doOpenConnectionSettings(LocationScopedStream stream);

    OperatingPlacesServices _services;
    Effects _effects;
    LoadOnly _streamsRefresh; // the stream refreshes: a newer one drops an older one's answer
};
