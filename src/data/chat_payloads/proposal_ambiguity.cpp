#include "data/chat_payloads/proposal_ambiguity.h"

#include <QStringList>

#include "data/chat_records/payload_reader.h"

std::optional<ProposalAmbiguity> ProposalAmbiguity::fromJson(const Json& json)
{
    const PayloadReader r(json);
    const std::optional<QString> field = r.text("field");
    std::optional<QString> question = r.text("question");
    if (!field || !question)
        return std::nullopt;
    r.checkText("suggestion");
    return ProposalAmbiguity { std::move(*question) };
}

QStringList ambiguityQuestions(const QList<ProposalAmbiguity>& ambiguities)
{
    QStringList questions;
    for (const ProposalAmbiguity& ambiguity : ambiguities)
        questions.append(ambiguity.question);
    return questions;
}
