/*
 * Models a folder as names that point to inode numbers, with each inode holding bytes, and replays
 * recorded file operations on that model to build crash states. resolved first rewrites every
 * rename and unlink to carry the inode its name held at that moment of the recording. That lets
 * applyOne apply operations out of order without acting on the wrong file. apply replays a prefix
 * with chosen operations dropped, delayed or torn. forEachCrashState walks every point of a run,
 * keeps a durable state made of the operations a sync has covered, and offers the killed state and
 * the power-loss variants to a visitor, each distinct state once. materialize writes a model state
 * into a real folder so the engine can open it.
 */
#include "CrashStates.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_set>

namespace zet::durability {

namespace {

// Writes and truncates change an inode's bytes; only a Sync of that inode makes them durable.
bool isData(const FileOp& op)
{
    return op.kind == FileOp::Write || op.kind == FileOp::Truncate;
}

// Creates, renames and unlinks change names; only a DirSync makes them durable.
bool isName(const FileOp& op)
{
    return op.kind == FileOp::Create || op.kind == FileOp::Rename || op.kind == FileOp::Unlink;
}

// Operations of different files, or of names and of data, commute: the
// model keeps an inode's bytes apart from the names that lead to it.
void applyOne(FolderState& s, const FileOp& op, bool torn)
{
    switch (op.kind) {
    case FileOp::Create:
        // try_emplace leaves the bytes of an inode that already exists untouched; only the name
        // binding is set.
        s.inodes.try_emplace(op.inode);
        s.names[op.name] = op.inode;
        break;
    case FileOp::Write: {
        // operator[] creates an empty inode when a write reaches one that was never created.
        QByteArray& d = s.inodes[op.inode];
        qint64 len = op.bytes.size();
        if (torn)
            len = std::min<qint64>(len, (op.offset / SectorSize + 1) * SectorSize - op.offset);
        const qint64 end = op.offset + len;
        // A write past the end first extends the file with zero bytes up to the write's end, then
        // copies the data in.
        if (d.size() < end) {
            const qsizetype old = d.size();
            d.resize(end);
            std::memset(d.data() + old, 0, size_t(end - old));
        }
        std::memcpy(d.data() + op.offset, op.bytes.constData(), size_t(len));
        break;
    }
    case FileOp::Truncate: {
        QByteArray& d = s.inodes[op.inode];
        const qsizetype old = d.size();
        // A truncate carries its new length in offset. Growing pads with zeros; shrinking cuts the
        // bytes off.
        d.resize(op.offset);
        if (op.offset > old)
            std::memset(d.data() + old, 0, size_t(op.offset - old));
        break;
    }
    // A name operation's effect is on the file that the name held when the
    // program made it (see resolved()), so reordered ones keep their meaning.
    case FileOp::Rename: {
        // Inode 0 marks a rename whose source name did not exist when it was recorded, so it
        // changes nothing.
        if (op.inode == 0)
            break;
        auto it = s.names.find(op.name);
        // The old name is removed only while it still points to this inode. If a reordered create
        // already bound the name to another file, that binding stays.
        if (it != s.names.end() && it->second == op.inode)
            s.names.erase(it);
        // The target name is bound unconditionally, replacing any file it named.
        s.names[op.name2] = op.inode;
        break;
    }
    case FileOp::Unlink: {
        auto it = s.names.find(op.name);
        // As with rename, an unlink removes the name only if it still points to the file it named
        // when it was recorded.
        if (it != s.names.end() && it->second == op.inode)
            s.names.erase(it);
        break;
    }
    default:
        break;
    }
}

// The operations with each rename and unlink given the file its name
// held when the program ran it.
std::vector<FileOp> resolved(const FolderState& initial, const std::vector<FileOp>& ops)
{
    std::vector<FileOp> out = ops;
    // Names are tracked in recorded order, starting from the initial state, independent of any
    // later reordering.
    std::map<QString, int> names = initial.names;
    for (FileOp& op : out) {
        if (op.kind == FileOp::Create) {
            names[op.name] = op.inode;
        } else if (op.kind == FileOp::Rename || op.kind == FileOp::Unlink) {
            auto it = names.find(op.name);
            // A missing name gives inode 0, which applyOne treats as a rename with nothing to
            // move.
            op.inode = it == names.end() ? 0 : it->second;
            if (it != names.end())
                names.erase(it);
            if (op.kind == FileOp::Rename && op.inode != 0)
                names[op.name2] = op.inode;
        }
    }
    return out;
}

QByteArray digest(const FolderState& s)
{
    // Names are hashed in sorted map order, each followed by a NUL, its byte count in native byte
    // order and its bytes. States with equal names and contents therefore give the same key,
    // whichever inode numbers produced them. A name whose inode is missing hashes as empty.
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const auto& [name, inode] : s.names) {
        h.addData(name.toUtf8());
        h.addData(QByteArrayView("\0", 1));
        auto it = s.inodes.find(inode);
        const QByteArray& d = it == s.inodes.end() ? QByteArray() : it->second;
        const qint64 size = d.size();
        h.addData(QByteArrayView(reinterpret_cast<const char*>(&size), sizeof size));
        h.addData(d);
    }
    return h.result();
}

} // namespace

