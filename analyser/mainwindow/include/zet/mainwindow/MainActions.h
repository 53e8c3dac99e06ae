#pragma once

#include <QObject>
#include <QString>

#include <vector>

namespace zet::ui {
class Action;
}

namespace zet::mainwindow {

class TFrm_Main;

// `Action_List`: the 34 commands of the main window with their captions,
// hints, images and the flags they start with (before the program mode is
// applied). Actions whose work belongs to later parts of the analyser call
// the hooks of mainActionHooks(). The actions are children of this object and
// carry their names (`Action_New` ...) as object names.
class MainActions : public QObject {
    Q_OBJECT
public:
    explicit MainActions(TFrm_Main& window);

    // The action of that name; throws std::out_of_range for an unknown name.
    ui::Action& at(const QString& name) const;
    // The action of that name, or null.
    ui::Action* find(const QString& name) const;
    const std::vector<ui::Action*>& all() const { return actions_; }

    // Sets an action's image index and its picture from `ImageList1`.
    static void setImage(ui::Action& action, int index);

    // The work of `Action_CloseDataset`: back to the start screen.
    void closeDataset();

private:
    ui::Action& add(const char* name, const char* caption, const char* hint, int image, bool enabled,
                    bool visible);
    void createActions();
    void connectHandlers();

    TFrm_Main& window_;
    std::vector<ui::Action*> actions_;
};

} // namespace zet::mainwindow
