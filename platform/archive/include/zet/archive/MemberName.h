#pragma once

#include <QByteArray>
#include <QString>

namespace zet::archive {

// The bare file name under which a member with this stored name is written:
// any folder or drive part (either slash, "C:") is dropped. Returns an empty
// string for names that cannot be used: empty, ".", "..", containing NUL, or
// longer than a file name may be. utf8 selects the encoding flag of the
// member; otherwise the name is read in code page 1252.
QString bareMemberName(const QByteArray& stored, bool utf8);

// True when the stored name denotes a folder (ends in a slash).
bool isFolderName(const QByteArray& stored);

} // namespace zet::archive
