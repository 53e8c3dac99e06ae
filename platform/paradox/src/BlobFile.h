#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

namespace zet::paradox {

// The blob file (.MB) of a table: 4 KB chunks, chunk 0 its header. New blobs
// are appended as single-blob blocks; blocks of released blobs are marked
// free. Each record holds a 10-byte reference after the part of the blob
// kept in the record (the leader).
class BlobFile {
public:
    BlobFile(QString path, bool writable);

    static void createEmpty(const QString& path);

    // Reads the blob a record references. leader/leaderLen: the part kept in
    // the record; ref: the 10 reference bytes. Returns false with `problem`
    // set when the reference is damaged.
    bool read(const char* leader, int leaderLen, const char* ref, QByteArray& out, QString& problem);
    // Stores data; fills the leader and the reference of the record.
    void write(const QByteArray& data, char* leader, int leaderLen, char* ref);
    // Marks the block a reference owns as free (no effect for in-record blobs).
    void release(const char* ref);
    // Where release() would mark a block free (its type byte), or -1 when the
    // reference owns no block of its own.
    qint64 freeMarkOffset(const char* ref);
    // Writes bytes in place (the flush's free marks, a rollback).
    void patch(qint64 offset, const QByteArray& bytes);
    QByteArray readAt(qint64 offset, qint64 size);
    qint64 size();
    void sync();
    QString path() const { return path_; }

private:
    void openFile();

    QString path_;
    bool writable_;
    std::unique_ptr<QFile> file_;
};

} // namespace zet::paradox
