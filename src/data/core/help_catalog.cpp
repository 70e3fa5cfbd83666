#include "data/core/help_catalog.h"

namespace help_catalog {

namespace {
using T = HelpTopic;

HelpPrompt prompt(const char* question, std::initializer_list<const char*> examples, QList<HelpTopic> topics)
{
    HelpPrompt p;
    p.question = QString::fromUtf8(question);
    for (const char* e : examples)
        p.examples << QString::fromUtf8(e);
    p.topics = std::move(topics);
    return p;
}

HelpHowTo howTo(const char* title, const char* summary, std::initializer_list<const char*> steps,
    QList<HelpTopic> topics, std::optional<HelpAction> action = std::nullopt)
{
    HelpHowTo h;
    h.title = QString::fromUtf8(title);
    h.summary = QString::fromUtf8(summary);
    for (const char* s : steps)
        h.steps << HelpStep { QString::fromUtf8(s) };
    h.topics = std::move(topics);
    h.action = std::move(action);
    return h;
}
} // namespace

const QList<HelpPrompt>& prompts()
{
    static const QList<HelpPrompt> list {
        prompt("How do I set a goal I'm driving toward?",
            { "Set me a goal to reach 25,000 followers on X by 31 December, and track my progress.",
                "I want monthly revenue at ₹10 lakh within two quarters. Make that a goal and keep an eye on "
                "it." },
            { T::goalsStrategy }),
        prompt("How do I build a strategy to get there?",
            { "Help me build a strategy to hit my follower goal. Ask me whatever you need first.",
                "Draft a 90-day plan to grow my audience, then walk me through it." },
            { T::goalsStrategy }),
        prompt("How do I get you to watch a rival?",
            { "Start tracking <competitor> as a competitor and summarize what they are saying each week.",
                "Keep an eye on <competitor> and tell me the moment they change pricing or launch something "
                "new." },
            { T::watching }),
        prompt("How do I set a rule for when to alert me?",
            { "If anyone in the press mentions me, tell me right away.",
                "When an important client emails and I haven't replied within a day, nudge me." },
            { T::watching }),
        prompt("How do I follow a topic or a person?",
            { "Follow the topic 'AI regulation in India' and surface anything worth my attention.",
                "Track @<handle> and let me know when they post something relevant to us." },
            { T::watching }),
        prompt("How do I get you to watch a new source?",
            { "Start watching my YouTube channel and flag comments worth a reply.",
                "Watch the news for <topic> and pull anything important into my feed." },
            { T::watching }),
        prompt("How do I add something to my dashboard?",
            { "Add a widget to my dashboard that tracks mentions of <brand or @handle>.",
                "Put a widget on my dashboard showing how my latest posts are performing." },
            { T::dashboard }),
        prompt("How do I see what's new since I last checked?",
            { "Catch me up on everything since yesterday.", "What's new since I last checked in?" },
            { T::dashboard }),
        prompt("How do I put my unpaid invoices on my dashboard?",
            { "Add a widget to my dashboard showing my outstanding invoices.",
                "Show me unpaid invoices older than 30 days on my dashboard." },
            { T::dashboard, T::money }),
        prompt("How do I add someone to my team?",
            { "Invite <name> at <email> to my team as an editor.",
                "Add <name> to my team and let them see my tasks." },
            { T::teamSupporters }),
        prompt("How do I adjust an ad campaign?",
            { "Lower the daily budget of my <campaign> campaign to <amount>.",
                "Pause the ad set that is costing the most per click." },
            { T::ads }),
        prompt("How do I ask for an image or graphic?",
            { "Make a square graphic announcing <event> in my brand colours.",
                "Create a banner image for my LinkedIn profile." },
            { T::creating }),
        prompt("How do I call someone instead of messaging them?",
            { "Call <contact> and confirm our meeting on Friday.",
                "Ring <contact> and ask whether the delivery arrived." },
            { T::messaging }),
        prompt("How do I chase an overdue invoice?",
            { "Send a polite reminder for invoice <number> to <client>.",
                "Chase every invoice that is more than two weeks overdue." },
            { T::money }),
        prompt("How do I check how my posts are doing?",
            { "How did my posts do this week?", "Which of my posts got the most engagement this month?" },
            { T::analytics }),
        prompt("How do I edit an image I already have?",
            { "Remove the background from the photo I just uploaded.",
                "Crop this image to a square and brighten it a little." },
            { T::creating }),
        prompt("How do I get a deep-dive briefing?",
            { "Give me a deep-dive briefing on <topic> with sources.",
                "Research <company> and brief me before my meeting tomorrow." },
            { T::research }),
        prompt("How do I get a performance report?",
            { "Send me a performance report for last month.",
                "Compare this quarter's reach with the last one." },
            { T::analytics }),
        prompt("How do I get a proposal or letter on my letterhead?",
            { "Draft a proposal for <client> on my letterhead.",
                "Write a thank-you letter to <name> on my letterhead." },
            { T::creating, T::documents }),
        prompt("How do I get a regular brief?",
            { "Send me a brief every morning at 8 with what matters today.",
                "Every Friday, summarize the week for me." },
            { T::checkIns }),
        prompt("How do I get a report on a specific goal or person I'm tracking?",
            { "How am I doing on my follower goal?", "Give me a report on what <person> said this month." },
            { T::analytics, T::goalsStrategy }),
        prompt("How do I get a video made?",
            { "Make a 30-second video announcing <event>.", "Turn my latest blog post into a short video." },
            { T::creating }),
        prompt("How do I get you to add a task?",
            { "Add a task to call <name> by Thursday.", "Remind me to send the report on Monday morning." },
            { T::office }),
        prompt("How do I get you to draft a report or memo?",
            { "Draft a one-page memo on <topic> for my team.", "Write a report on last month's results." },
            { T::documents }),
        prompt("How do I get you to draft content in my voice?",
            { "Draft a LinkedIn post about <topic> in my voice.",
                "Write three tweets about our launch, sounding like me." },
            { T::publishing, T::personalizing }),
        prompt("How do I get you to read a file?",
            { "Read the file I just attached and summarize it.",
                "What are the key numbers in this spreadsheet?" },
            { T::documents }),
        prompt("How do I get you to remember something and bring it back up later?",
            { "Remember that <client> prefers calls in the afternoon.",
                "Remind me about this idea when I next plan content." },
            { T::personalizing }),
        prompt("How do I get you to send an email?",
            { "Email <contact> and ask for the signed contract.",
                "Reply to <name>'s last email and say yes." },
            { T::messaging }),
        prompt("How do I invite a supporter?",
            { "Make me an invite PDF for my supporters.", "Send my join link to <name>." },
            { T::teamSupporters }),
        prompt("How do I keep on top of my paid ads?",
            { "How are my ads doing this week?", "Tell me when an ad spends more than <amount> a day." },
            { T::ads }),
        prompt("How do I let you send some things without asking first?",
            { "You can send meeting confirmations without asking me.",
                "Stop asking before you reply with thank-you messages." },
            { T::approvals }),
        prompt("How do I make a meme?",
            { "Make a meme about Monday meetings.", "Turn this photo into a meme with the caption <text>." },
            { T::creating }),
        prompt("How do I make an AI avatar video?",
            { "Make an avatar video of me reading this script.",
                "Create a short avatar video welcoming new supporters." },
            { T::creating }),
        prompt("How do I post to all my accounts at once?",
            { "Post this update to all my accounts.",
                "Share this photo on X, Instagram and LinkedIn tonight." },
            { T::publishing }),
        prompt("How do I publish a blog post or update my website?",
            { "Publish this draft as a blog post on my website.",
                "Update the About page of my website with my new bio." },
            { T::publishing }),
        prompt("How do I reply to comments on my posts?",
            { "Show me comments worth a reply from today.",
                "Draft replies to the comments on my latest post." },
            { T::publishing, T::messaging }),
        prompt("How do I run a batch of calls?",
            { "Call everyone on my volunteer list and confirm Saturday.",
                "Run a batch of calls to clients with overdue invoices." },
            { T::messaging }),
        prompt("How do I save a contact?",
            { "Save <name>, <phone>, as a contact.",
                "Add the person who emailed me this morning to my contacts." },
            { T::teamSupporters }),
        prompt("How do I schedule a meeting?",
            { "Schedule a meeting with <name> next Tuesday afternoon.",
                "Find a time for the team to meet this week." },
            { T::office }),
        prompt("How do I see my past digests?",
            { "Show me last week's digests.", "What did yesterday's evening digest say?" }, { T::checkIns }),
        prompt("How do I see what money is coming in and going out?",
            { "What came in and went out this month?", "Show me my biggest expenses this quarter." },
            { T::money }),
        prompt("How do I see what's being said right now?",
            { "What are people saying about me right now?", "Show me the latest mentions of <topic>." },
            { T::watching }),
        prompt("How do I send a WhatsApp or a text?",
            { "WhatsApp <contact> that I'm running ten minutes late.",
                "Text <name> the address of the venue." },
            { T::messaging }),
        prompt("How do I send an invoice?",
            { "Send <client> an invoice for <amount> for last month's work.",
                "Invoice <client> for the workshop." },
            { T::money }),
        prompt("How do I set up a follow-up plan for people I'm waiting on?",
            { "Follow up with everyone who hasn't replied to my proposal in a week.",
                "Set up a follow-up plan for the leads from yesterday's event." },
            { T::messaging }),
        prompt("How do I start a project for something with a finish line?",
            { "Start a project for the product launch on <date>.",
                "Make a project for the office move with its tasks." },
            { T::office }),
        prompt("How do I teach you a rule to always follow?",
            { "Always sign my emails with 'Warm regards'.", "Never post on Sundays." }, { T::goalsStrategy }),
        prompt("How do I tell you about myself?",
            { "Here is my bio; remember it.", "I run a bakery in Pune and care most about local customers." },
            { T::personalizing }),
        prompt("How do I track where my deals stand?",
            { "Where do my open deals stand?", "Move the <client> deal to negotiation." }, { T::money }),
        prompt("How do I turn a script into a voice clip?",
            { "Turn this script into a voice clip in my voice.", "Make an audio version of my latest post." },
            { T::creating }),
        prompt("How do I turn a topic into a slide deck?",
            { "Make a ten-slide deck on <topic>.", "Turn this report into a short presentation." },
            { T::documents, T::creating }),
        prompt("How do I turn my numbers into something I can share?",
            { "Turn this month's numbers into a one-page summary I can share.",
                "Make a chart of my follower growth for the team." },
            { T::analytics }),
    };
    return list;
}

const QList<HelpHowTo>& howTos()
{
    static const QList<HelpHowTo> list {
        howTo("Onboarding your supporters",
            "Bring your team and supporters on board with a one-pager they can scan or tap to join you.",
            { "Tap 'Get my invite PDF' below. I'll build you a one-pager with your name, your join link, and "
              "a QR code.",
                "Share it with your team over WhatsApp, email, or print.",
                "Anyone who scans the QR or opens the link joins as your supporter.",
                "You approve each request and choose how much access they get." },
            { T::teamSupporters },
            HelpAction { QStringLiteral("Get my invite PDF"), HelpActionKind::supporterPdf }),
        howTo("Connecting your accounts",
            "Link the accounts I work through so I can read and act on your behalf.",
            { "Go to Setup, then Connected Accounts.",
                "Pick the account you want to link: Gmail, Outlook, your socials, WhatsApp, payments, and "
                "more.",
                "Sign in when the provider asks. I only get the access you approve.",
                "Then ask me in chat: \"What is on my calendar tomorrow?\"" },
            { T::accounts }),
        howTo("Managing your team", "Invite people, set their roles, and control what they can see.",
            { "Open People, then Team.",
                "Invite someone by email and pick their role: admin, editor, or viewer.",
                "Choose which areas they can see and act in.",
                "They get an invite to join. Change roles or remove access anytime." },
            { T::teamSupporters }),
        howTo("Setting up your dashboard",
            "Tell me what you want to keep an eye on and I will put it front and center.",
            { "Open your Dashboard.", "Ask me in chat: \"Add a widget that tracks mentions of my brand.\"",
                "I set it up and it appears on your dashboard.",
                "Widgets show up when they have something worth your attention." },
            { T::dashboard }),
        howTo("Setting up your Brand Kit",
            "Upload your logo, colours, and document templates once. Vesk pulls from them whenever you ask "
            "for "
            "something on brand.",
            { "Open Profile, then Brand Kit.", "Upload your logo and pick your brand colours.",
                "Add your letterhead and document templates.",
                "Ask for anything on brand and I use what you uploaded." },
            { T::creating }),
        howTo("Approving what I send", "Decide what I may send on my own and what waits for your yes.",
            { "Open Approvals to see what is waiting for you.", "Approve, edit, or decline each item.",
                "Tell me in chat which kinds of messages I may send without asking." },
            { T::approvals }),
        howTo("Getting regular check-ins", "Get a brief at the times that suit you.",
            { "Ask me in chat for a brief at the time you want it.", "Open Digests to read past briefs.",
                "Tell me what to add or leave out and the next brief follows it." },
            { T::checkIns }),
    };
    return list;
}

QList<HelpPrompt> promptsFor(HelpTopic topic)
{
    QList<HelpPrompt> result;
    for (const HelpPrompt& p : prompts()) {
        if (p.topics.contains(topic))
            result << p;
    }
    return result;
}

QList<HelpHowTo> howTosFor(HelpTopic topic)
{
    QList<HelpHowTo> result;
    for (const HelpHowTo& h : howTos()) {
        if (h.topics.contains(topic))
            result << h;
    }
    return result;
}

} // namespace help_catalog
