#pragma once

// Hands the route table the pages of the signed-out flow and the account
// deletion page: "/login", "/collect-email" (query "state"),
// "/reset-password" (queries "email" and "token"; back goes to "/login") and
// "/delete-account". Call before the router is created.
void registerSignInRoutes();
