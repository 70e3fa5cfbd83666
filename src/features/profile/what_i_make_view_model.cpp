#include "features/profile/what_i_make_view_model.h"

#include "base/async.h"

#include <exception>

WhatIMakeViewModel::WhatIMakeViewModel(ProfileServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{ }

void WhatIMakeViewModel::load(bool silent)
{
    runDetached(reload(silent));
}

QCoro::Task<> WhatIMakeViewModel::reload(bool silent)
{
    // A page that went, or a newer load, drops this answer.
    QCoro::Task<QList<SkillCatalogItem>> task = _services.skills();
    const Loadable<QList<SkillCatalogItem>>::Describe describe
        = [](std::exception_ptr) { return errorText(); };
    const Loadable<QList<SkillCatalogItem>>::Changed changed = changedCallback();
    co_await _state.items.run(
        this, std::move(task), describe, changed, silent ? LoadRun::quiet : LoadRun::marked);
}

QList<SkillGroup> WhatIMakeViewModel::groups(const QList<SkillCatalogItem>& items)
{
    QList<SkillGroup> out;
    QStringList categories;
    for (const SkillCatalogItem& item : items) {
        int index = int(categories.indexOf(item.category));
        if (index < 0) {
            categories.append(item.category);
            out.append(SkillGroup { caption(item.category), categoryLine(item.category), {} });
            index = int(out.size()) - 1;
        }
        out[index].items.append(item);
    }
    return out;
}

QString WhatIMakeViewModel::caption(const QString& category)
{
    if (category.isEmpty())
        return {};
    return category.at(0).toUpper() + category.mid(1);
}

QString WhatIMakeViewModel::categoryLine(const QString& category)
{
    if (category == QLatin1String("documents"))
        return QStringLiteral("Reports, letters, presentations, and books \u2014 written and ready to use.");
    if (category == QLatin1String("media"))
        return QStringLiteral("Images, memes, videos, and voice clips, made from a short description.");
    if (category == QLatin1String("code"))
        return QStringLiteral("Spreadsheets and data, crunched into charts and summaries.");
    return QStringLiteral("More of what I can create for you.");
}
