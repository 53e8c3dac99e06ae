/*
 * Runs the heat balance diagram editor. The dialog loads a stored diagram frame from the data
 * directory, shows it in a DiagramView, and lets the user add, edit and arrange elements through
 * two context menus and a designer object; OK writes the frame back. The working area is a
 * DiagramScrollBox found by its index among the frame's children, kept in the file-level
 * ScrollBoxIndex. Element creation, background properties and the designer all go through
 * ScrollBox(). A right-click records the element under the cursor in PopupComponent and the click
 * point, from which the background menu derives a new element's position in NewElementX and
 * NewElementY. The constructor builds the menus and the designer before FormCreate loads the file,
 * because FormCreate hands the scroll box to the designer and enables the menu items.
 */
#include "zet/heatbalance/TFrm_HeatBalance.h"

#include "zet/common/Error.h"
#include "zet/common/Messages.h"
#include "zet/data/Globals.h"
#include "zet/diagram/DiagramFile.h"
#include "zet/diagram/DiagramScrollBox.h"
#include "zet/diagram/DiagramView.h"
#include "zet/diagram/ElementWidget.h"
#include "zet/diagram/QPainterCanvas.h"
#include "zet/diagram/TBend.h"
#include "zet/diagram/TFourWayBranch.h"
#include "zet/diagram/TPipe.h"
#include "zet/diagram/TPump.h"
#include "zet/diagram/TTank.h"
#include "zet/diagram/TThreeWayBranch.h"
#include "zet/diagram/TTurbine.h"
#include "zet/diagram/TValues.h"
#include "zet/diagram/TValve.h"
#include "zet/heatbalance/HeatBalanceDesigner.h"
#include "zet/heatbalance/TFrm_HBKeyValues.h"
#include "zet/heatbalance/TFrm_HeatBalanceProperties.h"
#include "zet/heatbalance/TFrm_New3Way.h"
#include "zet/heatbalance/TFrm_New4Way.h"
#include "zet/heatbalance/TFrm_NewBend.h"
#include "zet/heatbalance/TFrm_NewPipe.h"
#include "zet/heatbalance/TFrm_NewPump.h"
#include "zet/heatbalance/TFrm_NewTank.h"
#include "zet/heatbalance/TFrm_NewText.h"
#include "zet/heatbalance/TFrm_NewTurbine.h"
#include "zet/heatbalance/TFrm_NewValve.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace zet::heatbalance {

using namespace zet::diagram;

// Position, relative to Frame21, given to the next new element. It is set each time the background
// menu is about to show and read by make.
int NewElementX = 0;
int NewElementY = 0;
// Index, among the frame's children, of the last scroll box found by takeScrollBoxes. It is -1
// when there is none, and ScrollBox() then gives null.
int ScrollBoxIndex = 0;

// Elements and the frame store these strings as their popup menu. ResolveMenu maps them back to
// the two menus, ignoring case.
const QString TFrm_HeatBalance::ObjectMenuReference = QStringLiteral("Frm_HeatBalance.PopupMenu_Object");
const QString TFrm_HeatBalance::BackgroundMenuReference = QStringLiteral("Frm_HeatBalance.PopupMenu_Orvel");

namespace {

// Frame size in pixels. It is also used as Frame21's fixed height and minimum width.
constexpr int FrameWidth = 1024;
constexpr int FrameHeight = 641;

// The picture of a New item: a new element of the class, drawn small.
QIcon elementIcon(std::unique_ptr<DiagramControl> element)
{
    // The element is scaled to fit a 32 by 32 image, keeping its aspect ratio, and centred. For
    // example, a 64 by 32 element gives a scale of min(0.5, 1) = 0.5 and bounds of 32 by 16, drawn
    // at (0, 8).
    constexpr int size = 32;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Sizes are clamped to at least 1 so a zero-sized element cannot cause a division by zero.
    const int w = std::max(element->Width(), 1);
    const int h = std::max(element->Height(), 1);
    const double scale = std::min(double(size) / w, double(size) / h);
    // The scaled bounds are clamped to at least 1 pixel, so a very thin element still gets a
    // drawable size.
    element->SetBounds(0, 0, std::max(1, int(w * scale)), std::max(1, int(h * scale)));
    {
        QPainter painter(&image);
        const QPoint at((size - element->Width()) / 2, (size - element->Height()) / 2);
        QPainterCanvas::PaintControlAt(painter, *element, at);
    }
    // The element is freed when the function returns; only its picture is kept.
    return QIcon(QPixmap::fromImage(image));
}

// Depth-first search that is true when object is root itself or any of its descendants.
bool contains(const DiagramObject& root, const DiagramObject* object)
{
    if (&root == object)
        return true;
    for (const auto& child : root.Children())
        if (contains(*child, object))
            return true;
    return false;
}

} // namespace

