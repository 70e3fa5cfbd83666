#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/chat_payloads/screen_snapshot.h"
#include "data/reports/mentions_report.h"
#include "features/reports/reports_services.h"

#include <QCoro/QCoroTask>

struct MentionsLoadState {
    // The last reply's data; a failure (its description) keeps it.
    Loadable<Json> data;
};

// The current mentions window: every reload passes through the skeleton.
class MentionsCurrentViewModel : public StateViewModel<MentionsLoadState> {
    Q_OBJECT
public:
    explicit MentionsCurrentViewModel(ReportsServices services = {}, QObject* parent = nullptr);
    const ReportsServices& services() const { return _services; }

    // The load's state is state().data; a failure reads "I couldn't load
    // your mentions.".
    void fetch();
    // The stored reply (an empty one before it came) as shown.
    MentionsReportViewModel viewModel() const;

private:
    QCoro::Task<> doFetch();
    ReportsServices _services;
};

// One stored dossier: a notice while it is collected, else its mentions;
// its PDF when the reply names a file.
class DossierReportViewModel : public StateViewModel<MentionsLoadState> {
    Q_OBJECT
public:
    DossierReportViewModel(QString reportId, ReportsServices services = {}, QObject* parent = nullptr);
    const ReportsServices& services() const { return _services; }

    // "Mentions of " and the subject, else "Mentions Dossier" (from the last
    // reply, also while reloading or after a failed reload).
    QString title() const;
    bool canDownloadPdf() const;
    enum class Body { loading, error, pending, report };
    Body body() const;
    QString errorText() const; // the failure, or "No data"
    QString pendingText() const; // "Dossier " and the status
    MentionsReportViewModel viewModel() const;

    void fetch();
    void downloadPdf();

private:
    QCoro::Task<> doFetch();
    QString status() const;

    QString _reportId;
    ReportsServices _services;
};

struct DossierRequestState {
    QString subject;
    QString recipient;
    QString aliases;
    QString twitter;
    QString linkedin;
    QString regions = QStringLiteral("IN, US");
    QString languages = QStringLiteral("en");
    QString period = QStringLiteral("7d");
    // The request on its way.
    LoadOnly submission;
    std::optional<QString> subjectError;
    std::optional<QString> recipientError;

    bool submitting() const { return submission.isLoading(); }
};

// The administrators' form of a one-off dossier on any subject. The role
// check is the client's only: the server must enforce it on the request.
class DossierRequestViewModel : public StateViewModel<DossierRequestState> {
    Q_OBJECT
public:
    static QList<std::pair<QString, QString>> periods(); // label, value
    static QStringList splitCsv(const QString& text);

    explicit DossierRequestViewModel(ReportsServices services = {}, QObject* parent = nullptr);
    const ReportsServices& services() const { return _services; }

    bool isAdmin() const;
    QString explanation() const;

    void setSubject(const QString& v) { update(&DossierRequestState::subject, v); }
    void setRecipient(const QString& v) { update(&DossierRequestState::recipient, v); }
    void setAliases(const QString& v) { update(&DossierRequestState::aliases, v); }
    void setTwitter(const QString& v) { update(&DossierRequestState::twitter, v); }
    void setLinkedin(const QString& v) { update(&DossierRequestState::linkedin, v); }
    void setRegions(const QString& v) { update(&DossierRequestState::regions, v); }
    void setLanguages(const QString& v) { update(&DossierRequestState::languages, v); }
    void setPeriod(const QString& v) { update(&DossierRequestState::period, v); }

    // Checks the subject and the recipient; true when both pass.
    bool validate();
    void submit();
    std::optional<ScreenSnapshot> screenSnapshot() const;

private:
    QCoro::Task<> doSubmit();
    ReportsServices _services;
};
