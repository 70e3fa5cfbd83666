#pragma once

#include "ui/onboarding/plan_cadence_option.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class ElegantToneChip;
class KitLabel;

// The cadence chip of a plan row: a neutral chip with the label of the
// option of the row's minutes (or "720m" when none matches) that opens an
// anchored menu of the options, the current one marked; without options the
// plain words "as it happens", which do nothing when tapped.
class PlanCadenceChip : public QWidget {
    Q_OBJECT
public:
    explicit PlanCadenceChip(QWidget* parent = nullptr);

    void setCadence(const QList<PlanCadenceOption>& options, std::optional<qint64> minutes);
    QString text() const;
    bool isTappable() const { return !_options.isEmpty(); }
    // The anchored menu (menu width 200); a choice is reported by chosen().
    void openMenu();

Q_SIGNALS:
    void chosen(qint64 minutes);

private:
    QList<PlanCadenceOption> _options;
    std::optional<qint64> _minutes;
    ElegantToneChip* _chip = nullptr;
    KitLabel* _asItHappens = nullptr;
};
