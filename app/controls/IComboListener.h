// Told when the user changes a combo box's selection.
#pragma once

class IComboListener {
  public:
    virtual void OnComboSelChange(int selectedIndex, int controlId) = 0;

  protected:
    ~IComboListener() = default;
};
