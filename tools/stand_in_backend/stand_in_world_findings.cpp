// What the onboarding walk's research finds of each kind of business and
// proposes to watch. A campaign's finds are of its ward, its rival
// candidates and its residents; every other kind walks the shop's.

#include "stand_in_world.h"

StandInWorld::Findings StandInWorld::findingsFor(const QString& kind)
{
    Findings f;
    if (kind == u"campaign") {
        f.places = { "Ward 12 office, Station Road", "Community hall, Shivaji Nagar" };
        f.rivals
            = { { "cp-crumb", "Dev Kulkarni", "The sitting councillor, standing again.",
                    "https://devkulkarni.example/", { { "instagram", "devkulkarni" }, { "youtube", "" } } },
                  { "cp-loaf", "Residents First", "A residents' group fielding its own candidate.", "", {} },
                  { "cp-rise", "Meera Joshi", "Independent, canvassing the same streets.", "",
                      { { "instagram", "meerajoshi.ward12" }, { "tiktok", "meerajoshi" } } } };
        f.footprintDescription = "Research found two offices the campaign works from.";
        f.footprint = { "Station Road", "Shivaji Nagar" };
        f.foundedTitle = "The campaign launched";
        f.foundedDate = "2026-09-01";
        f.achievements = { { "Forty volunteers signed up", "Mentioned in the local paper." },
            { "Every street canvassed once", "Listed on the campaign's site." } };
        f.news = { "Ward 12 in the local press", "ward 12 pune", "Local coverage of the ward." };
        f.openings = { "Council agenda", "pune council ward 12", "" };
        f.xAccount = { "", "@ward12residents", "Residents raise their concerns here." };
        f.rivalAccount = { "@devkulkarni", "@devkulkarni", "" };
        f.channel = { "Pune council sessions", "https://youtube.example/@punecouncil",
            "The debates your residents ask about." };
        f.ownHandle = "@pia_for_ward12";
        f.messagesTitle = "Residents' messages";
        f.messagesLine = "Answer residents quickly";
        f.messagesWhy = "Questions about the ward.";
        f.anniversaryTitle = "Polling day";
        f.anniversaryDate = "2027-06-14";
        f.tillTitle = "Donations";
        f.tillLine = "Donations by day, set up by our team";
        f.reviewsLabel = "Residents' comments";
        f.reviewsDescription = "What residents say about the campaign online.";
        f.salesLabel = "Donations";
        f.salesDescription = "Donations coming in, day by day.";
        f.newsLabel = "Ward news";
        f.newsNote = "I read the ward's news every morning.";
        f.blogLabel = "The campaign blog";
        f.blogSite = "piaforward12.example/blog";
        f.pageLabel = "The manifesto page";
        f.reviewsRow = "Comments on the campaign page";
        f.reviewsLine = "What residents say";
        f.mailWhy = "Residents write to you here.";
        f.appWhy = "Reviews of the ward's app.";
        f.booksWhy = "Donations receipted and pledges owed.";
        f.paymentsWhy = "Donations as they come in.";
        f.tillName = "Your donations desk";
        f.tillWhy = "Cash donations by day.";
        f.listingWhy = "What residents say of the ward office.";
        f.weakness = "Few local papers write about ward races.";
        return f;
    }
    f.places = { "FC Road, Pune", "Koregaon Park, Pune" };
    f.rivals = { { "cp-crumb", "Crumb & Co", "The other bakery on your street.", "https://crumb.example/",
                     { { "instagram", "crumbandco" }, { "youtube", "" } } },
        { "cp-loaf", "Loaf Lab", "Delivers across the city.", "", {} },
        { "cp-rise", "Rise Bakehouse", "Same pastries, two streets away.", "",
            { { "instagram", "risebakehouse" }, { "tiktok", "risebakes" } } } };
    f.footprintDescription = "Research found two shops under your name.";
    f.footprint = { "Market Street", "Harbour Road" };
    f.foundedTitle = "The bakery opened";
    f.foundedDate = "2019-04-12";
    f.achievements = { { "Opened a second shop", "Mentioned in the local paper." },
        { "Best bakery award 2025", "Listed on the city's site." } };
    f.news = { "Pune food press", "pune food", "Local coverage." };
    f.openings = { "Competitor openings", "bakery opening pune", "" };
    f.xAccount = { "", "@punefoodie", "Reviews bakeries in your area." };
    f.rivalAccount = { "@rivalbakes", "@rivalbakes", "" };
    f.channel
        = { "Baking at home", "https://youtube.example/@bakingathome", "Trends your customers follow." };
    f.ownHandle = "@olivias_bakery";
    f.messagesTitle = "Customer messages";
    f.messagesLine = "Answer customers quickly";
    f.messagesWhy = "Questions about orders.";
    f.anniversaryTitle = "Shop anniversary";
    f.anniversaryDate = "2027-03-14";
    f.tillTitle = "Till system";
    f.tillLine = "Sales by day, set up by our team";
    f.reviewsLabel = "Customer reviews";
    f.reviewsDescription = "What people say about the bakery online.";
    f.salesLabel = "Sales";
    f.salesDescription = "Money coming in, day by day.";
    f.newsLabel = "Local news";
    f.newsNote = "I read the city's papers every morning.";
    f.blogLabel = "The bakery blog";
    f.blogSite = "riverabakery.example/blog";
    f.pageLabel = "The menu page";
    f.reviewsRow = "Google reviews";
    f.reviewsLine = "What customers say";
    f.mailWhy = "Your orders arrive here.";
    f.appWhy = "Your app's reviews.";
    f.booksWhy = "Invoices and who owes you.";
    f.paymentsWhy = "Payments as they come in.";
    f.tillName = "Your till";
    f.tillWhy = "Sales by day.";
    f.listingWhy = "Reviews of the shop.";
    f.weakness = "Few local papers write about bakeries.";
    return f;
}
