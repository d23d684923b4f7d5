/*
 * Holds items in memory and writes them to the pim folder on request. Save checks the shared
 * session, has the concrete class turn its fields into text through Format, then replaces the
 * existing file or, for identifier 0, allocates a number and creates a new one. The session is
 * shared by pointer, so an item can outlive the object that made it and still see whether the
 * store is logged on.
 */
#include "PimItem.h"

#include "DateTime.h"
#include "ICalendar.h"
#include "Session.h"
#include "VCard.h"

namespace pim {

CPimItem::CPimItem(std::shared_ptr<detail::Session> session, ItemType type, CEOID oid)
    : m_session(std::move(session)), m_type(type), m_oid(oid) {}

CPimItem::~CPimItem() = default;

CPimTask* CPimItem::AsTask() {
    // The cast needs no runtime check because each concrete class passes its own fixed type to the
    // base constructor.
    return m_type == ItemType::kTask ? static_cast<CPimTask*>(this) : nullptr;
}
CPimAppointment* CPimItem::AsAppointment() {
    return m_type == ItemType::kAppointment ? static_cast<CPimAppointment*>(this) : nullptr;
}
CPimContact* CPimItem::AsContact() {
    return m_type == ItemType::kContact ? static_cast<CPimContact*>(this) : nullptr;
}

BOOL CPimItem::Save() {
    const detail::CPimFolder& folder = m_session->folder;
    if (!m_session->loggedOn) {
        m_error = {Status::kNotLoggedOn, folder.Path().string() + ": the store is not logged on"};
        return FALSE;
    }
    std::string text, why;
    // Format first, so a value the file cannot hold costs no identifier.
    if (!Format(&text, &why)) {
        // For an item not yet saved the identifier is 0, so the message names a file such as
        // "0.ics" that was not created.
        m_error = {Status::kInvalidArgument, folder.ItemFile(m_oid, m_type).string() + ": " + why};
        return FALSE;
    }
    Error error;
    if (m_oid != 0) {
        if (!folder.Replace(folder.ItemFile(m_oid, m_type), text, &error)) return m_error = error, FALSE;
        m_error = {};
        return TRUE;
    }
    CEOID oid = 0;
    if (!folder.AllocateOid(&oid, &error) || !folder.WriteNew(folder.ItemFile(oid, m_type), text, &error)) {
        m_error = error;
        return FALSE;
    }
    // Set only once the file exists, so after a failure the item still counts as new and the next
    // Save does not try to replace a missing file.
    m_oid = oid;
    m_error = {};
    return TRUE;
}

CPimTask::CPimTask(std::shared_ptr<detail::Session> session, CEOID oid, TaskFields fields)
    : CPimItem(std::move(session), ItemType::kTask, oid), m_fields(std::move(fields)) {}

BOOL CPimTask::GetDueDate(double* date) const {
    // The flag alone decides: ClearDueDate leaves the old number in dueDate.
    if (!m_fields.hasDueDate) return FALSE;
    *date = m_fields.dueDate;
    return TRUE;
}

BOOL CPimTask::SetDueDate(double date) {
    if (!datetime::IsValid(date)) return FALSE;
    m_fields.dueDate = date;
    m_fields.hasDueDate = true;
    return TRUE;
}

bool CPimTask::Format(std::string* text, std::string* why) const {
    return detail::FormatTask(m_fields, text, why);
}

CPimAppointment::CPimAppointment(std::shared_ptr<detail::Session> session, CEOID oid,
                                 AppointmentFields fields)
    : CPimItem(std::move(session), ItemType::kAppointment, oid), m_fields(std::move(fields)) {}

BOOL CPimAppointment::SetStart(double date) {
    if (!datetime::IsValid(date)) return FALSE;
    m_fields.start = date;
    return TRUE;
}

BOOL CPimAppointment::SetEnd(double date) {
    // The order of start and end is not compared here, so both can be moved one after the other in
    // either sequence.
    if (!datetime::IsValid(date)) return FALSE;
    m_fields.end = date;
    return TRUE;
}

bool CPimAppointment::Format(std::string* text, std::string* why) const {
    return detail::FormatAppointment(m_fields, text, why);
}

CPimContact::CPimContact(std::shared_ptr<detail::Session> session, CEOID oid, ContactFields fields)
    : CPimItem(std::move(session), ItemType::kContact, oid), m_fields(std::move(fields)) {}

bool CPimContact::Format(std::string* text, std::string* why) const {
    return detail::FormatContact(m_fields, text, why);
}

}  // namespace pim
