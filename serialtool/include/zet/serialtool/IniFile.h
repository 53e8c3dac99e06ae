#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace zet::serialtool {

// A settings file with the semantics of the Windows profile functions:
// sections and keys are found without regard to case (the first one wins),
// keys and values are read with surrounding blanks removed, a written key
// keeps its place, a new key goes to the end of its section and a new section
// to the end of the file. Values are stored exactly as given: nothing is
// quoted or escaped, commas and backslashes stay as they are. Lines the
// reader does not understand (comments, blank lines, text without '=') are
// kept unchanged. The file is written as UTF-8 with CR LF line ends; it is
// read with CR LF, LF or CR, as UTF-8 when it is valid UTF-8 and otherwise as
// Windows-1252 (files written on board).
class IniFile {
public:
    IniFile() = default;

    static IniFile fromBytes(const QByteArray& bytes);
    // A missing or unreadable file gives an empty one.
    static IniFile load(const QString& path);
    QByteArray toBytes() const;
    // Writes the whole file through a temporary file and a rename, creating
    // the folder when it is missing. Throws zet::Error on failure; the old
    // file is then left as it was.
    void save(const QString& path) const;

    bool hasSection(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    // A value that is not an integer ("$" hexadecimal allowed) gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // An integer value other than 0 is true.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    // The section's entries in file order as "key=value" texts.
    QStringList readSectionValues(const QString& section) const;

    // Line breaks in a value would split the line, so they are written as blanks.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    // Written as 1 or 0.
    void writeBool(const QString& section, const QString& key, bool value);
    // Removes the section with all its lines (every section of that name).
    void eraseSection(const QString& section);
    // Erases the section (every section of that name) and writes the given
    // entries in the place of the first; with no entries the section is removed.
    void replaceSection(const QString& section, const QList<QPair<QString, QString>>& entries);

private:
    struct Line {
        QString text; // as in the file, or as written
        QString key;  // empty for lines that hold no entry
        QString value;
    };
    struct Section {
        QString name; // empty for the lines before the first section
        bool header = false;
        QString headerText;
        QList<Line> lines;
    };

    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    Section& sectionForWriting(const QString& name);
    static Line entryLine(const QString& key, const QString& value);

    QList<Section> sections_;
};

} // namespace zet::serialtool
