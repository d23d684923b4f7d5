/*
 * Hands out items tied to a logon session. Logon opens the folder and keeps the session only if
 * that worked; new items start with a fresh UID and identifier 0, while stored ones are found by
 * identifier, read, and parsed by the reader that the file extension selects. Items receive the
 * same session object as the application, so the flag cleared by Logoff reaches those already
 * handed out. The typed functions call the untyped ones and then check the kind, and calls that
 * can fail leave their outcome in m_error.
 */
#include "PimApplication.h"

#include "DeviceRoot.h"
#include "ICalendar.h"
#include "Session.h"
#include "TextForm.h"
#include "VCard.h"

namespace pim {

const char* StatusName(Status status) {
    switch (status) {
        case Status::kOk:
            return "OK";
        case Status::kNotLoggedOn:
            return "NOT_LOGGED_ON";
        case Status::kNotFound:
            return "NOT_FOUND";
        case Status::kWrongType:
            return "WRONG_TYPE";
        case Status::kInvalidArgument:
            return "INVALID_ARGUMENT";
        case Status::kDamaged:
            return "DAMAGED";
        case Status::kBusy:
            return "BUSY";
        case Status::kIoError:
            return "IO_ERROR";
        case Status::kExhausted:
            return "EXHAUSTED";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new status has no name here.
    return "UNKNOWN";
}

namespace {

// Leaves the other fields at their defaults and works for any field struct with a uid.
template <typename Fields>
Fields WithUid(const std::string& uid) {
    Fields fields;
    fields.uid = uid;
    return fields;
}

}  // namespace

CPimApplication::CPimApplication() = default;

CPimApplication::~CPimApplication() {
    Logoff();
}

// Returns true so that a caller can clear the last error and report success in one statement.
bool CPimApplication::Succeed() {
    m_error = {};
    return true;
}

BOOL CPimApplication::Logon() {
    if (IsLoggedOn()) return Succeed();
    // The session stays local until the folder is open, so a failed logon leaves m_session as it
    // was and the application logged off.
    auto session = std::make_shared<detail::Session>(device::PimFolder());
    if (!session->folder.Open(&m_error)) return FALSE;
    session->loggedOn = true;
    m_session = std::move(session);
    return Succeed();
}

void CPimApplication::Logoff() {
    // The flag is cleared before the reference is dropped, because items may keep the session
    // alive after the reset and learn of the logoff only through it.
    if (m_session) m_session->loggedOn = false;
    m_session.reset();
}

BOOL CPimApplication::IsLoggedOn() const {
    return m_session && m_session->loggedOn;
}

std::unique_ptr<CPimItem> CPimApplication::CreateItem(ItemType type) {
    if (!IsLoggedOn()) {
        m_error = {Status::kNotLoggedOn, "the personal-information store is not logged on"};
        return nullptr;
    }
    // The error is cleared before the switch, and a type that matches no case sets it again below.
    Succeed();
    const std::string uid = detail::NewUuid();
    switch (type) {
        case ItemType::kTask:
            return std::make_unique<CPimTask>(m_session, 0, WithUid<TaskFields>(uid));
        case ItemType::kAppointment:
            return std::make_unique<CPimAppointment>(m_session, 0, WithUid<AppointmentFields>(uid));
        case ItemType::kContact:
            return std::make_unique<CPimContact>(m_session, 0, WithUid<ContactFields>(uid));
    }
    m_error = {Status::kInvalidArgument, "no such kind of item"};
    return nullptr;
}

std::unique_ptr<CPimItem> CPimApplication::GetItemFromOid(CEOID oid) {
    if (!IsLoggedOn()) {
        m_error = {Status::kNotLoggedOn, "the personal-information store is not logged on"};
        return nullptr;
    }
    const detail::CPimFolder& folder = m_session->folder;
    std::filesystem::path file;
    std::string text, why;
    // Find supplies the path that Read needs. Each reports its own failure into m_error, so
    // nothing is added here.
    if (!folder.Find(oid, &file, &m_error) || !folder.Read(file, &text, &m_error)) return nullptr;
    // Any extension other than .vcf goes to the calendar reader, which tells a task from an
    // appointment by the content.
    if (file.extension() == ".vcf") {
        ContactFields contact;
        if (detail::ParseContact(text, &contact, &why)) {
            Succeed();
            return std::make_unique<CPimContact>(m_session, oid, std::move(contact));
        }
    } else {
        // Has no value until the parse succeeds, so it is read only inside the branch below.
        ItemType type;
        TaskFields task;
        AppointmentFields appointment;
        if (detail::ParseCalendarItem(text, &type, &task, &appointment, &why)) {
            Succeed();
            if (type == ItemType::kTask) return std::make_unique<CPimTask>(m_session, oid, std::move(task));
            return std::make_unique<CPimAppointment>(m_session, oid, std::move(appointment));
        }
    }
    // Both readers arrive here when they refuse the text, with the reason in why.
    m_error = {Status::kDamaged, file.string() + ": " + why};
    return nullptr;
}

template <typename T>
std::unique_ptr<T> CPimApplication::Typed(std::unique_ptr<CPimItem> item, ItemType type) {
    // The call that produced the null has already set m_error, so its reason is kept.
    if (!item) return nullptr;
    if (item->GetItemType() != type) {
        m_error = {Status::kWrongType, "item " + std::to_string(item->GetOid()) + " is of another kind"};
        return nullptr;
    }
    // The kind was checked above, which is what makes the unchecked cast valid. On a mismatch the
    // item is destroyed with the parameter instead: GetContact with a task's identifier gives null
    // and kWrongType.
    return std::unique_ptr<T>(static_cast<T*>(item.release()));
}

std::unique_ptr<CPimTask> CPimApplication::CreateTask() {
    return Typed<CPimTask>(CreateItem(ItemType::kTask), ItemType::kTask);
}
std::unique_ptr<CPimAppointment> CPimApplication::CreateAppointment() {
    return Typed<CPimAppointment>(CreateItem(ItemType::kAppointment), ItemType::kAppointment);
}
std::unique_ptr<CPimContact> CPimApplication::CreateContact() {
    return Typed<CPimContact>(CreateItem(ItemType::kContact), ItemType::kContact);
}
std::unique_ptr<CPimTask> CPimApplication::GetTask(CEOID oid) {
    return Typed<CPimTask>(GetItemFromOid(oid), ItemType::kTask);
}
std::unique_ptr<CPimAppointment> CPimApplication::GetAppointment(CEOID oid) {
    return Typed<CPimAppointment>(GetItemFromOid(oid), ItemType::kAppointment);
}
std::unique_ptr<CPimContact> CPimApplication::GetContact(CEOID oid) {
    return Typed<CPimContact>(GetItemFromOid(oid), ItemType::kContact);
}

}  // namespace pim
