#pragma once

#include "features/onboarding_goals/connect_tiles.h"
#include "features/onboarding_goals/subjects_records.h"

#include <QWidget>

#include <functional>

namespace subjects_tiles {
// The subjects page's connectors: six with a logo, five with a glyph.
const QList<ProviderLook>& looks();
// The connector's label, else the table's, else the slug with a capital
// first letter.
QString connectorName(const SubjectConnector& connector);

// What a connector row offers, the first rule that applies.
enum class ConnectorAction { connected, connecting, connect, setUp, onIt };
ConnectorAction connectorAction(
    bool integrated, bool connected, bool connecting, bool hasNativeLaunch, bool fdeRequested);
// Whether the row says "Our team will set this up".
bool showsTeamLine(const SubjectConnector& connector, bool fdeRequested);
// Whether tapping the card's header opens its details (else it ticks).
bool headerExpands(const SubjectProposal& entry);
} // namespace subjects_tiles

// One proposed subject or catalogue option with its tick, and, opened, its
// connectors or its watch note.
class SubjectsBeatProposalCard : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        SubjectProposal entry;
        bool selected = false;
        bool expanded = false;
        // How the card was drawn before this build; its chevron swings from
        // there. None: as `expanded`.
        std::optional<bool> wasExpanded;
        // Whether the card was drawn picked before this build; its fill and
        // border blend from there. None: as `selected`.
        std::optional<bool> wasSelected;
        std::optional<QString> connectingSlug;
        std::function<bool(const QString& slug)> isConnected;
        bool fdeRequested = false;
        std::function<void()> onToggle;
        std::function<void()> onToggleExpanded;
        std::function<void(const QString& slug)> onConnect;
        std::function<void(const QString& slug)> onFde;
        bool shaded = false;
    };
    explicit SubjectsBeatProposalCard(Inputs inputs, QWidget* parent = nullptr);

    // A change of pick blends the decoration over this; an opening fades
    // the details in over the second.
    static constexpr int restyleMs = 150;
    static constexpr int revealMs = 200;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The fill and border of a picked or unpicked card.
    std::pair<QColor, QColor> decoration(bool selected) const;

    bool _selected;
    bool _wasSelected;
    bool _shaded;
    class QVariantAnimation* _restyle = nullptr;
    std::function<void()> _onHeaderTap;
    int _headerHeight = 0;
    QWidget* _header = nullptr;
};
