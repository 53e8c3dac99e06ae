#pragma once

#include "zet/diagram/DiagramScrollBox.h"
#include "zet/diagram/DiagramView.h"
#include "zet/diagram/TBend.h"
#include "zet/diagram/TFourWayBranch.h"
#include "zet/diagram/TFrame2.h"
#include "zet/diagram/TPipe.h"
#include "zet/diagram/TPump.h"
#include "zet/diagram/TTank.h"
#include "zet/diagram/TThreeWayBranch.h"
#include "zet/diagram/TTurbine.h"
#include "zet/diagram/TValues.h"
#include "zet/diagram/TValve.h"

#include <QDialog>
#include <QPoint>

#include <memory>

class QAction;
class QMenu;
class QPushButton;

namespace zet::heatbalance {

class HeatBalanceDesigner;

// Where the next new element goes, in pixels from the frame's client origin;
// set when the background menu opens. Kept across openings of the window.
extern int NewElementX;
extern int NewElementY;
// Index of the diagram's scroll box among the frame's children; -1 when the
// diagram holds none (the New commands and the background properties are
// then disabled).
extern int ScrollBoxIndex;

// "Heat Balance Administration": the administrator draws the plant's
// heat-balance diagram here. Opening reads "HeatBalance.res" from the data
// folder (a missing file gives an empty diagram with a message; a damaged one
// is reported and never replaced without asking); the designer arranges the
// elements; the background menu creates new ones through their property
// dialogs; OK writes the diagram back (a failed write is shown and the window
// stays open with the edits).
class TFrm_HeatBalance : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_HeatBalance(QWidget* parent = nullptr);
    ~TFrm_HeatBalance() override;

    // The menu component names the diagram file uses for the two menus.
    static const QString ObjectMenuReference;
    static const QString BackgroundMenuReference;

    void FormCreate();
    void Cmd_OKClick();
    void PopupMenu_OrvelPopup();
    // Sender null: the element menu's popup component is the target.
    void Mnu_PropertiesClick(diagram::DiagramObject* sender = nullptr);
    void RTDesigner1DblClick(diagram::DiagramObject* control);
    void Mnu_NewTankClick();
    void Mnu_NewTurbineClick();
    void Mnu_NewPipeClick();
    void Mnu_NewBendClick();
    void Mnu_New3WayBranchClick();
    void Mnu_New4WayBranchClick();
    void Mnu_NewValveClick();
    void Mnu_NewPumpClick();
    void Mnu_NewTextClick();
    void Mnu_BackGroundPropertiesClick();
    void Mnu_CopyClick();
    void Mnu_PasteClick();
    void Mnu_CutClick();
    void Mnu_BringToFrontClick();
    void Mnu_BringToBackClick();
    void Cmd_KeyValuesClick();

    // Creators: a new element of the class, inside the scroll box at
    // (NewElementX, NewElementY) with the element menu; without a scroll box
    // (ScrollBoxIndex -1) an element that belongs nowhere.
    std::unique_ptr<diagram::TTank> MakeTank();
    std::unique_ptr<diagram::TTurbine> MakeTurbine();
    std::unique_ptr<diagram::TPipe> MakePipe();
    std::unique_ptr<diagram::TBend> MakeBend();
    std::unique_ptr<diagram::TThreeWayBranch> MakeThreeWayBranch();
    std::unique_ptr<diagram::TFourWayBranch> MakeFourWayBranch();
    std::unique_ptr<diagram::TValve> MakeValve();
    std::unique_ptr<diagram::TPump> MakePump();
    std::unique_ptr<diagram::TValues> MakeValues();

    // The diagram's frame (shown by Frame21) and its scroll box, or null.
    diagram::TFrame2* Frame() const;
    diagram::DiagramScrollBox* ScrollBox() const;
    // The menu a stored component reference names: only the two menus of
    // this window are known; anything else is none.
    QMenu* ResolveMenu(const QString& reference) const;
    // The stored file could not be read when the window opened.
    bool FileUnreadable() const { return fileUnreadable_; }
    QString FileName() const;

    diagram::DiagramView* Frame21;
    QPushButton* Cmd_OK;
    QPushButton* Cmd_Cancel;
    QPushButton* Cmd_Help;
    QPushButton* Cmd_KeyValues;
    QMenu* PopupMenu_Orvel;
    QMenu* PopupMenu_Object;
    QAction* Mnu_NewTank;
    QAction* Mnu_NewTurbine;
    QAction* Mnu_NewPipe;
    QAction* Mnu_NewBend;
    QAction* Mnu_New3WayBranch;
    QAction* Mnu_New4WayBranch;
    QAction* Mnu_NewValve;
    QAction* Mnu_NewPump;
    QAction* Mnu_NewText;
    QAction* Mnu_BackGroundProperties;
    QAction* Mnu_Properties;
    QAction* Mnu_Cut;
    QAction* Mnu_Copy;
    QAction* Mnu_Paste;
    QAction* Mnu_BringToFront;
    QAction* Mnu_BringToBack;

    // The component for which the open menu was shown (the element under the
    // pointer, or the frame); null when none.
    diagram::DiagramObject* PopupComponent = nullptr;

    // The designer that works on Frame21's scroll box; null where none is
    // built in.
    HeatBalanceDesigner* Designer() const { return designer_.get(); }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void buildMenus();
    std::unique_ptr<diagram::TFrame2> emptyFrame() const;
    // Gives every scroll box the font name "Arial" and sets ScrollBoxIndex
    // (the last scroll box wins); returns the box or null.
    diagram::DiagramScrollBox* takeScrollBoxes(diagram::TFrame2& frame);
    void addNewScrollBox(diagram::TFrame2& frame);
    void enableDiagramCommands();
    template <class Element, class Dialog> void newElement(std::unique_ptr<Element> element);
    template <class Element> std::unique_ptr<Element> make();
    bool inDiagram(const diagram::DiagramObject* object) const;
    template <class Command> void designerCommand(Command command);

    QPoint popupPoint_;
    bool fileUnreadable_ = false;
    std::unique_ptr<HeatBalanceDesigner> designer_;
};

} // namespace zet::heatbalance
