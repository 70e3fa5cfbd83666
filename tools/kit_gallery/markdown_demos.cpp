#include "markdown_demos.h"

#include "ui/kit/kit_label.h"
#include "ui/kit/text_action_button.h"
#include "ui/markdown/copyable_code_block.h"
#include "ui/markdown/unified_markdown_widget.h"
#include "ui/style/app_theme.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

const char* kReply = R"(## Weekly summary

Here is what changed since **Monday**, with the details in `report.csv`:

1. Three tasks closed
2. One goal moved to *at risk*
   - waiting on the vendor
   - [x] budget approved
   - [ ] contract signed

| Channel | Reach | Change |
|:--------|------:|:------:|
| Email   | 12,400 | +4 % |
| Social  | 8,150  | -2 % |

```python
def growth(previous, current):
    # percentage change, rounded
    return round((current - previous) / previous * 100, 1)
```

> Numbers are preliminary until Friday.

Read more at https://example.com/weekly or ~~ignore~~ this.
)";

const char* kPaper = R"(# Launch plan

## Before launch

> [!NOTE]
> The press kit goes out on Tuesday.

> [!WARNING]
> Pricing is not final.

> 🚀 Launch day checklist lives in the shared folder.

- [x] Landing page reviewed
- [ ] Partner emails scheduled

### Budget

| Item | Owner | Amount |
|------|-------|-------:|
| Ads | Maya | 4,000 |
| Events | Jon | 2,500 |
| Swag and printed material for the booth | Priya | 900 |

---

![Booth sketch](booth.png)

```json
{ "launch": "2024-06-01", "regions": ["EU", "US"], "ready": false }
```
)";

const char* kSpecial = R"(The three sources below matter most.

**Relevance**: 8/10 — close match to your audience.

**Why This Matters**: competitors moved first.
They now own the search terms.

[Q3 goal](/goals/42)

https://www.example.com/a-long-article-address/that-keeps-going/and-going?ref=digest

Plain markdown again after the boxes.
)";

const char* kStream = "Streaming reply: tokens arrive one by one and only the last block is parsed again.\n\n"
                      "- first point\n- second point\n\n```bash\necho \"hello\"\nls -la\n```\n\nDone.";

QWidget* caption(const QString& text, QWidget* parent)
{
    return new KitLabel(text, KitText::captionSemiBold, ink(&AppTheme::txtSecondary), parent);
}

void addDemo(QVBoxLayout* layout, QWidget* page, const QString& title, QWidget* demo)
{
    layout->addSpacing(16);
    layout->addWidget(caption(title, page));
    layout->addSpacing(8);
    layout->addWidget(demo);
}

} // namespace

void addMarkdownDemos(QWidget* page, QVBoxLayout* layout)
{
    addDemo(layout, page, QStringLiteral("Conversation reply"),
        new UnifiedMarkdownWidget(QString::fromUtf8(kReply), MarkdownWidgetVariant::conversation, page));

    auto* paper = new UnifiedMarkdownWidget(page);
    paper->setVariant(MarkdownWidgetVariant::standard);
    paper->setPaperStyle(true);
    paper->setData(QString::fromUtf8(kPaper));
    addDemo(layout, page, QStringLiteral("Paper styling"), paper);

    addDemo(layout, page, QStringLiteral("Boxes and cards"),
        new UnifiedMarkdownWidget(QString::fromUtf8(kSpecial), MarkdownWidgetVariant::conversation, page));

    auto* reasoning = new UnifiedMarkdownWidget(page);
    reasoning->setVariant(MarkdownWidgetVariant::reasoning);
    reasoning->setTextColor(AppTheme::txtTertiary(page));
    reasoning->setData(QStringLiteral(
        "### Thinking\n\nComparing the *two* drafts and the `budget` sheet before answering."));
    addDemo(layout, page, QStringLiteral("Reasoning step"), reasoning);

    auto* compact
        = new UnifiedMarkdownWidget(QStringLiteral("#### Chapter notes\n\n1. Short\n2. Tight\n3. Compact"),
            MarkdownWidgetVariant::compact, page);
    addDemo(layout, page, QStringLiteral("Compact"), compact);

    auto* streamColumn = new QWidget(page);
    auto* streamLayout = new QVBoxLayout(streamColumn);
    streamLayout->setContentsMargins(0, 0, 0, 0);
    auto* stream = new UnifiedMarkdownWidget(streamColumn);
    stream->setVariant(MarkdownWidgetVariant::conversation);
    auto* replay
        = new TextActionButton(QStringLiteral("Replay stream"), streamColumn, TextActionButtonStyles::accent);
    streamLayout->addWidget(replay, 0, Qt::AlignLeft);
    streamLayout->addWidget(stream);
    auto* ticker = new QTimer(streamColumn);
    ticker->setInterval(15);
    auto position = std::make_shared<int>(0);
    const QString full = QString::fromUtf8(kStream);
    QObject::connect(ticker, &QTimer::timeout, stream, [stream, ticker, position, full] {
        *position = qMin<int>(int(full.size()), *position + 3);
        stream->setData(full.left(*position));
        if (*position >= full.size())
            ticker->stop();
    });
    QObject::connect(replay, &TextActionButton::activated, ticker, [ticker, position, stream] {
        *position = 0;
        stream->setData({});
        ticker->start();
    });
    addDemo(layout, page, QStringLiteral("Streaming"), streamColumn);
    ticker->start();

    addDemo(layout, page, QStringLiteral("Copyable code block"),
        new CopyableCodeBlock(
            QStringLiteral("{\n  \"Version\": \"2012-10-17\",\n  \"Statement\": [\n    { \"Effect\": "
                           "\"Allow\", \"Action\": [\"s3:GetObject\"], \"Resource\": \"*\" }\n  ]\n}"),
            QStringLiteral("Permission policy for what you ticked"), page));
}
