// Told when a button is clicked (the button's parent is told as well, through its clicked signal).
#pragma once

class IButtonListener {
  public:
    virtual void OnButtonClicked(int controlId) = 0;

  protected:
    ~IButtonListener() = default;
};
