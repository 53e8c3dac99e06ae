#pragma once

#include "zet/stream/ObjectRecord.h"
#include "zet/stream/StreamError.h"

#include <QString>

#include <vector>

namespace zet::stream {

// The text notation of component files:
//   object Name: TClass        (or "object TClass" without a name)
//     Prop = Value             (two spaces more per level)
//     object Child: TOther
//     end
//   end
// Values: integers in decimal; identifiers bare; strings in single quotes with
// characters below the space and the quote itself written as #<code>, split
// into 64-character pieces joined by " +"; sets as [a, b]; lists as ( ... );
// binary data as { hex }. Lines end with CR LF.
QString objectToText(const ObjectRecord& root);

// Parses every object of a text (one after another). Malformed text throws
// StreamError "<what> on line <n>"; nothing is returned then.
std::vector<ObjectRecord> textToObjects(const QString& text);

} // namespace zet::stream