FolderState apply(const FolderState& initial, const std::vector<FileOp>& recorded, size_t end,
                  const std::set<size_t>& dropped, long torn, const std::vector<size_t>& late)
{
    // Inodes are resolved against the whole recording, not just the prefix, so a name operation
    // keeps the same meaning when applied late.
    const std::vector<FileOp> ops = resolved(initial, recorded);
    FolderState s = initial;
    const std::set<size_t> lateSet(late.begin(), late.end());
    // Operations before end are applied in order, skipping those that are dropped or late; `torn`
    // is compared against each index.
    for (size_t i = 0; i < end && i < ops.size(); ++i)
        if (!dropped.count(i) && !lateSet.count(i))
            applyOne(s, ops[i], long(i) == torn);
    // The late operations are then applied from the back of `late` to its front. This loop does
    // not check them against end.
    for (auto it = late.rbegin(); it != late.rend(); ++it)
        if (!dropped.count(*it))
            applyOne(s, ops[*it], long(*it) == torn);
    return s;
}

std::vector<size_t> unsyncedBefore(const std::vector<FileOp>& ops, size_t end)
{
    // Holds the pending data and name operations. A Sync removes the pending data operations of
    // its inode; a DirSync removes every pending name operation. For example, write on inode 3,
    // create, then sync of inode 3 leaves only the create.
    std::vector<size_t> open;
    for (size_t i = 0; i < end && i < ops.size(); ++i) {
        const FileOp& op = ops[i];
        if (op.kind == FileOp::Sync)
            open.erase(std::remove_if(open.begin(), open.end(),
                                      [&](size_t j) { return isData(ops[j]) && ops[j].inode == op.inode; }),
                       open.end());
        else if (op.kind == FileOp::DirSync)
            open.erase(std::remove_if(open.begin(), open.end(), [&](size_t j) { return isName(ops[j]); }),
                       open.end());
        else if (isData(op) || isName(op))
            open.push_back(i);
    }
    return open;
}

void materialize(const FolderState& state, const QString& folder)
{
    QDir dir(folder);
    // Every plain file is deleted, hidden and system ones included; subfolders are left in place.
    for (const QString& e : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(e);
    // Each name becomes its own file. A name without bytes becomes an empty file, and two names of
    // one inode become two independent copies.
    for (const auto& [name, inode] : state.names) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        auto it = state.inodes.find(inode);
        if (it != state.inodes.end())
            f.write(it->second);
    }
}

int marksBefore(const std::vector<FileOp>& ops, size_t end)
{
    int n = 0;
    for (size_t i = 0; i < end && i < ops.size(); ++i)
        if (ops[i].kind == FileOp::Mark)
            ++n;
    return n;
}

