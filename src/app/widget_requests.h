#pragma once

// Hands the chat cards and the composer's widgets the requests they make,
// over the shared HTTP client: the cards' pictures, vendor link renewals,
// record lookups, conversation file lists and library documents; the
// composer's uploads, duplicate-document actions and direct-message drafts.
// A second call installs the same again.
void installWidgetRequests();
