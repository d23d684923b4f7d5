// The application object of the personal-information store, standing in for the handheld's Pocket
// Outlook application: create it, log on, get or create items, log off, destroy it (the release).
// The store is the folder pim/ of the device root (DeviceRoot.h); several application objects, in one
// process or in several, may use it at once: identifiers are handed out under the folder's lock and
// every file is replaced atomically.
//
// Usage:
//   pim::CPimApplication app;
//   if (!app.Logon()) { /* linking unavailable */ }
//   std::unique_ptr<pim::CPimTask> task = app.CreateTask();
//   task->SetSubject(u"Essay"); task->Save(); CEOID oid = task->GetOid();
//   std::unique_ptr<pim::CPimItem> again = app.GetItemFromOid(oid);  // null once the file is removed
#pragma once

#include <memory>
#include <string>

#include "PimItem.h"

namespace pim {

class CPimApplication {
  public:
    // Created and not logged on; creation itself cannot fail.
    CPimApplication();
    // Logs off; items still alive then fail to save with kNotLoggedOn.
    ~CPimApplication();
    CPimApplication(const CPimApplication&) = delete;
    CPimApplication& operator=(const CPimApplication&) = delete;

    // Makes the pim folder of the device root when missing and checks that it is a writable folder.
    // FALSE (kIoError, still logged off) when it cannot be made, is not a folder or is not writable.
    // TRUE at once when already logged on.
    BOOL Logon();
    // Ends the session: every call after it, and Save on items made before it, fail with kNotLoggedOn.
    // Logging on again starts a new session. Harmless when not logged on.
    void Logoff();
    BOOL IsLoggedOn() const;

    // A new item of that kind, not yet saved (GetOid() 0), all texts empty, with a fresh UID. Null
    // (kNotLoggedOn) when not logged on. The caller owns the item.
    std::unique_ptr<CPimItem> CreateItem(ItemType type);
    std::unique_ptr<CPimTask> CreateTask();
    std::unique_ptr<CPimAppointment> CreateAppointment();
    std::unique_ptr<CPimContact> CreateContact();

    // The item with that identifier, read from its file. Null when not logged on (kNotLoggedOn), when
    // no item has the identifier or its file was removed (kNotFound), when the file cannot be read
    // exactly (kDamaged: the file is left untouched) or read at all (kIoError). The typed getters
    // also fail (kWrongType) for an item of another kind.
    std::unique_ptr<CPimItem> GetItemFromOid(CEOID oid);
    std::unique_ptr<CPimTask> GetTask(CEOID oid);
    std::unique_ptr<CPimAppointment> GetAppointment(CEOID oid);
    std::unique_ptr<CPimContact> GetContact(CEOID oid);

    // The reason and message (naming the file and what is wrong) of the last failed call on this
    // application object; kOk and "" after a call that succeeded.
    Status LastStatus() const { return m_error.status; }
    const std::string& LastError() const { return m_error.message; }

  private:
    template <typename T>
    std::unique_ptr<T> Typed(std::unique_ptr<CPimItem> item, ItemType type);
    bool Succeed();
    std::shared_ptr<detail::Session> m_session;
    Error m_error;
};

}  // namespace pim
