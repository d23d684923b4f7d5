// Told when a numeric edit gains and loses the keyboard focus.
#pragma once

class IEditListener {
  public:
    virtual void OnEditSetFocus(int controlId) = 0;
    virtual void OnEditKillFocus(int controlId) = 0;

  protected:
    ~IEditListener() = default;
};
