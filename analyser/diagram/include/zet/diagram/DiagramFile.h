#pragma once

#include "zet/common/Error.h"
#include "zet/diagram/DiagramObject.h"
#include "zet/diagram/TFrame2.h"
#include "zet/stream/ObjectRecord.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// The heat-balance diagram as stored: "HeatBalance.res" in the data folder (a
// resource header and a component stream of the frame, its scroll box and
// the elements), and the designer's clipboard text of elements. Objects are
// turned into stream records through their property tables: a property is
// written when its class stores it and it differs from its default; reading
// creates children by class name through DiagramClassRegistry and assigns the
// stored properties through the setters.
namespace zet::diagram {

inline constexpr const char* DiagramFileName = "HeatBalance.res";

// A diagram that cannot be read or written. The message names the file (when
// there is one) and, for damaged data, the byte offset.
class DiagramFileError : public Error {
public:
    using Error::Error;
};

// One object (and its children) as a stream record. Component references are
// written as stored ("Frm_HeatBalance.PopupMenu_Object").
stream::ObjectRecord ToObjectRecord(const DiagramObject& object);

// A new object of the record's class (looked up by name), with the record's
// name, properties and children. Throws DiagramFileError: "Class %s not
// found", or "Error reading <object>.<property>: <reason>".
std::unique_ptr<DiagramObject> CreateFromRecord(const stream::ObjectRecord& record);

// Reads the record's name and properties into an existing object by the
// reader's rules: recorded properties through the setters in stream order,
// Width and Height declared with the default 65 become 65 when the record
// leaves them out, every other property not in the record keeps its value.
// Children are not touched. Throws DiagramFileError like CreateFromRecord.
void AssignFromRecord(const stream::ObjectRecord& record, DiagramObject& object);

// The file's bytes: header for the frame's class, "TPF0", the frame marked
// inline, its scroll box and elements.
QByteArray WriteDiagram(const TFrame2& frame);

// A new frame read from the file's bytes (the stored root class name is not
// used: the frame takes the stored name and properties). Nothing half-read is
// ever returned: any error throws DiagramFileError.
std::unique_ptr<TFrame2> ReadDiagram(const QByteArray& data, const QString& fileName = {});

// Writes the file through a temporary file in the same folder that replaces
// the old one only when complete; on failure the old file is unchanged and
// DiagramFileError says why.
void SaveDiagramFile(const TFrame2& frame, const QString& path);
std::unique_ptr<TFrame2> LoadDiagramFile(const QString& path);

// Clipboard text: each element in the text notation ("object ... end").
QString ElementsToText(const std::vector<const DiagramObject*>& elements);
// Elements from clipboard text. Only the nine element classes are accepted,
// and the whole text is checked before anything is handed back.
std::vector<std::unique_ptr<DiagramObject>> ElementsFromText(const QString& text);

} // namespace zet::diagram
