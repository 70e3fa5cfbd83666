#pragma once

#include "base/json.h"
#include "ui/proposal_cards/prerequisite_parts.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class ConnectTile;
class QVBoxLayout;

namespace source_adapter_prerequisite {

// One source the assistant found.
struct Candidate {
    QString id;
    QString label;
    std::optional<double> confidence;
};

// The payload's candidates with an id and a label, highest confidence first
// (none counts as 0; equal ones keep their payload order).
QList<Candidate> rankedCandidates(const Json& payload);
// "CSV upload", "ERP query", "Subject metadata", "Source" for an empty kind,
// else the kind's pieces capitalised.
QString adapterKindLabel(const QString& adapterKind);
bool isConnectionKind(const QString& adapterKind);
// The channel label; else nothing for a connection; else the kind's label.
QString displayLabel(const QString& adapterKind, const QString& channelLabel);
// Why a connection is needed, from the source intent and the label.
QString whySentence(const QString& sourceIntent, const QString& label);

} // namespace source_adapter_prerequisite

// What a plan needs as its data source: the candidate to pick (or the only
// one to confirm), or, with no candidate, the account to connect in place.
class SourceAdapterPrerequisiteCard : public QWidget {
    Q_OBJECT
public:
    SourceAdapterPrerequisiteCard(Json payload, QWidget* parent = nullptr);

    // adapterKind, sourceIntent and selectedCandidateId, each when not empty.
    Json composeEditedPayload() const;
    std::optional<QString> selectedCandidateId() const { return _selected; }
    void select(const QString& candidateId);
    const QList<source_adapter_prerequisite::Candidate>& candidates() const { return _candidates; }
    bool isConnecting() const { return _connect.connecting; }
    bool isConnected() const { return _connect.connected; }
    ConnectTile* connectTile() const { return _tile; }
    QCoro::Task<> handleConnectTap();

private:
    void rebuild();

    QString _adapterKind;
    QString _sourceIntent;
    QString _channelLabel;
    QList<source_adapter_prerequisite::Candidate> _candidates;
    std::optional<QString> _selected;
    prerequisite_parts::ConnectProgress _connect;
    QVBoxLayout* _box;
    QWidget* _content = nullptr;
    ConnectTile* _tile = nullptr;
};
