#pragma once

#include "base/json.h"
#include "data/artifacts/magazine_pagination.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

// The magazine editor's texts and the story form's rules, without widgets.
namespace magazine_rules {

struct Choice {
    const char* value;
    const char* label;
};

// The story layout templates, in menu order.
const QList<Choice>& storyTemplates();
// The label of a template value: the table's, "Template" for none, else the
// value itself.
QString templateLabel(const QString& value);
// The design languages offered, in order.
const QList<Choice>& designLanguages();
QString currentDesignLanguage(const Json& spec);
QString issueTitle(const Json& spec, const QString& artifactTitle);

// "Pages 4–6", "Page 7", none without a range.
std::optional<QString> storyPagesText(const std::optional<MagazinePaginationStory>& range);
// A page of the plan as the page wall names it.
QString pageLabel(const MagazinePaginationPage& page, const Json& spec);
QString prettifyMaster(const QString& master);
// "After "Headline"", "On page 12", "Every 4 pages" or the empty text.
QString describePlacement(const Json& placement, const Json& spec);
QString sizeLabel(const QString& size);
QString kindLabel(const QString& kind);
// The first story object of the issue's document with that id.
const Json* storyById(const Json& spec, const QString& id);

// What the story form holds when saved.
struct StoryFormFields {
    QString headline;
    QString kicker;
    QString standfirst;
    QString byline;
    QString body;
    struct Quote {
        QString text;
        QString attribution;
    };
    QList<Quote> pullQuotes;
};
// The edited story object, or the refusal when the headline is blank.
struct StoryFormRefusal {
    QString title;
    QString message;
};
std::variant<Json, StoryFormRefusal> editedStory(const Json& story, const StoryFormFields& fields);

// The index a dragged story is sent to: `newIndex` counts the rows before
// the dragged one was taken out, so a move down lands one less.
int reorderTarget(int oldIndex, int newIndex);

// Where a story dropped at height `y` of the story list lands, as the row
// index before the dragged row is taken out (0 to the number of rows):
// before a row when on its upper half, after it on its lower half, before
// the next row when in the gap between two rows, after the last below them.
// `rows` are the rows' top and bottom edges, in list order.
int storyDropIndex(const QList<std::pair<int, int>>& rows, int y);

} // namespace magazine_rules
