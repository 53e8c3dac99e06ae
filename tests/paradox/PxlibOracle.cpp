/*
 * Drives the system pxlib as a separate implementation of the Paradox format, so tests can compare
 * this layer's files against it. pxlibRead opens a table and a padded copy of its blob file,
 * copies header facts, and renders every field of every record as text in the same notation
 * valueText gives for this layer's own Values, so both sides compare as string lists.
 * pxlibPrimaryIndex returns the (level, record count) pairs pxlib reads from an index. pxlibWrite
 * builds a pxlib field list from a TableDef and inserts each Record, encoding texts into the
 * requested code page. Each entry point calls boot first, so PX_boot has run before any other
 * pxlib call.
 */
#include "PxlibOracle.h"

#include <zet/common/CodePage.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTime>

extern "C" {
#include <paradox.h>
}

#include <iconv.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace zet::test {

using paradox::FieldType;
using paradox::Value;

namespace {

// Runs PX_boot from a constructor, so that the function-local static instance in boot runs it
// once, on the first call.
struct Booted {
    Booted() { PX_boot(); }
};

void boot()
{
    // A local static is constructed once even under concurrent first calls (C++11), so pxlib is
    // booted exactly once per process.
    static Booted b;
}

// Error handler for PX_new2 that discards pxlib's messages; each caller still detects failure from
// negative return codes or null results.
void quietErrors(pxdoc_t*, int, const char*, void*) {}

// Fifteen significant digits in 'g' form, e.g. 0.1 gives "0.1" and 1234.5 gives "1234.5"; the read
// side and valueText both use it, so equal doubles give equal text.
QString numberText(double d)
{
    return QString::number(d, 'g', 15);
}

// iconv between "CP<codePage>" and UTF-8, independent of the table layer's
// own conversion.
QByteArray iconvBytes(const QByteArray& to, const QByteArray& from, const QByteArray& in)
{
    iconv_t cd = iconv_open(to.constData(), from.constData());
    if (cd == iconv_t(-1))
        throw std::runtime_error("iconv does not know " + from.toStdString() + " to " + to.toStdString());
    // A single iconv call must fit all output, so the buffer allows four bytes per input byte plus
    // slack; 10 input bytes get a 56-byte buffer.
    QByteArray out(in.size() * 4 + 16, '\0');
    // POSIX iconv takes char** and advances the pointers and counts as it consumes input and fills
    // output.
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = size_t(in.size());
    char* dst = out.data();
    size_t dstLeft = size_t(out.size());
    // On success the whole input is consumed and dstLeft holds the unused tail of the buffer.
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    // Closed before the result is checked, so the descriptor is also released when the next line
    // throws.
    iconv_close(cd);
    if (r == size_t(-1))
        throw std::runtime_error("iconv cannot convert a test text");
    // Trims to the bytes actually written: a 56-byte buffer with 50 left gives 6 bytes.
    out.resize(out.size() - qsizetype(dstLeft));
    return out;
}

// Code page in iconv's notation, e.g. 866 gives "CP866".
QByteArray cpName(int codePage)
{
    return "CP" + QByteArray::number(codePage);
}

} // namespace

// Null is checked first, so std::get is only reached for a present value; the alternative taken
// must match the field type, or std::get throws std::bad_variant_access.
QString valueText(FieldType type, const Value& v)
{
    if (paradox::isNull(v))
        return QStringLiteral("<null>");
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Memo:
    case FieldType::FmtMemo:
        return std::get<QString>(v);
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
        return QString::number(std::get<std::int64_t>(v));
    case FieldType::Number:
    case FieldType::Currency:
        return numberText(std::get<double>(v));
    case FieldType::Logical:
        return std::get<bool>(v) ? QStringLiteral("true") : QStringLiteral("false");
    case FieldType::Date:
        return std::get<QDate>(v).toString(QStringLiteral("yyyy-MM-dd"));
    case FieldType::Time:
        return std::get<QTime>(v).toString(QStringLiteral("HH:mm:ss"));
    case FieldType::Timestamp:
        return std::get<QDateTime>(v).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Every type not listed above is read as a QByteArray and shown as lower-case hex.
    default:
        return QString::fromLatin1(std::get<QByteArray>(v).toHex());
    }
}

// One text per field of def, in field order; r is indexed without a bounds check, so it must hold
// at least def.fields.size() values.
QStringList recordText(const paradox::TableDef& def, const paradox::Record& r)
{
    QStringList out;
    for (size_t i = 0; i < def.fields.size(); ++i)
        out << valueText(def.fields[i].type, r[i]);
    return out;
}

