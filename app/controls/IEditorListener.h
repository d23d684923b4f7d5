// How an inline editor reports to its owner.
#pragma once

class IEditorListener {
  public:
    // OK: `item` is the edited item, of the type the derived editor works on; it belongs to the
    // editor and stays valid until the editor begins its next edit.
    virtual void OnEditDone(void* item, int editorId) = 0;
    // Cancel: nothing was changed.
    virtual void OnEditCancel(int editorId) = 0;

  protected:
    ~IEditorListener() = default;
};