TFrm_HeatBalance::TFrm_HeatBalance(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_HeatBalance"));
    setWindowTitle(QStringLiteral("Heat Balance Administration"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    resize(1032, 763);

    // The view starts with an empty frame, which FormCreate replaces with the loaded frame or a
    // new one.
    Frame21 = new DiagramView(emptyFrame(), this);
    Frame21->setObjectName(QStringLiteral("Frame21"));
    Frame21->setFixedHeight(FrameHeight);
    Frame21->setMinimumWidth(FrameWidth);

    const auto button = [this](const char* name, const QString& caption, QStyle::StandardPixmap picture) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        QFont bold = b->font();
        bold.setBold(true);
        b->setFont(bold);
        b->setAutoDefault(false);
        // SP_CustomBase marks a button without a picture; none of the four buttons here passes it.
        if (picture != QStyle::SP_CustomBase)
            b->setIcon(style()->standardIcon(picture));
        return b;
    };
    Cmd_OK = button("Cmd_OK", QStringLiteral("&OK"), QStyle::SP_DialogOkButton);
    Cmd_OK->setDefault(true);
    Cmd_Cancel = button("Cmd_Cancel", QStringLiteral("&Cancel"), QStyle::SP_DialogCancelButton);
    Cmd_Help = button("Cmd_Help", QStringLiteral("&Help"), QStyle::SP_DialogHelpButton);
    // "&&" shows a literal ampersand, and the single "&" makes K the shortcut.
    Cmd_KeyValues = button("Cmd_KeyValues", QStringLiteral("&Key Values && Units ..."),
                           QStyle::SP_FileDialogDetailedView);
    connect(Cmd_OK, &QPushButton::clicked, this, &TFrm_HeatBalance::Cmd_OKClick);
    connect(Cmd_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Cmd_KeyValues, &QPushButton::clicked, this, &TFrm_HeatBalance::Cmd_KeyValuesClick);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->addWidget(Cmd_KeyValues);
    buttons->addStretch(1);
    buttons->addWidget(Cmd_OK);
    buttons->addWidget(Cmd_Cancel);
    buttons->addWidget(Cmd_Help);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(Frame21);
    // The stretch pushes the button row to the bottom of the dialog.
    main->addStretch(1);
    main->addLayout(buttons);

    // The order matters. The menus must exist before FormCreate enables their actions, and the
    // designer must exist before FormCreate hands it the scroll box.
    buildMenus();
    designer_ = CreateHeatBalanceDesigner(*this);
    FormCreate();
}

TFrm_HeatBalance::~TFrm_HeatBalance()
{
    // The designer lets go of the diagram before the view frees it.
    designer_.reset();
}

void TFrm_HeatBalance::buildMenus()
{
    PopupMenu_Orvel = new QMenu(this);
    PopupMenu_Orvel->setObjectName(QStringLiteral("PopupMenu_Orvel"));
    const auto item = [](QMenu* menu, const char* name, const char* caption) {
        QAction* a = menu->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    Mnu_NewTank = item(PopupMenu_Orvel, "Mnu_NewTank", "New Tank ...");
    Mnu_NewTurbine = item(PopupMenu_Orvel, "Mnu_NewTurbine", "New Turbine ...");
    Mnu_NewPipe = item(PopupMenu_Orvel, "Mnu_NewPipe", "New Pipe");
    Mnu_NewBend = item(PopupMenu_Orvel, "Mnu_NewBend", "New Bend");
    Mnu_New3WayBranch = item(PopupMenu_Orvel, "Mnu_New3WayBranch", "New 3-Way Branch ...");
    Mnu_New4WayBranch = item(PopupMenu_Orvel, "Mnu_New4WayBranch", "New 4-Way Branch ...");
    Mnu_NewValve = item(PopupMenu_Orvel, "Mnu_NewValve", "New Valve");
    Mnu_NewPump = item(PopupMenu_Orvel, "Mnu_NewPump", "New Pump");
    Mnu_NewText = item(PopupMenu_Orvel, "Mnu_NewText", "New Text/Value");
    PopupMenu_Orvel->addSeparator();
    Mnu_BackGroundProperties = item(PopupMenu_Orvel, "Mnu_BackGroundProperties", "Background properties");

    // ImageList1: one picture per element kind, in the order of the items.
    Mnu_NewTank->setIcon(elementIcon(std::make_unique<TTank>()));
    Mnu_NewTurbine->setIcon(elementIcon(std::make_unique<TTurbine>()));
    Mnu_NewPipe->setIcon(elementIcon(std::make_unique<TPipe>()));
    Mnu_NewBend->setIcon(elementIcon(std::make_unique<TBend>()));
    Mnu_New3WayBranch->setIcon(elementIcon(std::make_unique<TThreeWayBranch>()));
    Mnu_New4WayBranch->setIcon(elementIcon(std::make_unique<TFourWayBranch>()));
    Mnu_NewValve->setIcon(elementIcon(std::make_unique<TValve>()));
    // Only the eight element kinds get pictures; the text item and the background item have none.
    Mnu_NewPump->setIcon(elementIcon(std::make_unique<TPump>()));

    // Fires just before the background menu opens, so a new element's position comes from the
    // latest right-click.
    connect(PopupMenu_Orvel, &QMenu::aboutToShow, this, &TFrm_HeatBalance::PopupMenu_OrvelPopup);
    connect(Mnu_NewTank, &QAction::triggered, this, &TFrm_HeatBalance::Mnu_NewTankClick);
    connect(Mnu_NewTurbine, &QAction::triggered, this, &TFrm_HeatBalance::Mnu_NewTurbineClick);
    connect(Mnu_NewPipe, &QAction::triggered, this, &TFrm_HeatBalance::Mnu_NewPipeClick);
    connect(Mnu_NewBend, &QAction::triggered, this, &TFrm_HeatBalance::Mnu_NewBendClick);
    connect(Mnu_New3WayBranch, &QAction::triggered, this, &TFrm_HeatBalance::Mnu_New3WayBranchClick);
    connect(Mnu_New4WayBranch, &QAction::triggered, this, &TFrm_HeatBalance::Mnu_New4WayBranchClick);
    connect(Mnu_NewValve, &QAction::triggered, this, &TFrm_HeatBalance::Mnu_NewValveClick);
    connect(Mnu_NewPump, &QAction::triggered, this, &TFrm_HeatBalance::Mnu_NewPumpClick);
    connect(Mnu_NewText, &QAction::triggered, this, &TFrm_HeatBalance::Mnu_NewTextClick);
    connect(Mnu_BackGroundProperties, &QAction::triggered, this,
            &TFrm_HeatBalance::Mnu_BackGroundPropertiesClick);

    PopupMenu_Object = new QMenu(this);
    PopupMenu_Object->setObjectName(QStringLiteral("PopupMenu_Object"));
    Mnu_Properties = item(PopupMenu_Object, "Mnu_Properties", "&Properties");
    PopupMenu_Object->addSeparator();
    Mnu_Cut = item(PopupMenu_Object, "Mnu_Cut", "Cu&t");
    Mnu_Copy = item(PopupMenu_Object, "Mnu_Copy", "&Copy");
    Mnu_Paste = item(PopupMenu_Object, "Mnu_Paste", "P&aste");
    PopupMenu_Object->addSeparator();
    Mnu_BringToFront = item(PopupMenu_Object, "Mnu_BringToFront", "Bring to &Front");
    Mnu_BringToBack = item(PopupMenu_Object, "Mnu_BringToBack", "Bring to &Back");
    // Called with no sender, so the properties dialog applies to PopupComponent, the element under
    // the last right-click.
    connect(Mnu_Properties, &QAction::triggered, this, [this] { Mnu_PropertiesClick(nullptr); });
    connect(Mnu_Cut, &QAction::triggered, this, &TFrm_HeatBalance::Mnu_CutClick);
    connect(Mnu_Copy, &QAction::triggered, this, &TFrm_HeatBalance::Mnu_CopyClick);
    connect(Mnu_Paste, &QAction::triggered, this, &TFrm_HeatBalance::Mnu_PasteClick);
    connect(Mnu_BringToFront, &QAction::triggered, this, &TFrm_HeatBalance::Mnu_BringToFrontClick);
    connect(Mnu_BringToBack, &QAction::triggered, this, &TFrm_HeatBalance::Mnu_BringToBackClick);
}

QString TFrm_HeatBalance::FileName() const
{
    // Plain concatenation: no separator is inserted between the directory and the file name.
    return data::DataDir + QString::fromLatin1(DiagramFileName);
}

TFrame2* TFrm_HeatBalance::Frame() const
{
    return Frame21->Frame();
}

DiagramScrollBox* TFrm_HeatBalance::ScrollBox() const
{
    const TFrame2* frame = Frame();
    // Null when there is no frame, when the index is -1 or past the last child, or when that child
    // is not a scroll box.
    if (!frame || ScrollBoxIndex < 0 || static_cast<std::size_t>(ScrollBoxIndex) >= frame->Children().size())
        return nullptr;
    return dynamic_cast<DiagramScrollBox*>(frame->Children()[static_cast<std::size_t>(ScrollBoxIndex)].get());
}

std::unique_ptr<TFrame2> TFrm_HeatBalance::emptyFrame() const
{
    // A new frame carries the same name, size, help context, alignment and background menu
    // reference as any loaded one needs.
    auto frame = std::make_unique<TFrame2>();
    frame->SetName(QStringLiteral("Frame21"));
    frame->SetBounds(0, 0, FrameWidth, FrameHeight);
    frame->SetHelpContext(105);
    frame->SetAlign(TAlign::alTop);
    // Right-clicks that hit no element with a menu of its own open the background menu through
    // this reference.
    frame->SetPopupMenu(BackgroundMenuReference);
    frame->SetTabOrder(1);
    return frame;
}

DiagramScrollBox* TFrm_HeatBalance::takeScrollBoxes(TFrame2& frame)
{
    // Every scroll box child gets its font renamed to Arial. The index of the last one is kept, or
    // -1 when there is none.
    ScrollBoxIndex = -1;
    DiagramScrollBox* last = nullptr;
    const auto& children = frame.Children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        auto* box = dynamic_cast<DiagramScrollBox*>(children[i].get());
        if (!box)
            continue;
        DiagramFont font = box->Font();
        font.name = QStringLiteral("Arial");
        box->SetFont(font);
        ScrollBoxIndex = static_cast<int>(i);
        last = box;
    }
    return last;
}

void TFrm_HeatBalance::addNewScrollBox(TFrame2& frame)
{
    auto box = std::make_unique<DiagramScrollBox>();
    // Fixed size for the new working area; takeScrollBoxes then records its index.
    box->SetBounds(0, 0, 1014, 650);
    frame.AddChild(std::move(box));
    takeScrollBoxes(frame);
}

void TFrm_HeatBalance::FormCreate()
{
    const QString path = FileName();
    // Reset on every load and set only when an existing file fails to load. When set, OK asks
    // before overwriting the file.
    fileUnreadable_ = false;
    // There are three outcomes: the file loads; the file exists but cannot be read, and an empty
    // diagram is shown; or the file is missing, and an empty diagram is shown that OK will save.
    if (QFileInfo::exists(path)) {
        try {
            std::unique_ptr<TFrame2> frame = LoadDiagramFile(path);
            // A loaded frame without a scroll box leaves ScrollBoxIndex at -1, which disables the
            // New commands.
            takeScrollBoxes(*frame);
            Frame21->SetFrame(std::move(frame));
        } catch (const Error& e) {
            // The stored diagram stays on the disk until the user chooses to
            // replace it; meanwhile an empty diagram is offered.
            fileUnreadable_ = true;
            std::unique_ptr<TFrame2> frame = emptyFrame();
            addNewScrollBox(*frame);
            Frame21->SetFrame(std::move(frame));
            msg::error(QStringLiteral("The Heat Balance resource file could not be read:\n%1\n\n"
                                      "An empty diagram is shown; the file is left as it is unless you "
                                      "replace it with OK.")
                           .arg(e.message()));
        }
    } else {
        std::unique_ptr<TFrame2> frame = emptyFrame();
        addNewScrollBox(*frame);
        Frame21->SetFrame(std::move(frame));
        msg::information(
            QStringLiteral("The Heat Balance resource file can not be located.\nExpected location is :\n") +
            path + QStringLiteral("\n\nAn empty  Heat Balance resource file will be generated."));
    }
    // The designer works inside the scroll box and is given null when there is none.
    if (designer_)
        designer_->SetBaseControl(ScrollBox());
    enableDiagramCommands();
}

void TFrm_HeatBalance::enableDiagramCommands()
{
    const bool box = ScrollBox() != nullptr;
    // Only the background menu's items depend on the scroll box; the object menu's items stay
    // enabled.
    for (QAction* a : {Mnu_NewTank, Mnu_NewTurbine, Mnu_NewPipe, Mnu_NewBend, Mnu_New3WayBranch,
                       Mnu_New4WayBranch, Mnu_NewValve, Mnu_NewPump, Mnu_NewText, Mnu_BackGroundProperties})
        a->setEnabled(box);
}

void TFrm_HeatBalance::Cmd_OKClick()
{
    // OK asks only after a failed load. Answering No, the default, keeps the stored file and
    // leaves the dialog open.
    if (fileUnreadable_ &&
        !msg::confirmDefaultNo(QStringLiteral(
            "The Heat Balance resource file could not be read.\nReplace it with this diagram?")))
        return;
    try {
        SaveDiagramFile(*Frame(), FileName());
    } catch (const Error& e) {
        // A failed save keeps the dialog open and leaves fileUnreadable_ unchanged.
        msg::error(e.message());
        return;
    }
    fileUnreadable_ = false;
    accept();
}

QMenu* TFrm_HeatBalance::ResolveMenu(const QString& reference) const
{
    // References are compared without regard to case; an unknown reference gives null, meaning no
    // menu of this window.
    if (reference.compare(ObjectMenuReference, Qt::CaseInsensitive) == 0)
        return PopupMenu_Object;
    if (reference.compare(BackgroundMenuReference, Qt::CaseInsensitive) == 0)
        return PopupMenu_Orvel;
    return nullptr;
}

void TFrm_HeatBalance::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint global = event->globalPos();
    // Clicks outside Frame21, or with no frame loaded, are ignored so the event passes on to the
    // parent.
    if (!Frame21->rect().contains(Frame21->mapFromGlobal(global)) || !Frame()) {
        event->ignore();
        return;
    }
    DiagramObject* target = nullptr;
    QMenu* menu = nullptr;
    if (QWidget* boxWidget = Frame21->ScrollBoxWidget()) {
        const QPoint inBox = boxWidget->mapFromGlobal(global);
        const std::vector<ElementWidget*> widgets = Frame21->ElementWidgets();
        // Widgets are searched from the last one back, so where widgets overlap, the last one in
        // the list wins.
        for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
            ElementWidget* w = *it;
            if (w->isVisible() && w->Element() && w->geometry().contains(inBox)) {
                menu = ResolveMenu(w->Element()->PopupMenu());
                target = w->Element();
                break;
            }
        }
    }
    // An element without a menu of this window leaves the click to the
    // frame's menu.
    if (!menu) {
        // The frame becomes the target, so the properties command then finds a frame rather than
        // an element.
        menu = ResolveMenu(Frame()->PopupMenu());
        target = Frame();
    }
    // The event is accepted even when no menu resolves, so this click goes no further.
    event->accept();
    if (!menu)
        return;
    // Both are remembered for Mnu_PropertiesClick and PopupMenu_OrvelPopup, which run after the
    // menu has been shown.
    PopupComponent = target;
    popupPoint_ = global;
    menu->popup(global);
}

