// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// What Pippet types into a terminal is text, never keys.
namespace pippet::TypedText {

// The text without control characters (C0, DEL and C1) other than tab and line feed: a transcript
// holding "\x1b[201~", "\r" or "\x03" cannot end a bracketed paste early, press Return or Ctrl+C.
QString plain(const QString& text);

}  // namespace pippet::TypedText
