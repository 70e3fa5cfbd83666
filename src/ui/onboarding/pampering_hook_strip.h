#pragma once

#include "base/json.h"

#include <QList>
#include <QString>
#include <QWidget>

// A flattering fact research found about the leader.
struct PamperingHook {
    QString text;
    double confidence = 0; // a value above 1 is a percentage and divided by 100
    QString source;

    // A present `confidence` must be a number, `text` and `source` texts.
    static PamperingHook fromJson(const Json& object);
    // The hooks of a raw list; elements that are no object are skipped.
    static QList<PamperingHook> listFromJson(const Json& list);
};

// The confident hooks above the research card, as a short stack of pills.
class PamperingHookStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxShown = 3;
    static constexpr double researchMinConfidence = 0.6;

    PamperingHookStrip(QList<PamperingHook> hooks, double minConfidence, QWidget* parent = nullptr);

    // The first three hooks, in server order, whose confidence is at least
    // `minConfidence` (NaN never passes); not sorted.
    static QList<PamperingHook> filterAndCap(const QList<PamperingHook>& hooks, double minConfidence);

    const QList<PamperingHook>& shown() const { return _shown; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QList<PamperingHook> _shown;
    bool _animated = false;
};