void TFrm_HeatBalance::PopupMenu_OrvelPopup()
{
    // Converts the right-click point to Frame21 coordinates. A click at global (500, 300) with
    // Frame21's origin at (100, 50) gives NewElementX 400 and NewElementY 250.
    const QPoint origin = Frame21->mapToGlobal(QPoint(0, 0));
    NewElementX = popupPoint_.x() - origin.x();
    NewElementY = popupPoint_.y() - origin.y();
}

template <class Element> std::unique_ptr<Element> TFrm_HeatBalance::make()
{
    auto element = std::make_unique<Element>();
    // Without a scroll box the element keeps its default bounds and gets no menu reference.
    if (ScrollBox()) {
        element->SetBounds(NewElementX, NewElementY, element->Width(), element->Height());
        element->SetPopupMenu(ObjectMenuReference);
    }
    return element;
}

std::unique_ptr<TTank> TFrm_HeatBalance::MakeTank()
{
    return make<TTank>();
}
std::unique_ptr<TTurbine> TFrm_HeatBalance::MakeTurbine()
{
    return make<TTurbine>();
}
std::unique_ptr<TPipe> TFrm_HeatBalance::MakePipe()
{
    return make<TPipe>();
}
std::unique_ptr<TBend> TFrm_HeatBalance::MakeBend()
{
    return make<TBend>();
}
std::unique_ptr<TThreeWayBranch> TFrm_HeatBalance::MakeThreeWayBranch()
{
    return make<TThreeWayBranch>();
}
std::unique_ptr<TFourWayBranch> TFrm_HeatBalance::MakeFourWayBranch()
{
    return make<TFourWayBranch>();
}
std::unique_ptr<TValve> TFrm_HeatBalance::MakeValve()
{
    return make<TValve>();
}
std::unique_ptr<TPump> TFrm_HeatBalance::MakePump()
{
    return make<TPump>();
}
std::unique_ptr<TValues> TFrm_HeatBalance::MakeValues()
{
    return make<TValues>();
}

