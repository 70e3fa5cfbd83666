#pragma once

#include "base/loadable.h"
#include "data/onboarding/walker_client.h"
#include "features/onboarding_discovery/auto_skip_prompt.h"
#include "features/onboarding_discovery/discovery_lines.h"
#include "features/onboarding_discovery/research_chapters.h"
#include "features/onboarding_discovery/research_piece_store.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <optional>

// The research beat page without widgets: it owns the piece store, the
// discovery lines, the auto-skip prompt and the two chapters; it loads the
// persona's pieces and the walker state, holds the identity check in front
// when the server guesses who the leader is, and on Continue commits every
// piece the walker has not settled, one after another, then the chapters,
// before it returns to the walker.
class ResearchPageModel : public QObject {
    Q_OBJECT
public:
    enum class View { loading, error, identity, content };

    struct Calls {
        // Goes to a route with the navigation's extra data (null for none).
        std::function<void(const QString& route, const Json& extra)> go;
        // Runs `fn` after the current frame; unset: at once.
        std::function<void(std::function<void()> fn)> afterFrame;
        // The persona role picked on this device, if any.
        std::function<std::optional<QString>()> pickedRoleId;
        // The server's profession type (the profile's), read only when the
        // device's pick does not name a known role; none when unset.
        std::function<QCoro::Task<std::optional<QString>>()> serverProfessionType;
        // Shows the auto-skip prompt; "Tell me" runs `tellMe`.
        std::function<void(const QString& message, std::function<void()> tellMe)> showPrompt;
    };
    struct Timing {
        ResearchPieceStore::Timing pieces;
        DiscoveryLineQueue::Timing lines;
        std::chrono::milliseconds autoSkipBatch { 900 };
    };

    ResearchPageModel(
        OnboardingWalkerApi api, Calls calls, OnboardingTimers& timers, QObject* parent = nullptr);
    ResearchPageModel(OnboardingWalkerApi api, Calls calls, OnboardingTimers& timers, Timing timing,
        QObject* parent = nullptr);
    ~ResearchPageModel() override;

    const OnboardingWalkerApi& api() const { return _api; }
    ResearchPieceStore& store() { return *_store; }
    const ResearchPieceStore& store() const { return *_store; }
    DiscoveryLineQueue& lines() { return *_lines; }
    ResearchChapters& chapters() { return *_chapters; }
    const ResearchChapters& chapters() const { return *_chapters; }

    View view() const;
    // The pieces' and the walker's read: settled once the page has what it
    // shows (a read that leaves for the walker never settles).
    const LoadState& load() const { return _load; }
    bool loading() const { return !_load.isSettled(); }
    std::optional<QString> loadError() const;
    const std::optional<IdentityHint>& identityHint() const { return _identityHint; }
    bool identityPending() const { return _identityPending; }
    const std::optional<WalkerProgress>& progress() const { return _progress; }
    const QString& professionType() const { return _professionType; }
    bool saving() const { return _submission.isLoading(); }
    std::optional<int> savedCount() const { return _savedCount; }
    bool canGoBack() const { return _canGoBack; }
    // The failure of the last Continue, shown beside the button.
    const std::optional<QString>& continueError() const { return _continueError; }

    // The shared box under the pieces.
    const QString& freeText() const { return _freeText; }
    void setFreeText(const QString& text);

    QCoro::Task<> bootstrap();
    // The identity card's confirmation: generation starts.
    void proceedAfterIdentity();
    QCoro::Task<> onContinue();
    QCoro::Task<> goBack();
    // Opens the interview for one piece, back here when answered.
    void answerPiece(const QString& pieceId);
    void goToInterview(const QString& substepId = QStringLiteral("personal_background"),
        const std::optional<QString>& returnTo = std::nullopt);

    // The pieces the walker has not settled, in order.
    QList<ResearchSubstepEntry> committablePieces() const;
    // The leader has given nothing yet: no shared text, no settled piece,
    // and no ready piece with text.
    bool needsOperatorContext() const;
    // A committable piece is still being read up on.
    bool waitingForPieces() const;
    bool continueEnabled() const;
    // The short line beside Continue: why it is off (pieces still loading,
    // nothing given yet, where the leader operates not settled), or why the
    // last Continue stopped on a chapter; none while saving or when nothing
    // holds it up.
    std::optional<QString> continueReason() const;
    QString continueLabel() const;
    // The first ready piece's summary that is not blank, trimmed.
    std::optional<QString> summaryLine() const;

    // Arrivals in a row that found no research piece; the second one stops
    // with an error instead of going back to the walker again.
    static int emptyRounds();
    static void resetEmptyRounds();

    static QString noPiecesText()
    {
        return QStringLiteral("We couldn't find anything to research for your profile yet.");
    }
    static QString operatorContextHint()
    {
        return QStringLiteral("I could not find enough about you on my own. Tell me a little here — what "
                              "you do and who it is for — and I will know which accounts to offer you and "
                              "what to go looking for.");
    }
    static QString waitingHint()
    {
        return QStringLiteral("Still reading up on you. Continue opens once every part has loaded.");
    }
    static QString contextReason()
    {
        return QStringLiteral("Continue opens once you tell me a little about yourself above.");
    }
    static QString singlePlaceReason()
    {
        return QStringLiteral("Continue opens once you confirm where you operate.");
    }
    static QString namePlaceReason()
    {
        return QStringLiteral("Continue opens once you name at least one place where you operate.");
    }
    static QString operatesStoppedReason()
    {
        return QStringLiteral("I couldn't save where you operate. Look above, then Continue again.");
    }
    static QString competitorsStoppedReason()
    {
        return QStringLiteral("I couldn't save your competitors. Look above, then Continue again.");
    }
    static QString outcomesStoppedReason()
    {
        return QStringLiteral(
            "Some competitors can't be tracked everywhere (see above). Continue again to go "
            "on anyway.");
    }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<QString> resolveProfessionType();
    void leaveAfterFrame(const QString& route);
    void go(const QString& route, const Json& extra = Json());

    OnboardingWalkerApi _api;
    Calls _calls;
    OnboardingTimers& _timers;
    ResearchPieceStore* _store = nullptr;
    DiscoveryLineQueue* _lines = nullptr;
    AutoSkipPrompt* _autoSkip = nullptr;
    ResearchChapters* _chapters = nullptr;
    LoadOnly _load;
    std::optional<IdentityHint> _identityHint;
    bool _identityPending = false;
    std::optional<WalkerProgress> _progress;
    QString _professionType = QStringLiteral("OTHER");
    // The save on its way.
    LoadOnly _submission;
    std::optional<int> _savedCount;
    bool _canGoBack = true;
    bool _goingBack = false;
    std::optional<QString> _continueError;
    QString _freeText;
};
