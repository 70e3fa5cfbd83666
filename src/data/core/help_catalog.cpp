#include "data/core/help_catalog.h"

namespace help_catalog {

namespace {
using T = HelpTopic;

// Steps two how-tos share word for word.
const char* const kConnectedAccountsStep = "Go to Setup, then Connected Accounts.";
const char* const kSignInStep = "Sign in when the provider asks. I only get the access you approve.";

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
                "I want monthly revenue at ₹10 lakh within two quarters. Make that a goal and keep an "
                "eye on it." },
            { T::goalsStrategy }),
        prompt("How do I build a strategy to get there?",
            { "Help me build a strategy to hit my follower goal. Ask me whatever you need first.",
                "Draft a 90-day plan to grow my audience, then walk me through it." },
            { T::goalsStrategy }),
        prompt("How do I get you to watch a rival?",
            { "Start tracking <competitor> as a competitor and summarize what they are saying each "
              "week.",
                "Keep an eye on <competitor> and tell me the moment they change pricing or launch "
                "something new." },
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
                "Put my overdue invoices on my dashboard so I see them every day." },
            { T::dashboard, T::money }),
        prompt("How do I let you send some things without asking first?",
            { "Send payment reminders for invoices under ₹5,000 without asking me first.",
                "Auto-approve calendar invites from my own team, but ask me about everything else." },
            { T::approvals, T::goalsStrategy }),
        prompt("How do I get a regular brief?",
            { "Send me a brief every morning at 8 with what matters today.",
                "Every Friday, summarize the week for me." },
            { T::checkIns }),
        prompt("How do I see my past digests?",
            { "Show me last week's digests.", "What did yesterday's evening digest say?" }, { T::checkIns }),
        prompt("How do I get you to send an email?", { "Email <contact> and ask for the signed contract." },
            { T::messaging }),
        prompt("How do I send a WhatsApp or a text?",
            { "WhatsApp <contact> that I'm running ten minutes late.",
                "Text <name> the address of the venue." },
            { T::messaging }),
        prompt("How do I reply to comments on my posts?", { "Show me comments worth a reply from today." },
            { T::messaging }),
        prompt("How do I set up a follow-up plan for people I'm waiting on?",
            { "Start a follow-up plan for everyone who hasn't replied to my proposal in five days.",
                "Enroll <name> in a three-step follow-up plan: a nudge, a call, then a final email." },
            { T::messaging }),
        prompt("How do I call someone instead of messaging them?",
            { "Call <contact> and confirm our meeting on Friday.",
                "Ring <contact> and ask whether the delivery arrived." },
            { T::messaging }),
        prompt("How do I run a batch of calls?",
            { "Call everyone on my volunteer list and confirm Saturday.",
                "Run a batch of calls to clients with overdue invoices." },
            { T::messaging }),
        prompt(
            "How do I get you to add a task?", { "Add a task to call <name> by Thursday." }, { T::office }),
        prompt("How do I schedule a meeting?", { "Schedule a meeting with <name> next Tuesday afternoon." },
            { T::office }),
        prompt("How do I save a contact?", { "Save <name>, <phone>, as a contact." }, { T::office }),
        prompt("How do I start a project for something with a finish line?",
            { "Start a project for the product launch on <date>.",
                "Make a project for the office move with its tasks." },
            { T::office }),
        prompt("How do I get you to remember something and bring it back up later?",
            { "Remember that <name> prefers calls over email, and remind me next time I reach out to "
              "them.",
                "Note that our biggest client renews in March. Bring it up again in February." },
            { T::office, T::personalizing }),
        prompt("How do I get you to draft content in my voice?",
            { "Draft a LinkedIn post about <topic> in my voice.",
                "Write three tweets about our launch, sounding like me." },
            { T::publishing }),
        prompt("How do I post to all my accounts at once?", { "Post this update to all my accounts." },
            { T::publishing }),
        prompt("How do I make an AI avatar video?",
            { "Make an avatar video of me reading this script.",
                "Create a short avatar video welcoming new supporters." },
            { T::publishing }),
        prompt("How do I publish a blog post or update my website?",
            { "Publish this draft as a blog post on my website.",
                "Update the About page of my website with my new bio." },
            { T::publishing }),
        prompt("How do I invite a supporter?", { "Make me an invite PDF for my supporters." },
            { T::teamSupporters }),
        prompt("How do I add someone to my team?", { "Invite <name> at <email> to my team as an editor." },
            { T::teamSupporters }),
        prompt(
            "How do I check how my posts are doing?", { "How did my posts do this week?" }, { T::analytics }),
        prompt("How do I get a performance report?", { "Send me a performance report for last month." },
            { T::analytics }),
        prompt("How do I get a report on a specific goal or person I'm tracking?",
            { "How am I doing on my follower goal?", "Give me a report on what <person> said this month." },
            { T::analytics }),
        prompt("How do I keep on top of my paid ads?", { "How are my ads doing this week?" }, { T::ads }),
        prompt("How do I adjust an ad campaign?",
            { "Lower the daily budget of my <campaign> campaign to <amount>." }, { T::ads }),
        prompt("How do I send an invoice?",
            { "Send <client> an invoice for <amount> for last month's work.",
                "Invoice <client> for the workshop." },
            { T::money }),
        prompt("How do I chase an overdue invoice?",
            { "Send a polite reminder for invoice <number> to <client>.",
                "Chase every invoice that is more than two weeks overdue." },
            { T::money }),
        prompt("How do I see what money is coming in and going out?",
            { "What came in and went out this month?", "Show me my biggest expenses this quarter." },
            { T::money }),
        prompt("How do I track where my deals stand?",
            { "Where do my open deals stand?", "Move the <client> deal to negotiation." }, { T::money }),
        prompt("How do I teach you a rule to always follow?",
            { "Remember: never schedule meetings before 11am.",
                "Always write my posts in a punchy, no-emoji voice." },
            { T::personalizing, T::goalsStrategy }),
        prompt("How do I tell you about myself?", { "Here is my bio; remember it." }, { T::personalizing }),
        prompt("How do I get a deep-dive briefing?",
            { "Give me a deep-dive briefing on <topic> with sources." }, { T::research }),
        prompt("How do I see what's being said right now?", { "What are people saying about me right now?" },
            { T::research }),
        prompt("How do I get you to read a file?", { "Read the file I just attached and summarize it." },
            { T::documents }),
        prompt("How do I turn my numbers into something I can share?",
            { "Turn this month's numbers into a one-page summary I can share." }, { T::documents }),
        prompt("How do I get you to draft a report or memo?",
            { "Draft a one-page performance summary for last month and share it with me when done.",
                "Write me a briefing memo on <topic>. Keep it short and punchy.",
                "Change the intro of that report to focus on <point>. It updates the same document." },
            { T::creating }),
        prompt("How do I get a proposal or letter on my letterhead?",
            { "Draft a proposal for <client> on my letterhead.",
                "Write a thank-you letter to <name> on my letterhead." },
            { T::creating }),
        prompt("How do I turn a topic into a slide deck?",
            { "Make a ten-slide deck on <topic>.", "Turn this report into a short presentation.",
                "Make a deck for my board meeting on last quarter's numbers, on my brand kit." },
            { T::creating }),
        prompt("How do I get a video made?",
            { "Make a 30-second video announcing <event>.", "Turn my latest blog post into a short video.",
                "Make a short vertical video for Instagram about <topic>." },
            { T::creating, T::publishing }),
        prompt("How do I ask for an image or graphic?",
            { "Make me an image of <description>.", "Make me an image of <description> in my brand colours.",
                "Refine the image that's open: <what to change>." },
            { T::creating }),
        prompt("How do I edit an image I already have?",
            { "Remove the background from the photo I just uploaded.",
                "Crop this image to a square and brighten it a little." },
            { T::creating }),
        prompt("How do I make a meme?",
            { "Make a meme about Monday meetings.", "Turn this photo into a meme with the caption <text>." },
            { T::creating }),
        prompt("How do I turn a script into a voice clip?",
            { "Make a voice clip that says: <your script here>.",
                "Make a voice clip in a female voice that says: <your script here>.",
                "Make a voice clip in Hindi that says: <your script here>." },
            { T::creating }),
    };
    return list;
}

