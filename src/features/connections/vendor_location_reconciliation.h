#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/connections/vendor_location_service.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class CleanButton;
class ElegantSelect;
class LoadFaces;
class QVBoxLayout;

// What the locations page reaches outside itself; a default-constructed
// value uses the service over the shared client, toasts and the router.
struct VendorLocationServices {
    std::function<QCoro::Task<VendorLocationProposalsResult>(QString connectionId)> fetchProposals;
    std::function<QCoro::Task<VendorLocationConfirmResult>(
        QString connectionId, QList<VendorLocationMappingInput> mappings)>
        confirm;
    // Pushes "/profile/operates-subjects/add" and completes when it closes.
    std::function<QCoro::Task<>()> addBranch;
    std::function<void(const QString& title)> success;
    // Pops the page, or when nothing is under it goes to "/settings/accounts".
    std::function<void()> goBack;

    VendorLocationServices orDefaultsFor(QWidget* page) const;
};

// What one load of the page found: the proposals, or that the connection
// is gone or has no locations.
struct VendorLocationLoad {
    enum class Outcome { found, notFound, unsupported };
    Outcome outcome = Outcome::found;
    std::optional<VendorLocationProposalsResult> result;
};

struct VendorLocationState {
    Loadable<VendorLocationLoad> proposals;
    bool confirming = false;
    std::optional<QString> confirmError;
    QHash<QString, QString> choices; // by vendor location key; absent: unanswered
    QSet<QString> excludedSubjectIds;
};

enum class VendorLocationBody { skeleton, notFound, unsupported, loadError, empty, rows };

// Matching a vendor's locations to the leader's branches.
class VendorLocationViewModel : public StateViewModel<VendorLocationState> {
    Q_OBJECT
public:
    static constexpr const char* wholeBusiness = "__whole_business__";
    static constexpr const char* notABranch = "__not_a_branch__";

    VendorLocationViewModel(QString connectionId, VendorLocationServices services, QObject* parent = nullptr);

    const QString& connectionId() const { return _connectionId; }
    QCoro::Task<> load();
    void reload();
    void choose(const QString& vendorLocationKey, const QString& value);
    std::optional<QString> choiceFor(const QString& vendorLocationKey) const;
    void confirm();
    QCoro::Task<> doConfirm();
    void addBranch();
    QCoro::Task<> doAddBranch();
    void goBack();

    VendorLocationBody body() const;
    // The loaded proposals; none while the first load runs, after a failed
    // one or when the connection has none to give.
    const VendorLocationProposalsResult* result() const;
    QList<OperatorPlace> pickablePlaces() const;
    // The number of answered location keys (rows sharing a key count once).
    int answeredCount() const;
    QString confirmLabel() const;
    bool canConfirm() const;
    // The answers sent: one per answered row, rows sharing a key each sent.
    QList<VendorLocationMappingInput> mappings() const;
    QString headerText() const;
    static std::optional<QString> statusLine(const VendorLocationProposalRow& row);

private:
    void adoptLoaded();

    QString _connectionId;
    VendorLocationServices _services;
};

// "/vendor-locations/:connectionId": which branch each vendor location is.
class VendorLocationReconciliationPage : public QWidget {
    Q_OBJECT
public:
    explicit VendorLocationReconciliationPage(
        QString connectionId, VendorLocationServices services = {}, QWidget* parent = nullptr);

    VendorLocationViewModel* viewModel() const { return _vm; }
    QList<ElegantSelect*> selects() const { return _selects; }
    CleanButton* confirmButton() const { return _confirm; }

private:
    void render();

    VendorLocationViewModel* _vm;
    LoadFaces* _faces;
    QWidget* _body;
    QVBoxLayout* _bodyLayout;
    QList<ElegantSelect*> _selects;
    CleanButton* _confirm = nullptr;
    QString _shown;
};