void forEachCrashState(const FolderState& initial, const std::vector<FileOp>& recorded, bool powerLoss,
                       const StateVisitor& visit, size_t firstPoint)
{
    const std::vector<FileOp> ops = resolved(initial, recorded);
    // marks[p] counts the Mark operations before point p. A Mark at index 2 gives marks 0, 0, 0, 1
    // for points 0 to 3.
    std::vector<int> marks(ops.size() + 1, 0);
    for (size_t i = 0; i < ops.size(); ++i)
        marks[i + 1] = marks[i] + (ops[i].kind == FileOp::Mark ? 1 : 0);
    std::unordered_set<std::string> seen;
    auto offer = [&](const FolderState& s, size_t point, const QString& what) {
        // The same files with the same changes returned are checked once.
        const std::string key = digest(s).toStdString() + std::to_string(marks[point]);
        if (seen.insert(key).second)
            visit(s, point, what);
    };
    // The durable part, kept up to date as the points advance: an operation
    // joins it when a sync covers it. Within a file, and within the names,
    // what joins is later than what is there already, so it is applied last.
    FolderState durable = initial;
    std::vector<size_t> open;
    // A point p means that ops[0, p) were issued before the crash; p runs up to and including
    // ops.size().
    for (size_t point = 0; point <= ops.size(); ++point) {
        if (point > 0) {
            const size_t i = point - 1;
            const FileOp& op = ops[i];
            std::vector<size_t> joined;
            // Moves the open operations that a sync covers into joined, keeping their issue order,
            // and removes them from open.
            auto settle = [&](auto covered) {
                for (size_t j : open)
                    if (covered(ops[j]))
                        joined.push_back(j);
                open.erase(std::remove_if(open.begin(), open.end(), [&](size_t j) { return covered(ops[j]); }),
                           open.end());
            };
            if (op.kind == FileOp::Sync)
                settle([&](const FileOp& o) { return isData(o) && o.inode == op.inode; });
            else if (op.kind == FileOp::DirSync)
                settle([&](const FileOp& o) { return isName(o); });
            else if (isData(op) || isName(op))
                open.push_back(i);
            for (size_t j : joined)
                applyOne(durable, ops[j], false);
        }
        // The durable state still advances before firstPoint, so later points start from the right
        // base; only the offers are skipped.
        if (point < firstPoint)
            continue;
        // Builds the durable state plus the chosen open operations in the given order. `torn` is
        // the index of a write to tear, or -1 for none.
        auto with = [&](const std::vector<size_t>& kept, long torn) {
            FolderState s = durable;
            for (size_t j : kept)
                applyOne(s, ops[j], long(j) == torn);
            return s;
        };
        // Killed: everything issued is in the page cache.
        offer(with(open, -1), point, QStringLiteral("killed"));
        if (!powerLoss)
            continue;
        // The state in which nothing since the last covering sync reached the disk.
        offer(durable, point, QStringLiteral("power lost, every unsynced operation dropped"));
        // For each open operation, two states are offered: one where only it is lost, and one
        // where it alone survives.
        for (size_t k = 0; k < open.size(); ++k) {
            std::vector<size_t> others = open;
            others.erase(others.begin() + long(k));
            offer(with(others, -1), point, QStringLiteral("power lost, operation %1 dropped").arg(open[k]));
            offer(with({open[k]}, -1), point, QStringLiteral("power lost, only operation %1 kept").arg(open[k]));
            const FileOp& op = ops[open[k]];
            // Only a write that spans a sector boundary can tear. For example, offset 500 with 20
            // bytes reaches sectors 0 and 1.
            if (op.kind == FileOp::Write &&
                (op.offset / SectorSize) != ((op.offset + op.bytes.size() - 1) / SectorSize)) {
                offer(with(open, long(open[k])), point, QStringLiteral("power lost, write %1 torn").arg(open[k]));
                offer(with({open[k]}, long(open[k])), point,
                      QStringLiteral("power lost, write %1 torn, the rest dropped").arg(open[k]));
            }
        }
        // Reversal is offered only with two or more open operations, since reversing one gives the
        // killed state again.
        if (open.size() > 1) {
            std::vector<size_t> reversed(open.rbegin(), open.rend());
            offer(with(reversed, -1), point, QStringLiteral("power lost, unsynced operations in reverse order"));
        }
    }
}

} // namespace zet::durability