PxlibTable pxlibRead(const QString& dbPath, const QString& mbPath)
{
    boot();
    // Null allocator arguments leave pxlib on its own allocation functions, which the px->free
    // calls below match.
    pxdoc_t* px = PX_new2(quietErrors, nullptr, nullptr, nullptr);
    // Nothing is open yet on failure, so PX_delete alone releases the document.
    if (PX_open_file(px, dbPath.toLocal8Bit().constData()) < 0) {
        PX_delete(px);
        throw std::runtime_error("pxlib cannot open " + dbPath.toStdString());
    }
    // pxlib 0.6.8 overruns its stack on blob files whose size is a multiple of
    // 4 KB (every well-formed one); it reads a copy with one byte appended.
    QTemporaryDir padded;
    // The temporary directory lives until the function returns, so the padded copy stays on disk
    // through every record read and is removed afterwards.
    QString mbCopy;
    if (!mbPath.isEmpty()) {
        mbCopy = padded.filePath(QStringLiteral("padded.mb"));
        // Copy, then append one zero byte, e.g. a 4096-byte blob file becomes a 4097-byte copy.
        QFile::copy(mbPath, mbCopy);
        QFile f(mbCopy);
        f.open(QIODevice::Append);
        f.write("\0", 1);
    }
    // The table is already open here, so failure must close as well as delete.
    if (!mbCopy.isEmpty() && PX_set_blob_file(px, mbCopy.toLocal8Bit().constData()) < 0) {
        PX_close(px);
        PX_delete(px);
        throw std::runtime_error("pxlib cannot open the blob file");
    }
    PxlibTable t;
    pxhead_t* h = px->px_head;
    // The header's code page decides decoding: 1252 and 0 are decoded here with fromCp1252, and
    // anything else is handed to pxlib's UTF-8 target encoding.
    const int codePage = h->px_doscodepage;
    const bool converted = codePage != 1252 && codePage != 0;
    if (converted)
        PX_set_targetencoding(px, "UTF-8");
    t.fileVersion = h->px_fileversion;
    t.blockSizeKb = h->px_maxtablesize;
    t.recordCount = h->px_numrecords;
    t.keyFieldCount = h->px_primarykeyfields;
    // A null table name becomes an empty string instead of being passed to fromLatin1.
    t.tableName = QString::fromLatin1(h->px_tablename ? h->px_tablename : "");
    for (int i = 0; i < h->px_numfields; ++i)
        t.fields.emplace_back(h->px_fields[i].px_ftype, h->px_fields[i].px_flen);
    for (int r = 0; r < h->px_numrecords; ++r) {
        // Returns an array of newly allocated per-field values; each element and the array itself
        // are freed below, once the row's text is taken.
        pxval_t** vals = PX_retrieve_record(px, r);
        if (!vals) {
            PX_close(px);
            PX_delete(px);
            throw std::runtime_error("pxlib cannot read record " + std::to_string(r));
        }
        QStringList row;
        for (int i = 0; i < h->px_numfields; ++i) {
            pxval_t* v = vals[i];
            const int type = h->px_fields[i].px_ftype;
            QString text;
            // Same marker valueText uses, so null compares equal on both sides.
            if (v->isnull) {
                text = QStringLiteral("<null>");
            } else {
                switch (type) {
                case pxfAlpha:
                    text = converted ? QString::fromUtf8(v->value.str.val, v->value.str.len)
                                     : fromCp1252(v->value.str.val, v->value.str.len);
                    break;
                case pxfMemoBLOb:
                case pxfFmtMemoBLOb:
                    // Memo bytes arrive in the file's code page even with a target encoding set,
                    // so they are converted here with iconv from CP<codePage>.
                    text = converted ? QString::fromUtf8(iconvBytes(
                                           "UTF-8", cpName(codePage),
                                           QByteArray(v->value.str.val, v->value.str.len)))
                                     : fromCp1252(v->value.str.val, v->value.str.len);
                    break;
                case pxfShort:
                case pxfLong:
                case pxfAutoInc:
                    text = QString::number(v->value.lval);
                    break;
                case pxfNumber:
                case pxfCurrency:
                    text = numberText(v->value.dval);
                    break;
                case pxfLogical:
                    text = v->value.lval ? QStringLiteral("true") : QStringLiteral("false");
                    break;
                case pxfDate: {
                    int y = 0, m = 0, d = 0;
                    // The stored day count plus a fixed offset is what PX_SdnToGregorian takes;
                    // the parts are zero-padded, so a year of 5 prints as 0005 and a month of 3 as
                    // 03.
                    PX_SdnToGregorian(v->value.lval + 1721425, &y, &m, &d);
                    text = QStringLiteral("%1-%2-%3")
                               .arg(y, 4, 10, QLatin1Char('0'))
                               .arg(m, 2, 10, QLatin1Char('0'))
                               .arg(d, 2, 10, QLatin1Char('0'));
                    break;
                }
                case pxfTime:
                    // Milliseconds since midnight, printed to whole seconds: 45296000 gives
                    // "12:34:56".
                    text = QTime::fromMSecsSinceStartOfDay(int(v->value.lval))
                               .toString(QStringLiteral("HH:mm:ss"));
                    break;
                case pxfTimestamp: {
                    // pxlib's own date and time formatting overruns its buffers;
                    // its calendar conversion is used on the stored values.
                    const double days = std::floor(v->value.dval / 86400000.0);
                    const auto ms = qint64(v->value.dval - days * 86400000.0);
                    int y = 0, m = 0, d = 0;
                    PX_SdnToGregorian(long(days) + 1721425, &y, &m, &d);
                    text = QStringLiteral("%1-%2-%3 %4")
                               .arg(y, 4, 10, QLatin1Char('0'))
                               .arg(m, 2, 10, QLatin1Char('0'))
                               .arg(d, 2, 10, QLatin1Char('0'))
                               .arg(QTime::fromMSecsSinceStartOfDay(int(ms)).toString(
                                   QStringLiteral("HH:mm:ss")));
                    break;
                }
                // BCD arrives as text from pxlib and is shown as stored.
                case pxfBCD:
                    text = QString::fromLatin1(v->value.str.val, v->value.str.len);
                    break;
                default:
                    text = QString::fromLatin1(QByteArray(v->value.str.val, v->value.str.len).toHex());
                }
            }
            row << text;
            // For these types pxlib allocates the string separately, so it is freed before the
            // value that points to it; numeric values have nothing extra to free.
            if ((type == pxfAlpha || type == pxfMemoBLOb || type == pxfFmtMemoBLOb || type == pxfBLOb ||
                 type == pxfGraphic || type == pxfOLE || type == pxfBytes || type == pxfBCD) &&
                !v->isnull && v->value.str.val)
                px->free(px, v->value.str.val);
            px->free(px, v);
        }
        // The array goes last, after every element it points to.
        px->free(px, vals);
        t.rows.push_back(row);
    }
    PX_close(px);
    PX_delete(px);
    return t;
}

