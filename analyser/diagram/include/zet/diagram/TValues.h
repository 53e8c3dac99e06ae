#pragma once

#include "zet/diagram/DiagramControl.h"
#include "zet/diagram/DiagramTypes.h"

#include <QStringList>

namespace zet::diagram {

// Framed box of text lines. It draws Lines only; Lables, Variables and
// VarGroup are kept for the diagram view that builds Lines from them.
class TValues : public DiagramControl {
public:
    TValues();
    QString ClassName() const override { return QStringLiteral("TValues"); }
    const PropertyTable& Properties() const override;

    // The box's own sizing flag: with it, painting sizes the box to its text.
    bool Autosize() const { return autosize_; }
    void SetAutosize(bool value) { Assign(autosize_, value); }
    TTextDirection TextDirection() const { return textDirection_; }
    virtual void SetTextDirection(TTextDirection value) { Assign(textDirection_, value); }
    TTextFrame Frame() const { return frame_; }
    void SetFrame(TTextFrame value) { Assign(frame_, value); }
    const QString& VarGroup() const { return varGroup_; }
    void SetVarGroup(const QString& value) { Assign(varGroup_, value); }

    const QStringList& Lines() const { return lines_; }
    void SetLines(const QStringList& lines) { AssignList(lines_, lines); }
    const QStringList& Lables() const { return lables_; }
    void SetLables(const QStringList& lines) { AssignList(lables_, lines); }
    const QStringList& Variables() const { return variables_; }
    void SetVariables(const QStringList& lines) { AssignList(variables_, lines); }

    void NormalizeSize(DiagramCanvas& canvas) override;
    void Paint(DiagramCanvas& canvas) const override;

private:
    void AssignList(QStringList& member, const QStringList& value);
    void SelectFont(DiagramCanvas& canvas) const;

    bool autosize_ = true;
    TTextDirection textDirection_ = TTextDirection::tdHorizontal;
    TTextFrame frame_ = TTextFrame::tfNone;
    QString varGroup_;
    QStringList lines_;
    QStringList lables_;
    QStringList variables_;
};

} // namespace zet::diagram
