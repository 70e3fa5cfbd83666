// What each leader's world says of how it is seen: the mentions dossier
// (who spoke of the leader, where, in what tone) and the social audit of
// its accounts beside its closest rival. A workspace without a business
// has neither yet.

#include "stand_in_world.h"

std::optional<StandInWorld::Reputation> StandInWorld::reputation() const
{
    if (business.name.isEmpty())
        return std::nullopt;
    Reputation r;
    r.subject = business.ownerName.toStdString();
    const QString& kind = business.kind;
    if (kind == u"bakery") {
        r.rival = "City Beans";
        r.mentions = { { "news", "City Herald", "Northwind opens a second site in spring.", "positive", 8 },
            { "twitter", "@latteloverz", "Prices went up again?", "NEGATIVE", 6 },
            { "linkedin", "Priya Raman", "Great to see local coffee growing.", "neutral", 4 } };
        r.totalMentions = 12;
        r.summary = "Coverage was mostly positive; one thread questions prices.";
        r.rationale = "Names you and the new site directly.";
        r.narrative
            = { "Craft and care", "Behind-the-bar videos lead engagement.", "Post two of them a week." };
        r.captured = { "Latte art", "Reels reached 12K." };
        r.missed = { "YouTube", "No channel yet." };
        r.bestPost = { "Our spring menu is here — come taste it this weekend!", "A clear offer and a date." };
        r.mix = "More video, fewer stills.";
        r.audience = "Mostly locals aged 25 to 40.";
        r.risk = "Complaints about queue length";
        r.action = { "Reply to reviews within a day", "Unanswered reviews drag ratings." };
        r.teaser = "Instagram reach grew 12 % while Facebook held steady.";
        r.briefing = "Your accounts grew on Instagram; City Beans posts four times as often.";
        r.verdict = "City Beans wins on frequency, you win on engagement.";
        r.overlap = { "Seasonal menus", "Both lean on spring." };
    } else if (kind == u"salon") {
        r.rival = "Mane Street Studio";
        r.mentions = { { "news", "Islington Gazette", "Noor's salon adds a bridal suite for spring weddings.",
                           "positive", 8 },
            { "twitter", "@camdenbride", "Booked my trial at Noor's, the colour was perfect.", "positive",
                6 },
            { "instagram", "@hairbyjess", "Weekend appointments gone in an hour again.", "neutral", 4 } };
        r.totalMentions = 9;
        r.summary = "Brides and regular clients speak well of the colour work; weekend chairs are scarce.";
        r.rationale = "Names the salon and its bridal bookings.";
        r.narrative = { "Colour transformations", "Before-and-after colour posts lead engagement.",
            "Post one colour story a week." };
        r.captured = { "Bridal season", "Bridal reels reached 4K." };
        r.missed = { "Midweek offers", "Tuesday and Wednesday chairs stay empty." };
        r.bestPost = { "Balayage for a June bride — book your trial now.", "A real client and a clear ask." };
        r.mix = "More stylist videos, fewer price cards.";
        r.audience = "Mostly women aged 25 to 45 within two miles.";
        r.risk = "Clients who could not book a weekend appointment";
        r.action = { "Open a midweek booking offer", "Weekend demand spills over unanswered." };
        r.teaser = "Instagram saves grew 18 % on colour posts.";
        r.briefing = "Your colour work draws saves; Mane Street Studio posts offers twice as often.";
        r.verdict = "Mane Street Studio wins on offers, you win on client stories.";
        r.overlap = { "Bridal packages", "Both promote spring weddings." };
    } else if (kind == u"poultry_farm") {
        r.rival = "Green Valley Eggs";
        r.mentions = { { "news", "Farmers Weekly",
                           "Hill Farm Poultry supplies free-range eggs to three hotels.", "positive", 8 },
            { "twitter", "@chefanand", "Best yolks in the district, straight from Hill Farm.", "positive",
                6 },
            { "linkedin", "Ravi Patil", "Egg prices at the wholesale market rose this week.", "neutral",
                4 } };
        r.totalMentions = 7;
        r.summary = "Buyers praise the eggs' freshness; the talk of feed and egg prices is neutral.";
        r.rationale = "Names the farm and its hotel buyers.";
        r.narrative = { "From the flock to the kitchen", "Posts from the sheds draw buyers' questions.",
            "Show one collection round a week." };
        r.captured = { "Hotel buyers", "Two hotels asked for trays after a post." };
        r.missed = { "Retail shops", "No post speaks to local grocers yet." };
        r.bestPost = { "This morning's collection: 4,200 eggs, graded and on the way to our buyers.",
            "A number and a promise of freshness." };
        r.mix = "More from the sheds, fewer price lists.";
        r.audience = "Mostly hotel and restaurant buyers in the district.";
        r.risk = "Questions about feed costs";
        r.action = { "Answer buyers' messages the same day", "Orders go to whoever replies first." };
        r.teaser = "Facebook enquiries from buyers doubled this month.";
        r.briefing = "Buyers find you on Facebook; Green Valley Eggs posts prices daily.";
        r.verdict = "Green Valley Eggs wins on prices, you win on freshness.";
        r.overlap = { "Free-range flocks", "Both show their birds outdoors." };
    } else if (kind == u"campaign") {
        r.rival = "Dev Kulkarni";
        r.mentions = { { "news", "Pune Mirror", "Pia's Ward 12 campaign canvasses every street by June.",
                           "positive", 8 },
            { "twitter", "@ward12residents", "Will the council fix the drains on Station Road?", "NEGATIVE",
                6 },
            { "facebook", "Ward 12 Volunteers", "Forty volunteers joined Saturday's canvass.", "positive",
                4 } };
        r.totalMentions = 14;
        r.summary = "Residents speak of the canvass and the volunteers; drains and roads draw complaints.";
        r.rationale = "Names the candidate and the ward directly.";
        r.narrative = { "On every street", "Canvass photos with residents lead engagement.",
            "Post one street's story after each canvass." };
        r.captured = { "Volunteer drive", "The sign-up post reached 6K residents." };
        r.missed = { "Council questions", "Residents' drainage questions went unanswered." };
        r.bestPost = { "Saturday we knocked on 600 doors in Ward 12 — here is what residents told us.",
            "Residents' own words and a number." };
        r.mix = "More residents' voices, fewer posters.";
        r.audience = "Mostly Ward 12 residents aged 30 to 60.";
        r.risk = "Complaints about drains and potholes";
        r.action
            = { "Answer residents' questions within a day", "Unanswered questions read as indifference." };
        r.teaser = "Facebook reach in the ward grew 22 % after the volunteer drive.";
        r.briefing = "Residents follow your canvass; Dev Kulkarni posts council news twice as often.";
        r.verdict = "Dev Kulkarni wins on council news, you win on the doorstep.";
        r.overlap = { "Roads and drains", "Both speak of the monsoon repairs." };
    } else {
        r.rival = "Harbour Strategy";
        r.mentions = { { "linkedin", "Logistics Today",
                           "How mid-sized freight firms rethink pricing: advice from "
                           "an independent consultant.",
                           "positive", 8 },
            { "twitter", "@opsleader", "Good thread on retainer pricing for advisers.", "positive", 6 },
            { "news", "Business Standard", "Consultancies see clients ask for shorter engagements.",
                "neutral", 4 } };
        r.totalMentions = 6;
        r.summary = "The pricing advice is quoted well; clients' talk of shorter engagements is neutral.";
        r.rationale = "Quotes your pricing advice by name.";
        r.narrative = { "Pricing clarity", "Posts on client pricing lead engagement.",
            "Share one client lesson a week." };
        r.captured = { "Freight pricing", "The pricing article reached 3K readers." };
        r.missed = { "Case studies", "No finished engagement has been written up yet." };
        r.bestPost = { "Three questions I ask every client before a pricing review.", "Useful and short." };
        r.mix = "More client lessons, fewer announcements.";
        r.audience = "Mostly operations and finance leads at logistics firms.";
        r.risk = "Prospects who asked for a proposal and heard nothing";
        r.action = { "Send proposals within two days", "Prospects cool within a week." };
        r.teaser = "LinkedIn followers grew 9 % on the pricing posts.";
        r.briefing = "Your advice draws readers on LinkedIn; Harbour Strategy posts case studies weekly.";
        r.verdict = "Harbour Strategy wins on case studies, you win on advice.";
        r.overlap = { "Freight pricing", "Both write about rising costs." };
    }
    return r;
}
