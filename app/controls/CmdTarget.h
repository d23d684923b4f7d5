// Command routing between the windows of the program: the main frame offers each command to its view
// first, then handles it itself, then offers it to the application object, as the framework routes.
#pragma once

#include "Commands.h"
#include "Types.h"

class CCmdTarget {
  public:
    // Carries out command `id`; TRUE when this object handles it, FALSE to pass it on.
    virtual BOOL OnCmdMsg(int id) { return FALSE; }
    // Decides the state of the item of `cmdUI`; TRUE when this object handles that command (the item
    // is then enabled unless the handler disabled it), FALSE to pass it on.
    virtual BOOL OnUpdateCmdMsg(ui::CmdUI& cmdUI) { return FALSE; }

  protected:
    ~CCmdTarget() = default;
};

class QWidget;

// The program's main window while it exists, or null: the parent and size of full-screen dialogs.
QWidget* AfxGetMainWnd();
void AfxSetMainWnd(QWidget* window);
