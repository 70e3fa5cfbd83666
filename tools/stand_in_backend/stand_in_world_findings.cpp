// What the onboarding walk's research finds of each kind of business and
// proposes to watch, told of the business its world seeds: its places, the
// rivals its competitors pages follow (the closest, "cp-1", first), its own
// accounts and dates. A workspace without a business yet walks a small
// neighbourhood bakery's finds, of no seeded world.

#include "stand_in_world.h"

namespace {

using Findings = StandInWorld::Findings;

// Olivia's Bakery: three bakeries in Pune and a coffee counter, beside City
// Beans and Harbour Roasters; Dana Whitfield is known by name and LinkedIn.
Findings bakery()
{
    Findings f;
    f.places = { "FC Road, Pune", "Koregaon Park, Pune", "Baner, Pune" };
    f.rivals = { { "cp-crumb", "City Beans", "The coffee chain two doors down; posts every day.",
                     "https://citybeans.example/",
                     { { "instagram", "citybeans" }, { "youtube", "citybeanstv" } } },
        { "cp-loaf", "Dana Whitfield", "A pastry chef planning a shop of her own; known on LinkedIn only.",
            "", {} },
        { "cp-rise", "Harbour Roasters", "Roasts its own beans and sells pastries at the Saturday market.",
            "", { { "instagram", "harbour.roasters" }, { "tiktok", "harbourroasters" } } } };
    f.footprintDescription = "Research found three shops under your name.";
    f.footprint = { "FC Road", "Koregaon Park", "Baner" };
    f.foundedTitle = "The first bakery opened";
    f.foundedDate = "2014-04-12";
    f.achievements = { { "Opened the third shop", "Mentioned in the local paper." },
        { "Best bakery award 2025", "Listed on the city's site." } };
    f.news = { "Pune food press", "pune food", "Local coverage." };
    f.openings = { "Competitor openings", "bakery opening pune", "" };
    f.xAccount = { "", "@punefoodie", "Reviews bakeries in your area." };
    f.rivalAccount = { "@citybeans", "@citybeans", "" };
    f.channel
        = { "Baking at home", "https://youtube.example/@bakingathome", "Trends your customers follow." };
    f.ownHandle = "@olivias_bakery";
    f.messagesTitle = "Customer messages";
    f.messagesLine = "Answer customers quickly";
    f.messagesWhy = "Questions about orders.";
    f.anniversaryTitle = "Shop anniversary";
    f.anniversaryDate = "2027-04-12";
    f.tillTitle = "Till system";
    f.tillLine = "Sales by day, set up by our team";
    f.reviewsLabel = "Customer reviews";
    f.reviewsDescription = "What people say about the bakeries online.";
    f.salesLabel = "Sales";
    f.salesDescription = "Money coming in, day by day.";
    f.newsLabel = "Local news";
    f.newsNote = "I read the city's papers every morning.";
    f.blogLabel = "The bakery blog";
    f.blogSite = "olivias-bakery.example/blog";
    f.pageLabel = "The menu page";
    f.reviewsRow = "Google reviews";
    f.reviewsLine = "What customers say";
    f.mailWhy = "Your orders arrive here.";
    f.appWhy = "Your app's reviews.";
    f.booksWhy = "Invoices and who owes you.";
    f.paymentsWhy = "Payments as they come in.";
    f.tillName = "Your till";
    f.tillWhy = "Sales by day.";
    f.listingWhy = "Reviews of the shops.";
    f.weakness = "Few local papers write about bakeries.";
    return f;
}

// Noor Hair & Beauty: a four-chair salon on Upper Street, beside Mane
// Street Studio and The Chair Collective.
Findings salon()
{
    Findings f;
    f.places = { "Upper Street, Islington, London" };
    f.rivals
        = { { "cp-crumb", "Mane Street Studio", "The salon round the corner; runs midweek colour offers.",
                "https://manestreetstudio.example/",
                { { "instagram", "manestreetstudio" }, { "tiktok", "manestreet" } } },
              { "cp-loaf", "Bloom Bridal Hair", "A bridal stylist who comes to the venue; no accounts found.",
                  "", {} },
              { "cp-rise", "The Chair Collective", "Rents chairs to freelance stylists on Saturdays.", "",
                  { { "instagram", "thechaircollective" }, { "tiktok", "thechaircollective" } } } };
    f.footprintDescription = "Research found one salon under your name.";
    f.footprint = { "Upper Street, Islington" };
    f.foundedTitle = "The salon opened";
    f.foundedDate = "2018-05-19";
    f.achievements = { { "Added a bridal suite", "Mentioned in the Islington Gazette." },
        { "Best salon in Islington 2025", "Listed on the borough's site." } };
    f.news = { "Islington local press", "islington high street", "Local coverage of the high street." };
    f.openings = { "Salon openings nearby", "salon opening islington", "" };
    f.xAccount = { "", "@camdenbride", "Brides in the area talk about their stylists." };
    f.rivalAccount = { "@manestreetstudio", "@manestreetstudio", "" };
    f.channel = { "Hair colour tutorials", "https://youtube.example/@colourtutorials",
        "The looks your clients ask for." };
    f.ownHandle = "@noorhairandbeauty";
    f.messagesTitle = "Client messages";
    f.messagesLine = "Answer clients quickly";
    f.messagesWhy = "Booking questions and changes.";
    f.anniversaryTitle = "Salon anniversary";
    f.anniversaryDate = "2027-05-19";
    f.tillTitle = "Booking system";
    f.tillLine = "Appointments and takings by day, set up by our team";
    f.reviewsLabel = "Client reviews";
    f.reviewsDescription = "What clients say about the salon online.";
    f.salesLabel = "Takings";
    f.salesDescription = "Money taken at the desk, day by day.";
    f.newsLabel = "Local news";
    f.newsNote = "I read the Islington Gazette every week.";
    f.blogLabel = "The salon blog";
    f.blogSite = "noorhairandbeauty.example/blog";
    f.pageLabel = "The price list";
    f.reviewsRow = "Google reviews";
    f.reviewsLine = "What clients say";
    f.mailWhy = "Bookings and questions arrive here.";
    f.appWhy = "Reviews of the booking app.";
    f.booksWhy = "Invoices and who owes you.";
    f.paymentsWhy = "Card payments as they come in.";
    f.tillName = "Your booking desk";
    f.tillWhy = "Appointments and takings by day.";
    f.listingWhy = "Reviews of the salon.";
    f.weakness = "Few local papers write about salons.";
    return f;
}

// Hill Farm Poultry: three sheds of laying hens near Pune and an egg depot,
// beside Green Valley Eggs and Sunrise Layers.
Findings farm()
{
    Findings f;
    f.places = { "Hill Farm, Talegaon Dabhade", "The egg depot, Pimpri" };
    f.rivals = { { "cp-crumb", "Green Valley Eggs", "A larger farm that posts its tray prices every day.",
                     "https://greenvalleyeggs.example/",
                     { { "facebook", "greenvalleyeggs" }, { "instagram", "greenvalley.eggs" } } },
        { "cp-loaf", "Deshmukh Poultry", "A family farm selling at the Chakan market; no accounts found.", "",
            {} },
        { "cp-rise", "Sunrise Layers", "Sells to the same hotels at a lower price.", "",
            { { "facebook", "sunriselayers" }, { "instagram", "sunriselayers" } } } };
    f.footprintDescription = "Research found the farm and its egg depot.";
    f.footprint = { "Talegaon Dabhade", "Pimpri" };
    f.foundedTitle = "The first shed was built";
    f.foundedDate = "2016-02-08";
    f.achievements = { { "Built the third shed", "Mentioned in Farmers Weekly." },
        { "Best layer flock at the district show 2025", "Listed on the district's site." } };
    f.news = { "Poultry trade news", "egg prices pune", "Egg and feed prices in the district." };
    f.openings = { "New farms nearby", "poultry farm opening pune", "" };
    f.xAccount = { "", "@chefanand", "A chef who writes about where his eggs come from." };
    f.rivalAccount = { "@greenvalleyeggs", "@greenvalleyeggs", "" };
    f.channel
        = { "Poultry care", "https://youtube.example/@poultrycare", "Advice on flock health and feed." };
    f.ownHandle = "@hillfarmpoultry";
    f.messagesTitle = "Buyers' messages";
    f.messagesLine = "Answer buyers quickly";
    f.messagesWhy = "Orders and tray prices.";
    f.anniversaryTitle = "Farm anniversary";
    f.anniversaryDate = "2027-02-08";
    f.tillTitle = "Egg sales book";
    f.tillLine = "Trays sold by day, set up by our team";
    f.reviewsLabel = "Buyers' reviews";
    f.reviewsDescription = "What buyers say about the farm online.";
    f.salesLabel = "Egg sales";
    f.salesDescription = "Trays sold and paid for, day by day.";
    f.newsLabel = "Farm news";
    f.newsNote = "I read the egg and feed prices every morning.";
    f.blogLabel = "The farm diary";
    f.blogSite = "hillfarmpoultry.example/diary";
    f.pageLabel = "The tray price list";
    f.reviewsRow = "Google reviews";
    f.reviewsLine = "What buyers say";
    f.mailWhy = "Buyers' orders arrive here.";
    f.appWhy = "Ratings of the ordering app your buyers use.";
    f.booksWhy = "Invoices and which buyers owe you.";
    f.paymentsWhy = "Buyers' payments as they come in.";
    f.tillName = "Your egg sales book";
    f.tillWhy = "Trays sold by day.";
    f.listingWhy = "What buyers say of the farm.";
    f.weakness = "Few papers write about egg farms.";
    return f;
}

// Ada Advisory: a one-person practice advising logistics firms on pricing,
// beside Harbour Strategy.
Findings consultancy()
{
    Findings f;
    f.places = { "Baner, Pune" };
    f.rivals = { { "cp-crumb", "Harbour Strategy", "A strategy firm that writes up its freight pricing work.",
                     "https://harbourstrategy.example/",
                     { { "twitter", "harbourstrat" }, { "youtube", "" } } },
        { "cp-loaf", "Meher Consulting", "An adviser to Pune's transport firms; no accounts found.", "", {} },
        { "cp-rise", "Freightwise Partners", "Two former freight managers selling pricing audits.", "",
            { { "twitter", "freightwise" }, { "tiktok", "freightwise" } } } };
    f.footprintDescription = "Research found one office under your name.";
    f.footprint = { "Baner" };
    f.foundedTitle = "The practice opened";
    f.foundedDate = "2021-03-01";
    f.achievements = { { "Signed the first retainer client", "Named on Becker Logistics' site." },
        { "Pricing article of the year 2025", "Listed on Logistics Today's site." } };
    f.news = { "Logistics trade press", "freight pricing india", "Freight rates and pricing news." };
    f.openings = { "New advisory firms", "logistics consultancy launch", "" };
    f.xAccount = { "", "@opsleader", "An operations lead who writes about pricing." };
    f.rivalAccount = { "@harbourstrat", "@harbourstrat", "" };
    f.channel = { "Supply chain talks", "https://youtube.example/@supplychaintalks",
        "The talks your clients watch." };
    f.ownHandle = "@adaadvisory";
    f.messagesTitle = "Client messages";
    f.messagesLine = "Answer clients quickly";
    f.messagesWhy = "Questions about the work in hand.";
    f.anniversaryTitle = "Practice anniversary";
    f.anniversaryDate = "2027-03-01";
    f.tillTitle = "Time and billing";
    f.tillLine = "Billable hours by day, set up by our team";
    f.reviewsLabel = "Client testimonials";
    f.reviewsDescription = "What clients say about the practice online.";
    f.salesLabel = "Fees";
    f.salesDescription = "Fees billed and paid, month by month.";
    f.newsLabel = "Industry news";
    f.newsNote = "I read the logistics trade press every morning.";
    f.blogLabel = "The practice's articles";
    f.blogSite = "adaadvisory.example/articles";
    f.pageLabel = "The services page";
    f.reviewsRow = "LinkedIn recommendations";
    f.reviewsLine = "What clients say";
    f.mailWhy = "Clients write to you here.";
    f.appWhy = "Ratings of an app, if you publish one.";
    f.booksWhy = "Invoices and which clients owe you.";
    f.paymentsWhy = "Clients' payments as they come in.";
    f.tillName = "Your time sheet";
    f.tillWhy = "Billable hours by day.";
    f.listingWhy = "What clients say of the practice.";
    f.weakness = "Few papers write about small advisory practices.";
    return f;
}

// Pia's campaign for Ward 12: its offices, the rival candidates (the
// sitting councillor first) and its residents.
Findings campaign()
{
    Findings f;
    f.places = { "Ward 12 office, Station Road", "Community hall, Shivaji Nagar" };
    f.rivals = { { "cp-crumb", "Dev Kulkarni", "The sitting councillor, standing again.",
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

// A neighbourhood bakery the research could find for a leader who has not
// told of a business yet (Rivera Bakery, as the walk's goal proposals and
// the strategist name it): two shops beside Crumb & Co, Loaf Lab and Rise
// Bakehouse, none of them a seeded world's.
Findings neighbourhoodBakery()
{
    Findings f = bakery();
    f.places = { "Market Street", "Harbour Road" };
    f.rivals = { { "cp-crumb", "Crumb & Co", "The other bakery on your street.", "https://crumb.example/",
                     { { "instagram", "crumbandco" }, { "youtube", "" } } },
        { "cp-loaf", "Loaf Lab", "Delivers across the city.", "", {} },
        { "cp-rise", "Rise Bakehouse", "Same pastries, two streets away.", "",
            { { "instagram", "risebakehouse" }, { "tiktok", "risebakes" } } } };
    f.footprintDescription = "Research found two shops under your name.";
    f.footprint = { "Market Street", "Harbour Road" };
    f.foundedTitle = "The bakery opened";
    f.foundedDate = "2019-03-14";
    f.achievements = { { "Opened a second shop", "Mentioned in the local paper." },
        { "Best bakery award 2025", "Listed on the city's site." } };
    f.news = { "Local food press", "bakery news", "Local coverage." };
    f.openings = { "Competitor openings", "bakery opening", "" };
    f.xAccount = { "", "@localfoodie", "Reviews bakeries in your area." };
    f.rivalAccount = { "@crumbandco", "@crumbandco", "" };
    f.ownHandle = "@riverabakery";
    f.anniversaryDate = "2027-03-14";
    f.reviewsDescription = "What people say about the bakery online.";
    f.blogSite = "riverabakery.example/blog";
    f.listingWhy = "Reviews of the shop.";
    return f;
}

} // namespace

StandInWorld::Findings StandInWorld::findingsFor(const QString& kind)
{
    if (kind == u"campaign")
        return campaign();
    if (kind == u"bakery")
        return bakery();
    if (kind == u"salon")
        return salon();
    if (kind == u"poultry_farm")
        return farm();
    if (kind == u"consultancy")
        return consultancy();
    return neighbourhoodBakery();
}