std::vector<std::pair<int, int>> pxlibPrimaryIndex(const QString& pxPath)
{
    boot();
    pxdoc_t* px = PX_new2(quietErrors, nullptr, nullptr, nullptr);
    // The || short-circuits, so the index is read only from a file that opened; either failure
    // throws.
    if (PX_open_file(px, pxPath.toLocal8Bit().constData()) < 0 || PX_read_primary_index(px) < 0) {
        PX_delete(px);
        throw std::runtime_error("pxlib cannot read the primary index " + pxPath.toStdString());
    }
    std::vector<std::pair<int, int>> out;
    // After PX_read_primary_index, px_data holds px_datalen index entries.
    const auto* entries = static_cast<const pxpindex_t*>(px->px_data);
    for (int i = 0; i < px->px_datalen; ++i)
        out.emplace_back(entries[i].level, entries[i].numrecords);
    // pxlib frees the entry array on close but not the key copy of each.
    for (int i = 0; i < px->px_datalen; ++i)
        px->free(px, entries[i].data);
    // Close before delete, as in the other entry points.
    PX_close(px);
    PX_delete(px);
    return out;
}

void pxlibWrite(const QString& dbPath, const QString& mbPath, const paradox::TableDef& def,
                const std::vector<paradox::Record>& rows, int codePage)
{
    boot();
    pxdoc_t* px = PX_new2(quietErrors, nullptr, nullptr, nullptr);
    const int n = int(def.fields.size());
    // Field descriptors come from pxlib's own allocator and are handed to PX_create_file below.
    auto* fields = static_cast<pxfield_t*>(px->malloc(px, sizeof(pxfield_t) * size_t(n), "fields"));
    for (int i = 0; i < n; ++i) {
        const auto& f = def.fields[size_t(i)];
        // Names pass through Latin-1; Qt's toLatin1 turns characters outside it into '?'.
        fields[i].px_fname = PX_strdup(px, f.name.toLatin1().constData());
        // FieldType's numeric value is written as the pxlib type code directly.
        fields[i].px_ftype = char(f.type);
        // The size as stored in the record, which for BCD differs from f.size, since f.size is the
        // number of decimals there.
        fields[i].px_flen = paradox::storedFieldSize(f);
        // BCD: the number of decimals
        fields[i].px_fdc = f.type == FieldType::Bcd ? f.size : 0;
    }
    // A key count above zero selects the indexed table type.
    if (PX_create_file(px, fields, n, dbPath.toLocal8Bit().constData(),
                       def.keyFieldCount > 0 ? pxfFileTypIndexDB : pxfFileTypNonIndexDB) < 0)
        throw std::runtime_error("pxlib cannot create " + dbPath.toStdString());
    PX_set_tablename(px, "table");
    // Header values are set after creation and before any insert; PX_set_value takes them as
    // float.
    PX_set_value(px, "codepage", float(codePage));
    if (def.keyFieldCount > 0)
        PX_set_value(px, "numprimkeys", float(def.keyFieldCount));
    if (!mbPath.isEmpty())
        PX_set_blob_file(px, mbPath.toLocal8Bit().constData());
    // Never cleared, so it holds the bytes of every text, blob and BCD value of all rows until the
    // function returns; the pxval_t entries only point into it.
    std::vector<QByteArray> keep;
    for (const auto& r : rows) {
        // One pointer per field, in field order, as PX_insert_record takes them.
        std::vector<pxval_t*> vals(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const auto type = def.fields[size_t(i)].type;
            const Value& v = r[size_t(i)];
            pxval_t* pv = nullptr;
            // Dates, times and timestamps are built with pxlib's constructors from their parts;
            // QTime milliseconds are dropped, since only hours, minutes and seconds are passed.
            if (type == FieldType::Date && !paradox::isNull(v)) {
                const QDate d = std::get<QDate>(v);
                pv = PX_make_date(px, d.year(), d.month(), d.day());
            } else if (type == FieldType::Time && !paradox::isNull(v)) {
                const QTime t = std::get<QTime>(v);
                pv = PX_make_time(px, t.hour(), t.minute(), t.second());
            } else if (type == FieldType::Timestamp && !paradox::isNull(v)) {
                const QDateTime dt = std::get<QDateTime>(v);
                pv = PX_make_timestamp(px, dt.date().year(), dt.date().month(), dt.date().day(),
                                       dt.time().hour(), dt.time().minute(), dt.time().second());
            } else {
                // Every other value gets a zeroed pxval_t filled in by hand, with isnull taken
                // from the Value.
                pv = static_cast<pxval_t*>(px->malloc(px, sizeof(pxval_t), "val"));
                std::memset(pv, 0, sizeof(pxval_t));
                pv->isnull = paradox::isNull(v) ? 1 : 0;
                // BCD doubles become text with `size` decimals, plus a trailing point when size is
                // 0: 12.0 with size 0 gives "12." and 3.14159 with size 2 gives "3.14".
                if (auto d = std::get_if<double>(&v); d && type == FieldType::Bcd) {
                    // pxlib takes BCD values as text with a decimal point
                    keep.push_back(QString::number(*d, 'f', def.fields[size_t(i)].size).toLatin1() +
                                   (def.fields[size_t(i)].size == 0 ? "." : ""));
                    // A terminating zero byte; str.len below counts it too.
                    keep.back().append('\0');
                } else if (auto s = std::get_if<QString>(&v)) {
                    // CP1252 goes through toCp1252; any other code page goes through iconv from
                    // UTF-8.
                    keep.push_back(codePage == 1252 ? toCp1252(*s)
                                                    : iconvBytes(cpName(codePage), "UTF-8", s->toUtf8()));
                } else if (auto b = std::get_if<QByteArray>(&v)) {
                    keep.push_back(*b);
                } else {
                    // An empty array still goes in, so keep.back() below always refers to this
                    // value's entry.
                    keep.emplace_back();
                }
                // val and len are set for every value; for integers, doubles and bools the lines
                // below then overwrite the same union storage.
                pv->value.str.val = keep.back().data();
                pv->value.str.len = int(keep.back().size());
                if (auto i64 = std::get_if<std::int64_t>(&v))
                    pv->value.lval = long(*i64);
                else if (auto d = std::get_if<double>(&v); d && type != FieldType::Bcd)
                    pv->value.dval = *d; // (a union with the text of a BCD value)
                else if (auto b = std::get_if<bool>(&v))
                    pv->value.lval = *b ? 1 : 0;
            }
            vals[size_t(i)] = pv;
        }
        // The hand-built values are freed right after the insert; their text bytes stay in keep.
        if (PX_insert_record(px, vals.data()) < 0)
            throw std::runtime_error("pxlib cannot insert a record");
        for (auto* pv : vals)
            px->free(px, pv);
    }
    PX_close(px);
    PX_delete(px);
}

} // namespace zet::test
