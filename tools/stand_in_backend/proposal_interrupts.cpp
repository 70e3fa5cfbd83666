#include "proposal_interrupts.h"

#include "approval_interrupts.h"

#include <utility>

namespace proposal_interrupts {
namespace {

struct ScriptedProposal {
    const char* keyword;
    const char* payloadKind;
    const char* text;
    Json (*payload)();
};

Json imagePayload(const char* id, const char* subject)
{
    return Json { { "proposalId", id }, { "creativeBrief", "A bright launch visual for the spring menu" },
        { "subject", subject },
        { "concepts",
            Json::array(
                { { { "conceptId", "c1" }, { "title", "Morning market" },
                      { "concept", "The dishes laid out on a market stall at dawn" },
                      { "visualDirection", "Soft daylight, warm wood, shallow depth" },
                      { "expandedPrompt", "A market stall at dawn, the six spring dishes on linen…" } },
                    { { "conceptId", "c2" }, { "title", "Chef's pass" },
                        { "concept", "Plates lined up under the kitchen lights" } } }) },
        { "aspectRatio", "square" }, { "includeLogo", true }, { "logoCorner", "bottom-right" },
        { "brandState",
            { { "kitFound", false }, { "logoAsset", "none" },
                { "reason", "No brand kit yet — set up a brand kit to use your colours and logo." } } },
        { "creativeDepth", "branded" } };
}

Json videoPayload(const char* id, const char* script, int seconds)
{
    return Json { { "proposalId", id }, { "script", script }, { "durationSec", seconds },
        { "aspect", "9:16" }, { "style", "motion" } };
}

const ScriptedProposal kScripted[] = {
    { "images", "image-proposal-v1", "I'd make this pair of images.",
        [] {
            return Json::array(
                { imagePayload("img-1", "Spring menu poster"), imagePayload("img-2", "Story frame") });
        } },
    { "image", "image-proposal-v1", "I'd make this image for you.",
        [] { return imagePayload("img-1", "Spring menu poster"); } },
    { "video", "video-proposal-v1", "Here's the video I'd make.",
        [] {
            return Json::array(
                { videoPayload("vid-1", "Six new dishes, one spring menu. Here is what's new.", 15),
                    videoPayload("vid-2", "Book a table this week and get a free dessert.", 30) });
        } },
    { "document", "document-proposal-v1", "I'd write this document.",
        [] {
            return Json { { "proposalId", "doc-1" },
                { "brief", "A one-page guide to the spring menu for the floor staff" },
                { "title", "Spring menu guide" }, { "documentKind", "guide" }, { "targetWords", 900 } };
        } },
    { "deck edit", "presentation-edit-proposal-v1", "I'd change one slide of the deck.",
        [] {
            return Json { { "artifactId", "art-deck" }, { "proposalIndexId", "pe-1" },
                { "operation", "replace" }, { "slideIndex", 2 }, { "before", { { "heading", "Prices" } } },
                { "after", { { "heading", "Prices from May" } } } };
        } },
    { "deck", "presentation-proposal-v1", "Here's the deck I drafted.",
        [] {
            return Json { { "proposalIndexId", "pp-1" },
                { "spec",
                    { { "title", "Spring menu launch" }, { "theme", "light" }, { "aspectRatio", "16:9" },
                        { "slides",
                            Json::array({ { { "heading", "Why spring" },
                                              { "bullets", { "New suppliers", "Lighter plates" } } },
                                { { "heading", "The six dishes" },
                                    { "subheading", "From starters to dessert" } },
                                { { "heading", "Launch week" } } }) } } } };
        } },
    { "manuscript", "manuscript-edit-proposal-v1", "I'd update these chapters.",
        [] {
            return Json { { "proposalId", "ms-1" }, { "artifactId", "art-book" },
                { "documentTitle", "The Harbour Kitchen" },
                { "summary", "Open with the storm, and give the epilogue its own chapter." },
                { "changes",
                    Json::array(
                        { { { "operation", "add" }, { "summary", "New opening: the night of the storm" },
                              { "body", "## The storm\n\nThe shutters rattled all night." } },
                            { { "operation", "retitle" }, { "summary", "Chapter 3 becomes \"Low tide\"" } },
                            { { "operation", "remove" }, { "summary", "Drop the old epilogue" } } }) } };
        } },
    { "story", "story-project-proposal-v1", "I'd start this story with you.",
        [] {
            return Json { { "proposalId", "st-1" }, { "title", "The Lighthouse Cook" },
                { "workKind", "comic" },
                { "premise", "A cook keeps a lighthouse kitchen running through one winter." },
                { "characters", "Mara, the cook; Old Finn, the keeper" },
                { "setting", "A northern island, 1950s" }, { "visualStyle", "Ink and watercolour" },
                { "chapterPlan", { "Arrival", "The first storm", "Spring supplies" } },
                { "cadence", "Every two weeks" } };
        } },
    { "projects", "project-proposal-v1", "I'd start these projects.",
        [] {
            return Json::array({ { { "proposalIndexId", "pr-1" },
                                     { "spec",
                                         { { "name", "Spring menu launch" },
                                             { "brief", "Everything for the launch week" } } } },
                { { "proposalIndexId", "pr-2" }, { "spec", { { "name", "Terrace reopening" } } } } });
        } },
    { "project", "project-proposal-v1", "Here's a project I'd set up.",
        [] {
            return Json { { "proposalIndexId", "pr-3" },
                { "reasoning", "You asked to get the spring launch organised." },
                { "ambiguities",
                    Json::array({ { { "field", "targetDate" },
                        { "question", "Is the 1 May launch date firm?" } } }) },
                { "spec",
                    { { "name", "Spring menu launch" },
                        { "brief", "Menu, photos, posts and the staff briefing" },
                        { "targetDate", "2027-05-01" },
                        { "initialMemberLinks",
                            Json::array({ { { "memberKind", "note" }, { "memberId", "n-1" },
                                              { "memberName", "Menu notes" } },
                                { { "memberKind", "routine" }, { "memberId", "r-1" },
                                    { "memberName", "Weekly check" } },
                                { { "memberKind", "task" }, { "memberId", "t-1" },
                                    { "memberName", "Book the photographer" } } }) } } } };
        } },
    { "one post", "broadcast-batch-approval-v1", "This post is ready to go.",
        [] {
            return Json {
                { "sagaId", "saga-1" }, { "title", "Launch post" }, { "totalPosts", 1 },
                { "flaggedCount", 0 }, { "reviewState", "AWAITING_REVIEW" },
                { "channelSummary",
                    Json::array({ { { "platform", "linkedin" }, { "count", 1 }, { "mode", "auto" } } }) },
                { "singleItemPreview",
                    { { "platform", "linkedin" },
                        { "text", "Our spring menu is here: six new dishes from Monday." },
                        { "targetLabel", "Company page" },
                        { "media", Json::array({ { { "type", "document" }, { "name", "menu.pdf" } } }) } } }
            };
        } },
    { "broadcast", "broadcast-batch-approval-v1", "The launch broadcast is ready for your review.",
        [] {
            return Json { { "sagaId", "saga-demo" }, { "title", "Spring launch broadcast" },
                { "totalPosts", 6 }, { "flaggedCount", 1 }, { "reviewState", "AWAITING_REVIEW" },
                { "channelSummary",
                    Json::array({ { { "platform", "x" }, { "count", 3 }, { "mode", "auto" } },
                        { { "platform", "email" }, { "count", 2 }, { "mode", "review" } },
                        { { "platform", "voice" }, { "count", 1 }, { "mode", "review" } } }) } };
        } },
    { "connect", "connection-prerequisite-v1", "I need an account connected first.",
        [] {
            return Json { { "provider", "instagram" },
                { "reason", "To post the launch photos to your feed." } };
        } },
    { "adapter", "source-adapter-prerequisite-v1", "I need a source for this first.",
        [] {
            return Json { { "adapterKind", "erp_query" }, { "sourceIntent", "Count covers per evening" },
                { "candidates",
                    Json::array({ { { "id", "q-1" }, { "label", "Bookings table" }, { "confidence", 0.9 } },
                        { { "id", "q-2" }, { "label", "Till receipts" }, { "confidence", 0.4 } } }) } };
        } },
    { "new subject", "subject-create-prerequisite-v1", "I'd like to add a subject first.",
        [] {
            return Json { { "proposedName", "Harbour Fish Co" }, { "category", "organization" },
                { "reason", "Your supplier goal needs to track them." },
                { "hintFields", { { "city", "Leith" }, { "since", 2019 } } } };
        } },
};

} // namespace

std::optional<Json> interruptFor(const QString& userText, const QString& interruptId, const QString& timeZone)
{
    for (const ScriptedProposal& scripted : kScripted) {
        if (!userText.contains(QLatin1String(scripted.keyword), Qt::CaseInsensitive))
            continue;
        return Json { { "type", "interrupt" }, { "interruptId", json::toStd(interruptId) },
            { "payloadKind", scripted.payloadKind }, { "interruptStatus", "PENDING" },
            { "payload", scripted.payload() } };
    }
    return approval_interrupts::approvalInterruptFor(userText, interruptId, timeZone);
}

QString interruptTextFor(const Json& interrupt)
{
    const std::string kind = interrupt.value("payloadKind", std::string());
    const Json* payload = json::find(interrupt, "payload");
    for (const ScriptedProposal& scripted : kScripted) {
        if (kind == scripted.payloadKind && payload && *payload == scripted.payload())
            return QString::fromUtf8(scripted.text);
    }
    for (const ScriptedProposal& scripted : kScripted) {
        if (kind == scripted.payloadKind)
            return QString::fromUtf8(scripted.text);
    }
    return approval_interrupts::interruptTextFor(interrupt);
}

} // namespace proposal_interrupts
