#pragma once

// What kind of navigation changed the location: the router's trail reads
// it to add, drop or replace its last entry.
enum class NavigationStep {
    go, // the stack was rebuilt for a location (rail, menus, links)
    push, // a page was stacked over the one it was opened from
    pop, // the top page left: the page below it shows again
    replace, // the top page gave its place to another (a refused push included)
    refresh, // the redirects moved the current location on
};