const QList<HelpHowTo>& howTos()
{
    static const QList<HelpHowTo> list {
        howTo("Onboarding your supporters",
            "Bring your team and supporters on board with a one-pager they can scan or tap to join "
            "you.",
            { "Tap 'Get my invite PDF' below. I'll build you a one-pager with your name, your join "
              "link, and a QR code.",
                "Share it with your team over WhatsApp, email, or print.",
                "Anyone who scans the QR or opens the link joins as your supporter.",
                "You approve each request and choose how much access they get." },
            { T::teamSupporters },
            HelpAction { QStringLiteral("Get my invite PDF"), HelpActionKind::supporterPdf }),
        howTo("Connecting your accounts",
            "Link the accounts I work through so I can read and act on your behalf.",
            { kConnectedAccountsStep,
                "Pick the account you want to link: Gmail, Outlook, your socials, WhatsApp, payments, "
                "and more.",
                kSignInStep, "Once linked, ask me in chat, like \"What is on my calendar tomorrow?\"" },
            { T::accounts }),
        howTo("Managing your team", "Invite people, set their roles, and control what they can see.",
            { "Open People, then Team.",
                "Invite someone by email and pick their role: admin, editor, or viewer.",
                "Choose which areas they can see and act in.",
                "They get an invite to join. Change roles or remove access anytime." },
            { T::teamSupporters }),
        howTo("Setting up your dashboard",
            "Tell me what you want to keep an eye on and I will put it front and center.",
            { "Open your Dashboard.",
                "Ask me in chat for what you want to see, like \"Add a widget that tracks mentions of "
                "my brand.\"",
                "I set it up and it appears on your dashboard.",
                "Widgets show up when they have something worth your attention." },
            { T::dashboard }),
        howTo("Setting up your Brand Kit",
            "Upload your logo, colours, and document templates once. Vesk pulls from them whenever "
            "you ask for something on brand.",
            { "Go to What I Know About You, then Brand Kit.",
                "Upload your logo and add your primary and secondary brand colours.",
                "Upload your letterhead template (.docx) and PowerPoint master (.pptx) so Vesk puts "
                "proposals and decks on them.",
                "Save. Vesk uses your default kit automatically. Add more kits for different brands or "
                "product lines." },
            { T::creating, T::personalizing }),
        howTo("Setting a standing rule",
            "Describe an if-then situation in plain English and I'll turn it into a rule you can "
            "review before it runs.",
            { "Open Decisions from the menu.",
                "Tell me the situation and what you want me to do, like \"If a competitor drops their "
                "price, alert me within the hour.\"",
                "I draft the rule and show you exactly when it fires and what it does.",
                "Turn it on, edit it, or ask me to change it. It only runs once you approve it." },
            { T::goalsStrategy }),
        howTo("Watching your cameras",
            "See what's happening on any camera on your account and ask me about it.",
            { "Open Setup, then Your Business.",
                "If you have cameras connected, tap Cameras under Your own environment, then pick a "
                "feed to expand the live view.",
                "Ask me what I am seeing, like \"What is happening in this feed right now?\"",
                "I'll describe what's on screen and flag anything worth your attention." },
            { T::watching }),
        howTo("Managing what I'm watching",
            "See what I'm watching in the world outside your own accounts, and adjust it.",
            { "Open Setup, then Rest of the World. It sits under What I Am Watching, next to Your "
              "Business, which is your connected accounts.",
                "Tap a platform to see what I'm watching there and why, like a competitor's account or "
                "a topic you follow.",
                "Adjust how closely I watch it, or ask me to stop.",
                "Removing one here doesn't delete anything I've already told you about it." },
            { T::watching }),
        howTo("Approving what I draft for you",
            "Everything I draft, whether a message, a post, or a reply, waits for your yes. Nothing "
            "sends on its own.",
            { "Open Awaiting your approval from the menu to see everything waiting on you.",
                "Each item shows exactly what I am about to do and why.",
                "Approve it to send as is, edit it first, or reject it and tell me what to change.",
                "Nothing goes out, gets posted, or gets saved until you approve it." },
            { T::approvals }),
        howTo("Setting up a scheduled check-in",
            "Tell me what you want checked and how often, and I'll run it on a schedule.",
            { "Open Scheduled check-ins from the menu.",
                "Ask me in chat to set one up, like a daily morning brief. Tell me how often to run it "
                "and where to send it, like \"every Monday morning on WhatsApp.\" Or tap Browse library "
                "to start from one already made.",
                "I run it on schedule. Pause it anytime from the same page, or ask me in chat to change "
                "it." },
            { T::checkIns }),
        howTo("Browsing the check-in library",
            "Pick from ready-made check-ins instead of describing one from scratch.",
            { "Open Scheduled check-ins from the menu, then tap Browse library.",
                "Browse check-ins built for common needs, like a weekly performance summary.",
                "Tap one to add it as is, or adjust it before turning it on.",
                "It joins your scheduled check-ins and runs from there." },
            { T::checkIns }),
        howTo("Building a follow-up plan",
            "Set up a sequence of nudges for people you're waiting to hear back from.",
            { "Open Follow-up plans from the menu.",
                "Describe it in chat: who it is for and the steps you want, like a reminder, then a "
                "call, then a final email.",
                "Tell me how many days to wait between each step, or tap Browse library to pick one "
                "already made.",
                "Review what I put together and approve it to turn it on.",
                "Every message still waits for your ok before it sends, unless you tell me otherwise." },
            { T::messaging }),
        howTo("Saving a message template",
            "Save a message once and reuse it across WhatsApp, email, SMS, or voice calls.",
            { "Open Setup, then the template page for the channel you want: WhatsApp, Email, SMS, or "
              "Voice.",
                "Tap to create a new template and write the message, using placeholders like <name> for "
                "details that change.",
                "Save it. It's now available whenever you or I send that kind of message.",
                "Edit or remove a template anytime from the same page." },
            { T::messaging }),
        howTo("Tracking a project", "Give a project a finish line and I'll keep tabs on it until it's done.",
            { "Open Projects from the menu.",
                "Ask me in chat to start one, like \"Start a project for the office move, due end of "
                "next month.\"",
                "Tell me what to link to it: existing notes, check-ins, follow-up plans, or tasks, and "
                "I will keep them together.",
                "Open the project anytime, or ask me for a progress update." },
            { T::office }),
        howTo("Handling your reviews",
            "Once you tell me the rule, I draft a reply to new reviews. You decide what goes out.",
            { "Tell me how you want reviews handled, like \"Draft a reply to every new review, and "
              "keep the tone warm.\"",
                "Open Reviews from the menu and tap a review with a draft on it.",
                "Approve & post it, regenerate it for another try, or skip it.",
                "Nothing posts to any review site until you approve it." },
            { T::publishing }),
        howTo("Generating a report",
            "Ask me for a report on any goal, person, or topic you're tracking, and I'll put it "
            "together.",
            { "Open a report from the Reports on section, or just ask me in chat.",
                "Tell me what you want the report on, like a goal, a competitor, or your social "
                "performance.",
                "I pull the numbers together and write it up.",
                "Download it or ask me to change the focus. It updates the same report." },
            { T::analytics }),
        howTo("Connecting Zoho Books and Razorpay",
            "Link your accounting and payments accounts so I can see invoices, payments, and what "
            "you are owed.",
            { kConnectedAccountsStep,
                "Pick Zoho Books to link your invoices and accounting, or Razorpay to link your "
                "payments.",
                kSignInStep,
                "Once linked, ask me things like \"What invoices are still unpaid?\" or \"Send an "
                "invoice to <client>.\"" },
            { T::money, T::accounts }),
        howTo("Using a Playbook",
            "Playbooks are step-by-step guides I follow for a recurring job, in your own words.",
            { "Open Playbooks from the menu.",
                "Browse the library or ask me to build one, like a playbook for onboarding a new "
                "client.",
                "I draft the steps. Review them, edit anything, and save it.",
                "Ask me to run it whenever the job comes up, and I follow it the same way each time." },
            { T::personalizing }),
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
