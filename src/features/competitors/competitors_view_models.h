#pragma once

#include "base/json.h"
#include "base/loadable.h"
#include "base/view_model.h"
#include "data/insights/competitor_service.h"
#include "features/competitors/competitors_services.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct CompetitorsPageState {
    Loadable<QList<CompetitorPerson>> persons; // server order
    QString searchText;
};

// "/profile/competitors": one card per person, filtered by the search,
// added through the dialog, removed with all of its channels.
class CompetitorsPageViewModel : public StateViewModel<CompetitorsPageState> {
    Q_OBJECT
public:
    explicit CompetitorsPageViewModel(CompetitorsServices services, QObject* parent = nullptr);

    // Indexes into persons of the cards the search keeps, in list order.
    // The loaded persons; none before a load gave them.
    const QList<CompetitorPerson>& persons() const;
    QList<int> displayedIndexes() const;
    static bool personMatches(const CompetitorPerson& person, const QString& query);
    bool controlsShown() const { return _state.persons.isSettled() && !persons().isEmpty(); }

    void setSearchText(const QString& text) { update(&CompetitorsPageState::searchText, text); }
    // Shows the spinner and replaces the list (empty on a failed request).
    void load();
    void add();
    void remove(const QString& competitorUserId);
    void openDetail(const QString& competitorUserId);

    static QString removeQuestion(const CompetitorPerson& person);

private:
    QCoro::Task<> doLoad(bool quiet);
    QCoro::Task<> doAdd();
    QCoro::Task<> doRemove(CompetitorPerson person);

    CompetitorsServices _services;
};

struct AddCompetitorState {
    QString label;
    QStringList handles; // one per platform spec, in spec order: the fields' texts
    // The request on its way.
    LoadOnly submission;
    bool submitting() const { return submission.isLoading(); }
};

// The competitors page's add dialog: one optional label and a handle per
// platform; a pasted address is cleaned at once, typed text when the field is
// left or submitted; each filled platform is added by its own request, all at
// once, with its cleaned handle.
class AddCompetitorViewModel : public StateViewModel<AddCompetitorState> {
    Q_OBJECT
public:
    explicit AddCompetitorViewModel(CompetitorsServices services, QObject* parent = nullptr);

    // Stores the cleaned text of the platform's field and gives it back (the
    // field takes it when it differs from what it holds).
    QString setHandle(int specIndex, const QString& text);
    // The field's text after an edit: cleaned when the edit put several
    // characters in at once (a paste), else kept as typed. The field takes
    // what comes back when it differs.
    QString editHandle(int specIndex, const QString& text);
    // The field was left: its text cleaned, stored and given back.
    QString commitHandle(int specIndex);
    void setLabel(const QString& text) { update(&AddCompetitorState::label, text); }
    bool hasAnyHandle() const;
    bool canSubmit() const { return hasAnyHandle() && !_state.submitting(); }
    void submit();

Q_SIGNALS:
    // At least one channel was added: the dialog closes with true.
    void added();

private:
    QCoro::Task<> doSubmit();
    CompetitorsServices _services;
};

struct CompetitorDetailState {
    Loadable<CompetitorDetail> detail;
    QString selectedPlatform = QStringLiteral("ALL");
};

// "/profile/competitors/:competitorUserId": who the competitor is, its
// accounts, and its recent activity filtered by platform.
class CompetitorDetailViewModel : public StateViewModel<CompetitorDetailState> {
    Q_OBJECT
public:
    CompetitorDetailViewModel(
        QString competitorUserId, CompetitorsServices services, QObject* parent = nullptr);

    const QString& competitorUserId() const { return _id; }
    QString title() const; // the name once loaded, else "Competitor"
    // "ALL" and the activity's upper-cased platforms in order of first appearance.
    QStringList availablePlatforms() const;
    QList<CompetitorActivityItem> filteredActivity() const;
    // The assistant's view of the shown competitor; none before a load.
    std::optional<Json> snapshotContent() const;

    void load();
    void selectPlatform(const QString& option) { update(&CompetitorDetailState::selectedPlatform, option); }
    // Opens an activity item's source outside the app; anything but an
    // http(s) or mailto address is ignored. False when nothing opened.
    bool openActivity(const CompetitorActivityItem& item) const;
    bool openAccount(const CompetitorAccount& account) const;
    QDateTime now() const { return _services.currentTime(); }

private:
    QCoro::Task<> doLoad();
    QString _id;
    CompetitorsServices _services;
};

struct CompetitorsSectionState {
    QList<Competitor> rows; // one per tracked account
    // The rows' read: the skeleton shows until the first one ends; a later
    // read runs behind the rows, and a failed one keeps them.
    LoadOnly load;

    bool loading() const { return !load.isSettled(); }
};

// The Personalize hub's "WHO ARE YOUR COMPETITORS?" block: one row per
// account, removed one at a time, added one at a time.
class CompetitorsSectionViewModel : public StateViewModel<CompetitorsSectionState> {
    Q_OBJECT
public:
    explicit CompetitorsSectionViewModel(CompetitorsServices services, QObject* parent = nullptr);

    // Re-reads the rows without showing the skeleton; a failed read keeps them.
    void reload();
    void remove(const Competitor& row);
    // The section dialog's add: the trimmed handle (nothing is sent for an
    // empty one), the trimmed label or none. On success the rows are read
    // again (a failed re-read keeps them) and true is given; on failure the
    // error toast shows and false is given.
    QCoro::Task<bool> addAccount(QString platform, QString handle, QString label);

    static bool showsName(const Competitor& row) { return row.name != row.handle; }

private:
    QCoro::Task<> doReload();
    QCoro::Task<> doRemove(Competitor row);
    CompetitorsServices _services;
};
