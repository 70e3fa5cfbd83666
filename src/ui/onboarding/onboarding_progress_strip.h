#pragma once

#include "data/onboarding/walker_client.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class KitLabel;
class QVariantAnimation;

namespace progress_strip {
// "Hi, <name>. Let's get you set up quickly." for a name with text after
// trimming, else "Let's get you set up quickly.".
QString greeting(const QString& userName);
// "And btw, <note>" for a note with text after trimming, else empty.
QString noteLine(const std::optional<QString>& note);
// "Step <completed + 1, held in 1..total> of <total>".
QString stepText(qint64 completed, qint64 total);
// completed / total held in 0..1 (0 for a total of 0).
qreal fraction(qint64 completed, qint64 total);
} // namespace progress_strip

// How far the walk has come: the greeting, "Setup progress" with "Step n of
// m" and a bar filled with the brand gradient. Given a progress it shows
// that; given none it reads the walker state once (through the given walker
// client, which every strip without a progress takes) and
// shows its progress (as it stood on the page's own beat, when given one).
// Takes no space until it has a total above 0.
class OnboardingProgressStrip : public QWidget {
    Q_OBJECT
public:
    struct Options {
        Options() { }
        std::optional<OnboardingWalkerApi> api; // used only without a progress
        std::optional<WalkerProgress> progress;
        std::optional<QString> note;
        // The beat of the page the strip sits on: a read state counts that
        // page's step when the walk has gone past it.
        std::optional<QString> beatId;
        QString userName; // the signed-in user's name, may be empty
    };

    explicit OnboardingProgressStrip(Options options = Options(), QWidget* parent = nullptr);

    void setProgress(const std::optional<WalkerProgress>& progress);
    void setNote(const std::optional<QString>& note);

    bool ready() const { return _options.progress.has_value() || _fetched; }
    qint64 resolvedCompleted() const;
    qint64 resolvedTotal() const;
    bool shown() const { return ready() && resolvedTotal() != 0; }
    // How many state reads this strip started (at most one).
    int reads() const { return _reads; }
    // The bar's target fill, 0..1.
    qreal targetFraction() const;

    KitLabel* greetingLabel() const { return _greeting; }
    KitLabel* noteLabel() const { return _note; }
    KitLabel* stepLabel() const { return _step; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> fetchProgress(OnboardingWalkerApi api);
    void render();

    Options _options;
    qint64 _fetchedCompleted = 0;
    qint64 _fetchedTotal = 0;
    bool _fetched = false;
    int _reads = 0;
    KitLabel* _greeting;
    KitLabel* _note;
    KitLabel* _caption;
    KitLabel* _step;
    QWidget* _bar;
    QVariantAnimation* _fill;
};
