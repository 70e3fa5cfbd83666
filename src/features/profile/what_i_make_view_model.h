#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/planning/skill_repository.h"
#include "features/profile/profile_services.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

struct WhatIMakeState {
    Loadable<QList<SkillCatalogItem>> items;
};

// One category of the catalogue: its caption, the line under it and its
// entries in the catalogue's order.
struct SkillGroup {
    QString caption;
    QString line;
    QList<SkillCatalogItem> items;
};

// "/profile/what-i-make": what the assistant can produce, read from the
// skills catalogue; nothing is changed here.
class WhatIMakeViewModel : public StateViewModel<WhatIMakeState> {
    Q_OBJECT
public:
    explicit WhatIMakeViewModel(ProfileServices services, QObject* parent = nullptr);

    void load(bool silent = false);
    QCoro::Task<> reload(bool silent = false);
    // The loaded catalogue, in its order.
    QList<SkillCatalogItem> items() const { return _state.items.valueOr(); }

    // The groups in the order their category first occurs.
    static QList<SkillGroup> groups(const QList<SkillCatalogItem>& items);
    static QString caption(const QString& category);
    static QString categoryLine(const QString& category);
    static bool isEarlyVersion(const SkillCatalogItem& item)
    {
        return item.status == QLatin1String("partial");
    }
    static QString errorText() { return QStringLiteral("Could not load. Pull down to try again."); }

private:
    ProfileServices _services;
};
