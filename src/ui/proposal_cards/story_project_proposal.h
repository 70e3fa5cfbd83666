#pragma once

#include "data/chat_payloads/story_project_proposal_payload.h"
#include "ui/approvals/proposal_card.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QString>

#include <memory>

namespace story_project_proposal {

// "New comic", "New book", "New story", "New course".
QString placeholderTitle(StoryWorkKind kind);
// A target date as shown: "5 Mar 2026" for "2026-03-05"; "" when blank; a
// text that is no date, unchanged.
QString formatDate(const QString& date);
// Where the date picker opens: the target date, or `today` when it is
// missing, no date or already past.
QDate pickerStart(const QString& date, const QDate& today);

} // namespace story_project_proposal

class KitLabel;

// The story card's small tappable controls: a chapter's remove icon and
// "Add chapter" (icon and text on no fill), and the target date's box
// (card surface, a thin border, a calendar icon and the date or "Not set").
class StoryCardButton : public KitWidget {
    Q_OBJECT
public:
    enum class Look { plain, box };
    StoryCardButton(KitIcon icon, const QString& text, KitInk iconInk, KitInk textInk, Look look,
        QWidget* parent = nullptr);
    QString text() const;

Q_SIGNALS:
    void activated();

protected:
    void clicked() override { Q_EMIT activated(); }
    void paintEvent(QPaintEvent* event) override;

private:
    Look _look;
    KitLabel* _label = nullptr;
};

// A serial work the assistant would start: type, title, premise,
// characters, setting, look, chapter plan, cadence and target date, all
// editable in edit mode.
class StoryProjectProposalCard : public ProposalCard {
    Q_OBJECT
public:
    StoryProjectProposalCard(StoryProjectProposalPayloadV1 payload, QString memoryKey, QWidget* parent);

    // The plan as the card holds it: trimmed texts, empty chapters dropped,
    // cadence and target date only when set.
    StoryProjectProposalPayloadV1 composeEditedSpec() const;

    void setWorkKind(StoryWorkKind kind);
    void setTitleText(const QString& text) { _title = text; }
    void setChapterText(qsizetype index, const QString& text);
    void addChapter();
    void removeChapter(qsizetype index);
    void setCadenceText(const QString& text) { _cadence = text; }
    void setTargetDate(const QString& date);
    qsizetype chapterCount() const { return _chapters.size(); }

protected:
    QWidget* buildFrame() override;

private:
    QCoro::Task<> pickTargetDate();

    StoryProjectProposalPayloadV1 _payload;
    StoryWorkKind _workKind;
    QString _title;
    QString _premise;
    QString _characters;
    QString _setting;
    QString _visualStyle;
    QList<std::shared_ptr<QString>> _chapters;
    QString _cadence;
    QString _targetDate;
};
