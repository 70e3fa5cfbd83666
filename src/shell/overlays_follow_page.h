#pragma once

class QWidget;
class Router;

// Sheets, dialogs, side panels and menus belong to the page they were
// opened over. When another page comes to the front (an action in a sheet
// or a toast opens a page, a link, a location-less page pushed on top), the
// ones the person could close themselves close, so the page asked for is in
// front instead of under them. One that waits for its answer (not
// dismissible) stays. Follows `router`'s stacks in the window of its root
// navigator for the router's life.
void closeOverlaysWhenThePageChanges(Router* router);

// The page `router` shows in front: the top page of its root stack, or of
// the nested stack of the shell on top, down to the innermost.
QWidget* frontPageOf(const Router* router);
