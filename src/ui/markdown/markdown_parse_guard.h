#pragma once

#include <QByteArray>

#include <span>

// What the text goes through before the markdown parser. cmark-gfm spends
// time that grows with the square of a run of some forms, where a reply of a
// few hundred kilobytes would hold the window for seconds; these forms are
// dealt with first, the first two written so that they show as they would
// have:
//
// - An image opener ("![") whose link text never closes stays on the
//   parser's list of open brackets, and every link closed after it walks
//   that list again. In one paragraph, openers past maxOpenImages still open
//   are escaped ("!\["): they show as the same "![" text, as an unclosed
//   opener would.
// - Each cell of a table row is appended at the end of a list walked from
//   its start. On one line, pipes past maxRowCells are escaped ("\|"): in a
//   table row they join the text of the last cell kept (a row's cells past
//   the header's count are left out anyway), and elsewhere they show as the
//   same "|". A table is at most maxRowCells columns wide: a wider one shows
//   as its text.
// - Looking for a mail address, the links of bare addresses walk from each
//   '@' to the end of the run of address characters (letters, digits and
//   ".-_@") it lies in, for up to a thousand '@' of one text: a run of
//   "a@a@a@…" takes seconds per megabyte. A text holding a run of more than
//   maxAddressRun such characters with more than one '@' is parsed without
//   links of bare addresses (those in angle brackets and markdown links stay
//   links).
//
// Lines of fenced code blocks are left alone (a backslash would show there;
// in a code span among text it does, past those counts). The text keeps its
// lines, so line numbers still match.
//
// For forms not known here, one parse takes at most parseTimeNsPerByte of
// the thread's processor time per byte of its text, or minParseTimeMs
// (ordinary text takes a tenth of that or less, so that a build with
// sanitizers stays well within it; the time is looked at as the
// parser makes its nodes): a text whose parse passes it is shown plain, as a
// text whose tree would take too much memory is (MarkdownDocument), and the
// first such text is logged.
namespace markdown_parse_guard {

inline constexpr int maxOpenImages = 32;
inline constexpr int maxRowCells = 128;
inline constexpr int maxAddressRun = 4096;
inline constexpr int maxAddressRunAts = 1;
inline constexpr qint64 minParseTimeMs = 100;
inline constexpr qint64 parseTimeNsPerByte = 400;

// `utf8` with the forms above taken apart; the same bytes when it holds none.
QByteArray withLinearForms(const QByteArray& utf8);

// `utf8` with a backslash before each byte at `at` (in order, no repeats),
// which the parser then reads as that character written out; the same bytes
// when `at` is empty.
QByteArray withBackslashesAt(const QByteArray& utf8, std::span<const qsizetype> at);

// Whether `utf8` holds a run of address characters too long for the links
// of bare addresses (above).
bool hasLongAddressRun(const QByteArray& utf8);

} // namespace markdown_parse_guard
