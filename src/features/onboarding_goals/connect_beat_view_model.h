#pragma once

#include "base/loadable.h"
#include "data/onboarding/walker_client.h"
#include "features/onboarding_goals/connect_beat_services.h"
#include "features/onboarding_goals/connection_beat_view_model.h"
#include "features/onboarding_goals/connection_snapshot.h"

#include <QCoro/QCoroTask>

#include <QPointer>

#include <optional>

// The company-page choice of a connected LinkedIn account.
struct CompanyPageChoice {
    // The read of the account's company pages (it never fails: a failed
    // read asks for no choice).
    LoadOnly load;
    bool needed = false;
    QList<LinkedInCompanyOption> options;
    std::optional<QString> chosen;
    bool confirmed = false;
    // The choice's save; its failure's text is `error`.
    LoadOnly save;
    std::optional<QString> error; // the choice's save

    // Still to be made: needed, not confirmed and not loading.
    bool blocking() const { return needed && !confirmed && !load.isLoading(); }
    bool shown() const { return needed || load.isLoading() || confirmed; }
    bool saving() const { return save.isLoading(); }
};

struct ConnectBeatState {
    // The persona's accounts and the connection lists.
    LoadOnly load;
    // Why the last answer was not saved (cleared by the next read).
    std::optional<QString> commitError;
    // The commit (or skip) on its way.
    LoadOnly submission;
    bool submitting() const { return submission.isLoading(); }
    bool goingBack = false;
    QList<PersonaConnectionEntry> entries;
    // The entry connected in the last 3.2 seconds.
    std::optional<QString> justConnected;
    bool scrapeFired = false;
    CompanyPageChoice companyPage;

    // The read's failure, else the answer's.
    std::optional<QString> shownError() const
    {
        if (load.hasFailed())
            return load.error();
        return commitError;
    }
};

namespace connect_beat {
inline const QString route = QStringLiteral("/onboarding/connect");
inline const QString connectFailed = QStringLiteral("Couldn't connect. Try again.");
inline const QString continueFailed = QStringLiteral("Couldn't save your connections. Try again.");
inline const QString skipFailed = QStringLiteral("Couldn't skip. Try again.");
inline const QString companySaveFailed = QStringLiteral("Couldn't save that choice. Please try again.");
constexpr std::chrono::milliseconds justConnectedFor { 3200 };
bool isCompanyPageNetwork(const QString& provider);
} // namespace connect_beat

// The connect beat without widgets: the persona's recommended accounts and
// their connect in place, the company-page choice, the continue rule, and
// the commit (or skip) back to the walker.
class ConnectBeatViewModel : public ConnectionBeatViewModel<ConnectBeatState> {
    Q_OBJECT
public:
    explicit ConnectBeatViewModel(ConnectBeatServices services = {}, QObject* parent = nullptr);
    ~ConnectBeatViewModel() override;

    bool isConnected(const QString& key) const;
    bool anyConnecting() const { return _snapshot->connecting().has_value(); }
    bool isConnecting(const QString& key) const { return _snapshot->connecting() == key; }
    bool canContinue() const;
    QString continueHint() const;
    // The position of the entry the company-page picker follows; -1: none.
    int companyPickerAfter() const;

    void bootstrap();
    void connectAccount(const QString& key);
    void chooseCompany(const QString& slug);
    void confirmCompany();
    void continueOn();
    void skip();
    void goBack();

private:
    QCoro::Task<> load();
    QCoro::Task<> handleConnect(QString key);
    QCoro::Task<> fetchCompanies();
    QCoro::Task<> saveCompany(QString slug);
    QCoro::Task<> commit(QStringList keys, bool skipped);
    QCoro::Task<> back();
    void markJustConnected(const QString& key);
    void fireScrape();

    int _clearTimer = 0;
};
