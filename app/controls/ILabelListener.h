// Told when the user asks for a label's context menu (tap-and-hold); x and y are screen coordinates.
#pragma once

class ILabelListener {
  public:
    virtual void OnLabelContextMenu(int x, int y, int controlId) = 0;

  protected:
    ~ILabelListener() = default;
};
