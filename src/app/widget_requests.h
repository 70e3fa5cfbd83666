#pragma once

// Hands the chat cards and the composer's widgets the requests they make,
// over the shared HTTP client: the cards' pictures, vendor link renewals,
// record lookups, conversation file lists and library documents; the
// composer's uploads, duplicate-document actions, direct-message drafts and
// the leader's own text; the connect widgets' OAuth round trips, X link check
// and asset calls.
// A second call installs the same again.
void installWidgetRequests();
