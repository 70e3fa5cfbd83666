#pragma once

#include "data/planning/decision.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// Where a standing rule applies, written as scope tags: "pipeline:messaging",
// "provider:<slug>", "subject:<id>", "<pipeline>.layer3" (keep),
// "<pipeline>.layer2" (skip quietly), "tag:<name>" and further forms shown
// as text. An empty list means everywhere. Pure functions.
namespace scope_tags {

struct VocabularyEntry {
    QString slug;
    QString displayName;
};

// In their fixed order.
const QList<VocabularyEntry>& messageChannels(); // whatsapp, instagram-dm, facebook-messenger
const QList<VocabularyEntry>& replyPlatforms(); // twitter ("X"), linkedin, facebook, instagram
const QStringList& trackingPipelines(); // news, twitter, ..., trends
const QList<VocabularyEntry>& businessVendors(); // razorpay, zoho_books, ...
const QSet<QString>& businessVendorSlugs();

// A tag in plain words ("tag:vip" gives "important people", "goal:42"
// gives "Goal-linked", "news.layer3" gives "News Layer3").
QString humanizeScopeTag(const QString& tag);
// "meta_ads" gives "Meta ads"; unknown keys are title-cased.
QString pipelineDisplayName(const QString& key);
QString toTitleCase(const QString& text);

// Matching a rule's tags against one scope choice; the pipeline, provider
// and subject forms are compared in lower case.
bool decisionMatchesEverywhere(const QStringList& tags);
bool decisionMatchesPersonOrTopic(const QStringList& tags);
bool decisionMatchesBusinessTools(const QStringList& tags, const QSet<QString>& vendorSlugs);
bool decisionMatchesTrackingEverything(const QStringList& tags);
bool decisionMatchesTrackingPipeline(const QStringList& tags, const QString& pipeline);
bool decisionMatchesEngagementPlatform(const QStringList& tags, const QString& platform);
bool decisionMatchesMessagingChannel(const QStringList& tags, const QString& channel);

// Some action may run without the leader (requiresApproval false; unset
// does not count).
bool decisionCanSendOnItsOwn(const QList<DecisionAction>& actions);
// Some tag ends with ".layer2" as stored: a noise filter without a floor.
bool decisionOmitsImportanceFloor(const QStringList& tags);
// Some tag ends with ".layer3" as stored: the reach-me switch applies.
bool decisionAlertSwitchApplies(const QStringList& tags);

} // namespace scope_tags
