#pragma once

#include "data/onboarding/walker_side_calls.h"
#include "features/onboarding_goals/connect_tiles.h"

#include <QStringList>
#include <QWidget>

#include <functional>

namespace conditional_tiles {
// The conditional connect page's providers: the connect page's eleven and
// two with a neutral glyph.
const QList<ProviderLook>& looks();
// Every "-" and "_" as a blank, the first letter in upper case.
QString humanize(const QString& type);
// The first two types, humanised.
QStringList neededFor(const QStringList& types);
// A native gap: its display name, else the table's name, else the fallback
// name of its key. An assisted gap: its display name, else the fallback
// name of its category, else of its key.
QString gapName(const ConditionalConnectionGap& gap);

enum class GapAction { connected, covered, connecting, connect };
GapAction gapAction(bool connected, bool covered, bool connecting);
enum class AssistedAction { requested, requesting, request };
AssistedAction assistedAction(bool requested, bool requesting);
QString assistedLine(bool requested);
} // namespace conditional_tiles

// One native gap of the conditional connect page.
class GapTile : public ConnectTileSurface {
    Q_OBJECT
public:
    struct Inputs {
        ConditionalConnectionGap gap;
        bool connected = false;
        bool covered = false;
        bool connecting = false;
        bool busy = false;
        std::function<void()> onConnect;
    };
    explicit GapTile(Inputs inputs, QWidget* parent = nullptr);
};

// One assisted gap: a specialist sets it up with the leader.
class AssistedGapTile : public ConnectTileSurface {
    Q_OBJECT
public:
    struct Inputs {
        ConditionalConnectionGap gap;
        bool requested = false;
        bool requesting = false;
        bool busy = false;
        std::function<void()> onRequest;
    };
    explicit AssistedGapTile(Inputs inputs, QWidget* parent = nullptr);
};
