#pragma once

#include "base/loadable.h"
#include "data/chat_payloads/strategy_draft_payload_v1.h"
#include "data/chat_payloads/strategy_draft_payload_v2.h"
#include "net/http_response.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class ChatService;
class ElegantTextField;
class KitLabel;
class PrimaryButton;
class QuestionCard;
class QVBoxLayout;
class TextActionButton;
struct Message;

// The strategist's card surface: the theme's card colour, corner radius 20,
// a faint border; holds a column.
class StrategistSurface : public QWidget {
    Q_OBJECT
public:
    explicit StrategistSurface(int horizontalPadding, int verticalPadding, QWidget* parent = nullptr);
    QVBoxLayout* column() const { return _column; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* _column;
};

// Saves a committed stream's cadence (PATCH /bios/input-streams/{id}
// {"cadenceMinutes"}): the server's answer; a failure is thrown.
using CadenceSave = std::function<QCoro::Task<HttpResponse>(QString streamId, int cadenceMinutes)>;

// One committed stream of a second-version draft: its label and how often it
// is checked; a pick is saved at once (PATCH /bios/input-streams/{id}), the
// server's applied cadence and its note are shown, and a failed save puts
// the previous cadence back.
class SourceCadenceRow : public QWidget {
    Q_OBJECT
public:
    // A pick goes through `save`; `notify` shows a short message (the snack
    // bar), unset: the kit's toast.
    SourceCadenceRow(CommittedStreamRef stream, CadenceSave save, QWidget* parent = nullptr);

    qint64 cadenceMinutes() const { return _cadenceMinutes; }
    bool isSaving() const { return _submission.isLoading(); }
    QString adjustmentMessage() const { return _adjustment; }
    QString triggerLabel() const;
    void setNotifier(std::function<void(QString)> notify) { _notify = std::move(notify); }

    QCoro::Task<> pickCadence(int minutes);

private:
    void render();

    CommittedStreamRef _stream;
    qint64 _cadenceMinutes;
    // The save on its way.
    LoadOnly _submission;
    QString _adjustment;
    CadenceSave _save;
    std::function<void(QString)> _notify;
    TextActionButton* _trigger = nullptr;
    class CircularLoader* _saving = nullptr;
    KitLabel* _note = nullptr;
};

// A first-version strategy draft for ratification: goal, what is tracked,
// how often, what will be done (bullets that open), why, and
// "Tweak something" / "Lock it in".
class StrategyDraftRatificationCardV3 : public QWidget {
    Q_OBJECT
public:
    StrategyDraftRatificationCardV3(StrategyDraftPayloadV1 payload, bool isBusy,
        std::function<void()> onLockIn, std::function<void()> onTweak, QWidget* parent = nullptr);
    void setBusy(bool busy);
    void toggleBullet(int index);
    const QSet<int>& expandedBullets() const { return _expanded; }

private:
    void rebuild();

    StrategyDraftPayloadV1 _payload;
    bool _busy;
    std::function<void()> _onLockIn;
    std::function<void()> _onTweak;
    QSet<int> _expanded;
    QWidget* _content = nullptr;
};

// A second-version strategy draft: the plan name, the committed streams with
// their cadence rows (saving through `saveCadence`), the routines, an
// optional note, and lock-in.
class StrategyDraftV2Sheet : public QWidget {
    Q_OBJECT
public:
    StrategyDraftV2Sheet(StrategyDraftPayloadV2 payload, bool isBusy,
        std::function<void(QString name, QString note)> onLockIn, std::function<void()> onTweak,
        CadenceSave saveCadence = {}, QWidget* parent = nullptr);
    void setBusy(bool busy);
    ElegantTextField* nameField() const { return _name; }
    ElegantTextField* noteField() const { return _note; }
    QList<SourceCadenceRow*> cadenceRows() const;
    void lockIn();

private:
    StrategyDraftPayloadV2 _payload;
    std::function<void(QString, QString)> _onLockIn;
    std::function<void()> _onTweak;
    ElegantTextField* _name = nullptr;
    ElegantTextField* _note = nullptr;
    PrimaryButton* _lock = nullptr;
    TextActionButton* _tweak = nullptr;
};

// The chat card of a pending "strategy-draft-v1" or "strategy-draft-v2"
// interrupt: the matching card, and the refine, lock-in flows through the
// conversation's ChatService. One call at a time.
class StrategyDraftCardMessage : public QWidget {
    Q_OBJECT
public:
    // Asks for the refinement note; the trimmed text, or nothing.
    using NotePrompt = std::function<QCoro::Task<std::optional<QString>>()>;

    // A second-version draft saves its streams' cadences through `saveCadence`.
    StrategyDraftCardMessage(
        const Message& message, ChatService* chat, CadenceSave saveCadence, QWidget* parent = nullptr);
    void setNotePrompt(NotePrompt prompt) { _prompt = std::move(prompt); }

    bool isBusy() const { return _busy; }
    // "no payload", "invalid payload", or empty when a card is shown.
    const QString& fallbackReason() const { return _fallback; }
    StrategyDraftRatificationCardV3* firstVersionCard() const { return _v1; }
    StrategyDraftV2Sheet* secondVersionSheet() const { return _v2; }

    QCoro::Task<> refine();
    QCoro::Task<> finalize(std::optional<QString> name, std::optional<QString> narrative);

private:
    void setBusy(bool busy);

    QString _interruptId;
    QPointer<ChatService> _chat;
    NotePrompt _prompt;
    bool _busy = false;
    QString _fallback;
    StrategyDraftRatificationCardV3* _v1 = nullptr;
    StrategyDraftV2Sheet* _v2 = nullptr;
};

// The chat card of a pending "question-card-v1" interrupt: the kit's
// question card; the answer goes back through ChatService. Dimmed and inert
// while another turn is being sent or streamed.
class QuestionCardMessage : public QWidget {
    Q_OBJECT
public:
    QuestionCardMessage(const Message& message, ChatService* chat, QWidget* parent = nullptr);

    const QString& fallbackReason() const { return _fallback; }
    bool isDimmed() const { return _dimmed; }
    bool isSubmitting() const { return _submission.isLoading(); }
    QuestionCard* card() const { return _card; }

    QCoro::Task<> submit(QStringList values, std::optional<QString> freeText, std::optional<bool> confirmed);

private:
    void applyDimmed();

    QString _interruptId;
    QPointer<ChatService> _chat;
    QString _fallback;
    QuestionCard* _card = nullptr;
    bool _dimmed = false;
    // The answer on its way.
    LoadOnly _submission;
};

namespace strategist {
// Makes the question card and the strategy-draft cards the interrupt cards
// of their payload kinds (approvals::createInterruptCard); the drafts save
// cadences through `saveCadence`. Once per process.
void registerInterruptCards(CadenceSave saveCadence);
} // namespace strategist