template <class Element, class Dialog> void TFrm_HeatBalance::newElement(std::unique_ptr<Element> owned)
{
    // The element is added to the scroll box before the dialog runs, so the dialog edits it in
    // place. If the dialog reports false, the element is taken out of the box again. Without a box
    // the element lives only in owned and is freed when the call ends.
    Dialog dialog(this);
    Element* element = owned.get();
    DiagramScrollBox* box = ScrollBox();
    if (box)
        box->AddChild(std::move(owned));
    if (!dialog.Execute(*element) && box)
        box->TakeChild(*element);
}

void TFrm_HeatBalance::Mnu_NewTankClick()
{
    newElement<TTank, TFrm_NewTank>(MakeTank());
}
void TFrm_HeatBalance::Mnu_NewTurbineClick()
{
    newElement<TTurbine, TFrm_NewTurbine>(MakeTurbine());
}
void TFrm_HeatBalance::Mnu_NewPipeClick()
{
    newElement<TPipe, TFrm_NewPipe>(MakePipe());
}
void TFrm_HeatBalance::Mnu_NewBendClick()
{
    newElement<TBend, TFrm_NewBend>(MakeBend());
}
void TFrm_HeatBalance::Mnu_New3WayBranchClick()
{
    newElement<TThreeWayBranch, TFrm_New3Way>(MakeThreeWayBranch());
}
void TFrm_HeatBalance::Mnu_New4WayBranchClick()
{
    newElement<TFourWayBranch, TFrm_New4Way>(MakeFourWayBranch());
}
void TFrm_HeatBalance::Mnu_NewValveClick()
{
    newElement<TValve, TFrm_NewValve>(MakeValve());
}
void TFrm_HeatBalance::Mnu_NewPumpClick()
{
    newElement<TPump, TFrm_NewPump>(MakePump());
}
void TFrm_HeatBalance::Mnu_NewTextClick()
{
    newElement<TValues, TFrm_NewText>(MakeValues());
}

