// Items of the personal-information store: tasks, appointments and contacts, each one file of the pim
// folder named by its 32-bit object identifier. An item object is a copy of the item in memory: setters
// change only the copy, Save writes it. Items are made by CPimApplication (CreateTask, GetItemFromOid,
// ...); destroying the object is the release. One thread per item and application, as the system's
// user-interface thread uses them.
#pragma once

#include <memory>
#include <string>

#include "PimTypes.h"

namespace pim {

namespace detail {
struct Session;
}

class CPimTask;
class CPimAppointment;
class CPimContact;

class CPimItem {
  public:
    virtual ~CPimItem();
    CPimItem(const CPimItem&) = delete;
    CPimItem& operator=(const CPimItem&) = delete;

    ItemType GetItemType() const { return m_type; }

    // The item's object identifier: 0 for a new item until its first successful Save, then never 0
    // and never changed.
    CEOID GetOid() const { return m_oid; }

    // Writes the item's file atomically. A new item first gets its identifier (handed out once, never
    // again, even if this save then fails; a later Save gets another). An item whose file was removed
    // since it was read is not written again (kNotFound). FALSE with LastStatus() kNotLoggedOn after
    // the application logged off or was destroyed, kInvalidArgument for a value the file cannot hold
    // (a control character other than a line break or tab in a text, an invalid date, an end before the
    // start), kBusy, kDamaged, kExhausted or kIoError from the folder (PimFolder.h); the file is then as
    // it was.
    BOOL Save();

    // The reason and message of the last failed call on this item (kOk and "" when none failed yet).
    Status LastStatus() const { return m_error.status; }
    const std::string& LastError() const { return m_error.message; }

    // This item as its own kind; null when it is of another kind.
    CPimTask* AsTask();
    CPimAppointment* AsAppointment();
    CPimContact* AsContact();

  protected:
    CPimItem(std::shared_ptr<detail::Session> session, ItemType type, CEOID oid);
    // The item's file text; false with *why when a value cannot be written.
    virtual bool Format(std::string* text, std::string* why) const = 0;

  private:
    std::shared_ptr<detail::Session> m_session;
    ItemType m_type;
    CEOID m_oid;
    Error m_error;
};

// A task (VTODO). Subject, Body, Categories, DueDate, Complete. Categories is a list separated by
// commas, as on the handheld: "History, Art" is two categories, and reads back as "History, Art".
// Line breaks in texts are kept as "\n" (a "\r\n" reads back as "\n").
class CPimTask final : public CPimItem {
  public:
    CPimTask(std::shared_ptr<detail::Session> session, CEOID oid, TaskFields fields);

    const CString& GetSubject() const { return m_fields.subject; }
    void SetSubject(const CString& value) { m_fields.subject = value; }
    const CString& GetBody() const { return m_fields.body; }
    void SetBody(const CString& value) { m_fields.body = value; }
    const CString& GetCategories() const { return m_fields.categories; }
    void SetCategories(const CString& value) { m_fields.categories = value; }
    // TRUE and *date set when the task has a due date; FALSE (*date unchanged) when it has none.
    BOOL GetDueDate(double* date) const;
    // FALSE (nothing changed) when the automation date is not valid.
    BOOL SetDueDate(double date);
    void ClearDueDate() { m_fields.hasDueDate = false; }
    BOOL GetComplete() const { return m_fields.complete; }
    void SetComplete(BOOL value) { m_fields.complete = value != FALSE; }
    const TaskFields& Fields() const { return m_fields; }

  private:
    bool Format(std::string* text, std::string* why) const override;
    TaskFields m_fields;
};

// An appointment (VEVENT). Subject, Body, Categories (a list, as a task's), Start, End, AllDayEvent. An
// all-day appointment spans the days of Start to End, both included.
class CPimAppointment final : public CPimItem {
  public:
    CPimAppointment(std::shared_ptr<detail::Session> session, CEOID oid, AppointmentFields fields);

    const CString& GetSubject() const { return m_fields.subject; }
    void SetSubject(const CString& value) { m_fields.subject = value; }
    const CString& GetBody() const { return m_fields.body; }
    void SetBody(const CString& value) { m_fields.body = value; }
    const CString& GetCategories() const { return m_fields.categories; }
    void SetCategories(const CString& value) { m_fields.categories = value; }
    double GetStart() const { return m_fields.start; }
    double GetEnd() const { return m_fields.end; }
    // FALSE (nothing changed) when the automation date is not valid.
    BOOL SetStart(double date);
    BOOL SetEnd(double date);
    BOOL GetAllDayEvent() const { return m_fields.allDayEvent; }
    void SetAllDayEvent(BOOL value) { m_fields.allDayEvent = value != FALSE; }
    const AppointmentFields& Fields() const { return m_fields; }

  private:
    bool Format(std::string* text, std::string* why) const override;
    AppointmentFields m_fields;
};

// A contact (vCard 4.0). FileAs (FN) and LastName (family part of N) are the two name fields; then
// Email1Address, OfficeLocation, BusinessTelephoneNumber and Body (NOTE).
class CPimContact final : public CPimItem {
  public:
    CPimContact(std::shared_ptr<detail::Session> session, CEOID oid, ContactFields fields);

    const CString& GetFileAs() const { return m_fields.fileAs; }
    void SetFileAs(const CString& value) { m_fields.fileAs = value; }
    const CString& GetLastName() const { return m_fields.lastName; }
    void SetLastName(const CString& value) { m_fields.lastName = value; }
    const CString& GetEmail1Address() const { return m_fields.email1Address; }
    void SetEmail1Address(const CString& value) { m_fields.email1Address = value; }
    const CString& GetOfficeLocation() const { return m_fields.officeLocation; }
    void SetOfficeLocation(const CString& value) { m_fields.officeLocation = value; }
    const CString& GetBusinessTelephoneNumber() const { return m_fields.businessTelephoneNumber; }
    void SetBusinessTelephoneNumber(const CString& value) { m_fields.businessTelephoneNumber = value; }
    const CString& GetBody() const { return m_fields.body; }
    void SetBody(const CString& value) { m_fields.body = value; }
    const ContactFields& Fields() const { return m_fields; }

  private:
    bool Format(std::string* text, std::string* why) const override;
    ContactFields m_fields;
};

}  // namespace pim
