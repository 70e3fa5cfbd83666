#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "features/supporters/supporters_services.h"

#include <optional>

struct CardState {
    bool generating = false;
    // The leader's card as the check (or a generation, which overtakes a
    // check under way) gave it, none when there is none; fails when the
    // check (or, on the bot tab, the generation) fails.
    Loadable<std::optional<supporters::TarvenixCard>> card;
};

// The leader's card for the associates page's Bot tab and for "/my-vesk-card":
// the check, the generation and the regeneration behind its confirmation.
// A failed check is an error ("could not check"), never "no card": offering
// Generate then would invalidate a link that may still be out there.
class CardController : public StateViewModel<CardState> {
    Q_OBJECT
public:
    // How a generation's outcome is told.
    struct Wording {
        QString checkFailed; // the error of a failed check
        // True: a failed or empty generation becomes the error card
        // ("Failed to generate card", or with ": " and the error's text);
        // false: an error toast, the card held before stays (an empty answer
        // clears it) and a success toast.
        bool generationErrorsInView = false;
        QString generatedToast; // empty: none
    };
    static Wording botTab();
    static Wording cardPage();

    CardController(Wording wording, SupportersServices services, QObject* parent = nullptr);

    // The card held, none before one is known or when there is none.
    const std::optional<supporters::TarvenixCard>& card() const;
    bool hasCard() const { return card().has_value(); }
    // The failure shown in place of the card, if any.
    std::optional<QString> error() const;

    void load();
    // Generates at once (no card yet); ignored while one runs.
    void generate();
    // Asks "Regenerate your Vesk Card" first; ignored while a generation runs.
    void regenerate();
    // Puts the support link on the clipboard with `toast`; nothing without a card.
    void copyLink(const QString& toast);

    static FeaturePresenter::Confirm regenerateQuestion();

private:
    QCoro::Task<> doLoad();
    QCoro::Task<> doGenerate();
    QCoro::Task<> doRegenerate();
    // Holds `card` as a generation's answer; a failure the card page still
    // shows stays.
    void holdGenerated(std::optional<supporters::TarvenixCard> card);

    Wording _wording;
    SupportersServices _services;
};