bool TFrm_HeatBalance::inDiagram(const DiagramObject* object) const
{
    // Checks against the current frame tree, so a pointer left from an element that has since been
    // removed is refused.
    return object && Frame() && contains(*Frame(), object);
}

void TFrm_HeatBalance::Mnu_PropertiesClick(DiagramObject* sender)
{
    DiagramObject* target = sender ? sender : PopupComponent;
    // The element may have gone since its menu was shown.
    if (!inDiagram(target))
        return;
    // Dialog is an explicit template parameter, while Element is deduced from the argument.
    const auto edit = [this]<class Dialog, class Element>(Element& element) {
        Dialog dialog(this);
        dialog.Execute(element);
    };
    // The first matching cast picks the dialog. The same dialog classes that create elements also
    // edit them.
    if (auto* tank = dynamic_cast<TTank*>(target))
        edit.template operator()<TFrm_NewTank>(*tank);
    else if (auto* turbine = dynamic_cast<TTurbine*>(target))
        edit.template operator()<TFrm_NewTurbine>(*turbine);
    else if (auto* pipe = dynamic_cast<TPipe*>(target))
        edit.template operator()<TFrm_NewPipe>(*pipe);
    else if (auto* bend = dynamic_cast<TBend*>(target))
        edit.template operator()<TFrm_NewBend>(*bend);
    else if (auto* three = dynamic_cast<TThreeWayBranch*>(target))
        edit.template operator()<TFrm_New3Way>(*three);
    else if (auto* four = dynamic_cast<TFourWayBranch*>(target))
        edit.template operator()<TFrm_New4Way>(*four);
    else if (auto* valve = dynamic_cast<TValve*>(target))
        edit.template operator()<TFrm_NewValve>(*valve);
    else if (auto* pump = dynamic_cast<TPump*>(target))
        edit.template operator()<TFrm_NewPump>(*pump);
    else if (auto* values = dynamic_cast<TValues*>(target))
        edit.template operator()<TFrm_NewText>(*values);
    else
        msg::show(QStringLiteral("Unknown object in \"Mnu_ObjectPropertiesClick\""));
}

