#pragma once

#include "data/chat_payloads/story_project_proposal_payload.h"
#include "ui/approvals/proposal_card.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace story_project_proposal {

// "New comic", "New book", "New story", "New course".
QString placeholderTitle(StoryWorkKind kind);

} // namespace story_project_proposal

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
