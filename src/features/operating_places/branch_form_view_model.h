#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/core/subject.h"
#include "data/planning/connection_stream_settings.h"
#include "features/operating_places/operating_places_services.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

enum class StreamPatchState { idle, saving, error };

struct BranchFormState {
    QString name;
    // The save on its way.
    LoadOnly submission;
    bool saving() const { return submission.isLoading(); }
    LoadOnly coverage; // the places and the streams, read together once
    std::optional<QString> nameError;
    std::optional<QString> banner;
    QList<OperatorPlace> places;
    QList<LocationScopedStream> streams;
    QHash<QString, QStringList> baselinePlaces; // stream id -> place ids as last loaded or saved
    QHash<QString, QStringList> workingPlaces; // as the switches say
    QHash<QString, StreamPatchState> patchStates; // absent: idle

    bool coverageLoading() const { return !coverage.isSettled(); }
};

// The place form ("/profile/operates-subjects/add", ".../:id/edit"): the
// place's name and which split accounts count it. Saving writes the place
// first, then the changed streams one at a time.
class BranchFormViewModel : public StateViewModel<BranchFormState> {
    Q_OBJECT
public:
    static const QString draftBranchId; // "__draft_branch__"

    struct Effects {
        // Leaves the page after a successful save (pop with true, else the
        // places page).
        std::function<void()> leaveSaved;
        // Leaves the page without saving (the back answer "Discard").
        std::function<void()> leave;
    };

    // `category`: the wire category of a new place ("ORGANIZATION" when
    // empty); `subject`: the place edited, none when adding.
    BranchFormViewModel(QString category, std::optional<Subject> subject, OperatingPlacesServices services,
        Effects effects, QObject* parent = nullptr);

    bool isAdding() const { return !_subject.has_value(); }
    QString noun() const; // "branch", "constituency"...
    QString capitalisedNoun() const;
    QString title() const; // "Add a branch", "Edit branch"
    QString effectiveBranchId() const;
    int branchCountAfterSave() const;
    bool showsCoverage() const; // streams and at least 2 places after saving
    bool canSave() const { return !_state.saving() && !_state.coverageLoading(); }

    // Streams split by place (baseline lists not empty) and the others.
    QList<LocationScopedStream> splitStreams() const;
    QList<LocationScopedStream> wholeBusinessStreams() const;
    bool isOn(const LocationScopedStream& stream) const;
    bool isLockedToThisPlace(const QString& streamId) const;
    StreamPatchState patchState(const QString& streamId) const;
    // The muted lines under a stream's switch, in order.
    QStringList toggleRowLines(const LocationScopedStream& stream) const;
    QString wholeBusinessLine(const LocationScopedStream& stream) const;

    // "Branch saved. 1 of 3 accounts couldn't be updated. Press Save to retry."
    static QString partialFailureText(
        const QString& capitalisedNoun, bool placeWritten, int failed, int attempted);
    // Order does not matter, repeats do not count.
    static bool sameSet(const QStringList& a, const QStringList& b);

    void loadCoverage();
    void setName(const QString& name);
    void toggleStream(const QString& streamId, bool on);
    void submit();
    // The save itself; true when the place and every stream were saved.
    QCoro::Task<bool> save();
    bool hasUnsavedChanges() const;
    // The back step's answer: leave at once without changes; otherwise ask
    // Save (leave only when the save worked), Discard (leave) or Cancel.
    QCoro::Task<bool> mayLeave();

private:
    QCoro::Task<> doLoadCoverage();
    QCoro::Task<std::optional<QString>> ensureBranchSaved(QString name);
    void reconcileSentinel(const QString& id, const QString& name);
    QCoro::Task<> doSubmit();

    QString _category;
    std::optional<Subject> _subject;
    OperatingPlacesServices _services;
    Effects _effects;
    std::optional<QString> _savedBranchId;
    std::optional<QString> _savedBranchName;
    bool _branchWritten = false;
};
