#pragma once

#include "data/insights/sm_account.h"

#include <QList>
#include <QString>
#include <QStringList>

// The platform keys the connected accounts page offers, in order.
QStringList socialOfferedPlatformKeys();
// "Facebook", "Instagram", "LinkedIn", "YouTube", "Twitter / X"; any other
// key: `platform` as sent.
QString socialPlatformLabel(const QString& platform);
// The icon asset "assets/icons/<name>.svg" of a platform, or of `fallback`
// ("account" on the account cards, "activity" on an account's page).
QString socialPlatformIcon(const QString& platform, const QString& fallback);

// The accounts whose platform (upper-cased) is selected; all when none is.
QList<SMAccount> filteredSocialAccounts(const QList<SMAccount>& accounts, const QStringList& selected);
// The offered keys, those some account has first, each group in order.
QStringList offeredSocialPlatforms(const QList<SMAccount>& accounts);
// "3 connected accounts", "1 Instagram accounts", "4 accounts".
QString socialAccountsSubtitle(qsizetype shown, const QStringList& selected);
// "All platforms", "Facebook", "2 platforms".
QString socialFilterLabel(const QStringList& selected);
// "/your-activity/<platform in lower case>/<platformUserId, else id>", each
// one encoded segment.
QString socialAccountRoute(const SMAccount& account);
// `displayName`, else `username`, else the platform text.
QString socialAccountName(const SMAccount& account);
// The status pill's text: the status as sent, else "UNKNOWN"; `active` when
// it reads "ACTIVE" in any case.
QString socialAccountStatus(const SMAccount& account, bool* active = nullptr);
// Columns of the account grid at a width: 3 above 900, 2 above 500, else 1.
int socialAccountColumns(int logicalWidth);

enum class KitIcon : char32_t;
// The kit glyph standing in for a platform's icon asset when the asset is
// not bundled (`fallback` as in socialPlatformIcon).
KitIcon socialPlatformGlyph(const QString& platform, const QString& fallback);