void TFrm_HeatBalance::RTDesigner1DblClick(DiagramObject* control)
{
    // Double-clicks on other kinds of object are ignored.
    if (dynamic_cast<TCylinder*>(control) || dynamic_cast<TValues*>(control))
        Mnu_PropertiesClick(control);
}

void TFrm_HeatBalance::Mnu_BackGroundPropertiesClick()
{
    DiagramScrollBox* box = ScrollBox();
    if (!box)
        return;
    TFrm_HeatBalanceProperties dialog(this);
    // Errors from the properties dialog are shown as a message and nothing is retried.
    try {
        dialog.Execute(*box);
    } catch (const Error& e) {
        msg::error(e.message());
    }
}

void TFrm_HeatBalance::Cmd_KeyValuesClick()
{
    TFrm_HBKeyValues dialog(this);
    // The key values are stored by that dialog's own OK, whether or not this diagram is saved
    // later.
    dialog.exec();
}

// The designer's commands report their errors (such as foreign text on the
// clipboard) and change nothing then.
template <class Command> void TFrm_HeatBalance::designerCommand(Command command)
{
    // Before the designer exists, or if it could not be created, the commands do nothing.
    if (!designer_)
        return;
    try {
        command(*designer_);
    } catch (const Error& e) {
        msg::error(e.message());
    }
}

void TFrm_HeatBalance::Mnu_CopyClick()
{
    designerCommand([](HeatBalanceDesigner& d) { d.CopySelectionToClipboard(); });
}

void TFrm_HeatBalance::Mnu_CutClick()
{
    // If copying throws, the selection is not deleted.
    designerCommand([](HeatBalanceDesigner& d) {
        d.CopySelectionToClipboard();
        d.DeleteSelection();
    });
}

void TFrm_HeatBalance::Mnu_PasteClick()
{
    designerCommand([](HeatBalanceDesigner& d) { d.PasteFromClipboard(); });
}

void TFrm_HeatBalance::Mnu_BringToFrontClick()
{
    designerCommand([](HeatBalanceDesigner& d) { d.BringSelectionToFront(); });
}

void TFrm_HeatBalance::Mnu_BringToBackClick()
{
    designerCommand([](HeatBalanceDesigner& d) { d.SendSelectionToBack(); });
}

} // namespace zet::heatbalance
