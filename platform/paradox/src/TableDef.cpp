/*
 * Decides how many bytes each field type takes in a stored record, and maps types to the values
 * minimumLevelFor() returns. storedFieldSize() combines blob descriptors, declared sizes and the
 * fixed sizes from fixedFieldSize().
 */
#include "Format.h"

#include <zet/paradox/TableDef.h>

namespace zet::paradox {

bool isBlobType(FieldType type)
{
    switch (type) {
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FmtMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
        return true;
    default:
        return false;
    }
}

int storedFieldSize(const FieldDef& field)
{
    // A blob field keeps its declared size in the record plus a fixed descriptor.
    if (isBlobType(field.type))
        return field.size + format::BlobDescriptorSize;
    if (field.type == FieldType::Alpha || field.type == FieldType::Bytes)
        return field.size;
    // fixedFieldSize() gives 0 for the types it does not list, Alpha and Bytes among them; those
    // two are handled above.
    return format::fixedFieldSize(field.type);
}

int minimumLevelFor(FieldType type)
{
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Date:
    case FieldType::Short:
    case FieldType::Currency:
    case FieldType::Number:
        return 3;
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FmtMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
        return 4;
    default:
        return 5;
    }
}

namespace format {

int fixedFieldSize(FieldType type)
{
    switch (type) {
    case FieldType::Logical:
        return 1;
    case FieldType::Short:
        return 2;
    case FieldType::Date:
    case FieldType::Long:
    case FieldType::Time:
    case FieldType::AutoInc:
        return 4;
    case FieldType::Currency:
    case FieldType::Number:
    case FieldType::Timestamp:
        return 8;
    case FieldType::Bcd:
        return 17;
    default:
        return 0;
    }
}

int headerSizeByte(const FieldDef& f)
{
    // A Bcd field reports its declared size here, although it is stored in 17 bytes.
    if (f.type == FieldType::Bcd)
        return f.size;
    return storedFieldSize(f);
}

} // namespace format
} // namespace zet::paradox
