/*
 * Runs the store against a real folder: items are created, saved, read back through the
 * application object, and their files inspected or tampered with directly. Each test starts with
 * no pim folder and one logged-on application, m_app; some add further application objects or
 * child processes to compete for the same folder. The recurring checks are that a failure gives
 * the right status, leaves existing files as they were and uses up no identifier.
 */
#include "PimApplication.h"

#include <fcntl.h>
#include <libical/ical.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "DateTime.h"
#include "DeviceRoot.h"
#include "TestPrint.h"
#include "TestRoot.h"

namespace pim {
namespace {

using termwise_testing::ReadFile;

namespace fs = std::filesystem;

// Writes straight to the path, past the store's lock and its atomic replacement, to plant damaged
// content. The stream closes on return, so the text is in the file before the next call reads it.
void WriteFile(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

double Date(int y, int mo, int d, int h = 0, int mi = 0) {
    double date = 0;
    EXPECT_TRUE(datetime::FromParts({y, mo, d, h, mi, 0}, &date));
    return date;
}

// Every test starts from a device root without a pim folder.
class PimTest : public testing::Test {
  protected:
    void SetUp() override {
        // The order matters: the old pim folder goes first, then the device root is ensured, and
        // only then does Logon make a new pim folder inside it. A failed ASSERT here keeps the
        // test body from running.
        fs::remove_all(device::PimFolder());
        ASSERT_TRUE(device::EnsureRoot());
        ASSERT_TRUE(m_app.Logon()) << m_app.LastError();
    }

    // Saves a task holding just a subject and returns its identifier. The item itself is gone
    // afterwards, so tests that need it read it again from the file.
    CEOID SavedTask(const char16_t* subject) {
        std::unique_ptr<CPimTask> task = m_app.CreateTask();
        task->SetSubject(subject);
        EXPECT_TRUE(task->Save()) << task->LastError();
        return task->GetOid();
    }

    CPimApplication m_app;
};

TEST_F(PimTest, LogonMakesThePimFolder) {
    EXPECT_TRUE(fs::is_directory(device::PimFolder()));
    EXPECT_TRUE(m_app.IsLoggedOn());
    m_app.Logoff();
    EXPECT_FALSE(m_app.IsLoggedOn());
    // This logon finds the folder already there, unlike the one in SetUp, which had to make it.
    EXPECT_TRUE(m_app.Logon());
}

TEST_F(PimTest, LogonFailsWhenThePimPathIsAFile) {
    // SetUp has already logged on and made the folder, so both are undone before a plain file can
    // take the folder's path.
    m_app.Logoff();
    fs::remove_all(device::PimFolder());
    WriteFile(device::PimFolder(), "not a folder");
    CPimApplication app;
    EXPECT_FALSE(app.Logon());
    EXPECT_EQ(app.LastStatus(), Status::kIoError);
    EXPECT_NE(app.LastError().find(device::PimFolder().string()), std::string::npos) << app.LastError();
    EXPECT_FALSE(app.IsLoggedOn());
    EXPECT_FALSE(app.CreateTask());
    EXPECT_EQ(app.LastStatus(), Status::kNotLoggedOn);
    EXPECT_FALSE(app.GetItemFromOid(1));
    // The failed logon must not have replaced or emptied the file standing in its way.
    EXPECT_EQ(ReadFile(device::PimFolder()), "not a folder");
}

TEST_F(PimTest, NothingWorksAfterLogoff) {
    std::unique_ptr<CPimTask> task = m_app.CreateTask();
    ASSERT_TRUE(task);
    m_app.Logoff();
    EXPECT_FALSE(task->Save());
    EXPECT_EQ(task->LastStatus(), Status::kNotLoggedOn);
    EXPECT_FALSE(m_app.CreateContact());
    EXPECT_EQ(m_app.LastStatus(), Status::kNotLoggedOn);
    // An empty folder shows that the refused Save stopped early: it left no item file, and no
    // counter or lock file either.
    EXPECT_TRUE(fs::is_empty(device::PimFolder()));
    // An item outlives the application that made it without harm.
    auto other = std::make_unique<CPimApplication>();
    ASSERT_TRUE(other->Logon());
    std::unique_ptr<CPimContact> orphan = other->CreateContact();
    // Destroying the application logs it off. The contact still reaches the session it was made
    // with, finds it logged off and fails with a status.
    other.reset();
    EXPECT_FALSE(orphan->Save());
    EXPECT_EQ(orphan->LastStatus(), Status::kNotLoggedOn);
    EXPECT_TRUE(fs::is_empty(device::PimFolder()));
}

TEST_F(PimTest, EachKindSavesToItsOwnFileAndReadsBack) {
    std::unique_ptr<CPimTask> task = m_app.CreateTask();
    task->SetSubject(u"Essay");
    ASSERT_TRUE(task->SetDueDate(Date(2026, 3, 14, 17, 30)));
    std::unique_ptr<CPimAppointment> appointment = m_app.CreateAppointment();
    appointment->SetSubject(u"Midterm");
    appointment->SetAllDayEvent(TRUE);
    ASSERT_TRUE(appointment->SetStart(Date(2026, 3, 20)) && appointment->SetEnd(Date(2026, 3, 20)));
    std::unique_ptr<CPimContact> contact = m_app.CreateContact();
    contact->SetFileAs(u"Ann Smith");
    const struct {
        CPimItem* item;
        ItemType type;
        const char* extension;
    } cases[] = {
        {task.get(), ItemType::kTask, ".ics"},
        {appointment.get(), ItemType::kAppointment, ".ics"},
        {contact.get(), ItemType::kContact, ".vcf"},
    };
    std::set<CEOID> oids;
    for (const auto& c : cases) {
        // Identifiers are given out by the first Save, not by creation, so 0 means not yet saved.
        EXPECT_EQ(c.item->GetOid(), 0u);
        ASSERT_TRUE(c.item->Save()) << c.item->LastError();
        const CEOID oid = c.item->GetOid();
        EXPECT_NE(oid, 0u);
        oids.insert(oid);
        // The file name is the identifier in decimal plus the extension of the kind, so a task
        // with identifier 7 would be 7.ics.
        EXPECT_TRUE(fs::is_regular_file(device::PimFolder() / (std::to_string(oid) + c.extension)));
        std::unique_ptr<CPimItem> back = m_app.GetItemFromOid(oid);
        ASSERT_TRUE(back) << m_app.LastError();
        EXPECT_EQ(back->GetItemType(), c.type);
        EXPECT_EQ(back->GetOid(), oid);
    }
    // Three different values show that the kinds draw from one sequence, although contacts have
    // another extension and could not clash by name.
    EXPECT_EQ(oids.size(), 3u);
    EXPECT_EQ(m_app.GetTask(task->GetOid())->GetSubject(), u"Essay");
    EXPECT_EQ(m_app.GetAppointment(appointment->GetOid())->GetStart(), Date(2026, 3, 20));
    EXPECT_EQ(m_app.GetContact(contact->GetOid())->GetFileAs(), u"Ann Smith");
    // The identifier exists but belongs to a task, so this must be kWrongType and not kNotFound.
    EXPECT_FALSE(m_app.GetContact(task->GetOid()));
    EXPECT_EQ(m_app.LastStatus(), Status::kWrongType);
}

TEST_F(PimTest, SavingAgainUpdatesTheSameFile) {
    const CEOID oid = SavedTask(u"Draft");
    std::unique_ptr<CPimTask> task = m_app.GetTask(oid);
    ASSERT_TRUE(task);
    task->SetSubject(u"Final");
    task->SetComplete(TRUE);
    ASSERT_TRUE(task->Save()) << task->LastError();
    EXPECT_EQ(task->GetOid(), oid);
    std::unique_ptr<CPimTask> again = m_app.GetTask(oid);
    EXPECT_EQ(again->GetSubject(), u"Final");
    EXPECT_TRUE(again->GetComplete());
    // The UID identifies the item to other calendar programs, so an update must keep it along with
    // the identifier.
    EXPECT_EQ(again->Fields().uid, task->Fields().uid);
    // Only the item file, the counter and the lock: no temporary file left behind.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(device::PimFolder())) files += entry.is_regular_file();
    EXPECT_EQ(files, 3);
}

TEST_F(PimTest, AMissingItemIsAFailure) {
    const CEOID oid = SavedTask(u"Gone soon");
    std::unique_ptr<CPimTask> loaded = m_app.GetTask(oid);
    ASSERT_TRUE(loaded);
    // Three ways of having no item: 0 is the mark of an unsaved item, oid + 1 has not been given
    // out yet, and the last is the largest 32-bit value.
    for (const CEOID missing : {0u, oid + 1, 0xFFFFFFFFu}) {
        EXPECT_FALSE(m_app.GetItemFromOid(missing)) << missing;
        EXPECT_EQ(m_app.LastStatus(), Status::kNotFound);
    }
    fs::remove(device::PimFolder() / (std::to_string(oid) + ".ics"));
    EXPECT_FALSE(m_app.GetItemFromOid(oid));
    EXPECT_EQ(m_app.LastStatus(), Status::kNotFound);
    // An item read before its file was removed is not brought back by saving it.
    EXPECT_FALSE(loaded->Save());
    EXPECT_EQ(loaded->LastStatus(), Status::kNotFound);
    EXPECT_FALSE(fs::exists(device::PimFolder() / (std::to_string(oid) + ".ics")));
}

TEST_F(PimTest, ADamagedFileIsRefusedAndLeftAlone) {
    const CEOID task = SavedTask(u"Essay");
    std::unique_ptr<CPimContact> contact = m_app.CreateContact();
    ASSERT_TRUE(contact->Save());
    // The cases cover text that breaks off, bytes that are not UTF-8, an empty file, a card with
    // no end, and 2 MiB (2 << 20 bytes) of filler. Each is written over a file that was valid when
    // saved, so the identifier is still found and only the content is at fault.
    const struct {
        fs::path file;
        std::string text;
    } cases[] = {
        {device::PimFolder() / (std::to_string(task) + ".ics"), "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\n"},
        {device::PimFolder() / (std::to_string(task) + ".ics"), std::string(300, '\xFF')},
        {device::PimFolder() / (std::to_string(task) + ".ics"), ""},
        {device::PimFolder() / (std::to_string(contact->GetOid()) + ".vcf"), "BEGIN:VCARD\r\nFN:x\r\n"},
        {device::PimFolder() / (std::to_string(contact->GetOid()) + ".vcf"), std::string(2 << 20, 'x')},
    };
    for (const auto& c : cases) {
        WriteFile(c.file, c.text);
        // Turns the file name back into the identifier, for example 12.ics into 12.
        const CEOID oid = static_cast<CEOID>(std::stoul(c.file.stem().string()));
        EXPECT_FALSE(m_app.GetItemFromOid(oid));
        EXPECT_EQ(m_app.LastStatus(), Status::kDamaged) << c.file;
        EXPECT_NE(m_app.LastError().find(c.file.string()), std::string::npos) << m_app.LastError();
        // Comparing the whole content shows that a refused file is neither repaired nor deleted.
        EXPECT_EQ(ReadFile(c.file), c.text);
    }
}

TEST_F(PimTest, IdentifiersAreNeverHandedOutAgain) {
    const CEOID first = SavedTask(u"one");
    // With its file gone, only the counter still remembers the first identifier, so the next one
    // must come from there.
    fs::remove(device::PimFolder() / (std::to_string(first) + ".ics"));
    const CEOID second = SavedTask(u"two");
    EXPECT_GT(second, first);
    // A value no file can hold costs no identifier.
    std::unique_ptr<CPimTask> bad = m_app.CreateTask();
    bad->SetSubject(u"bell\a");
    EXPECT_FALSE(bad->Save());
    EXPECT_EQ(bad->LastStatus(), Status::kInvalidArgument);
    EXPECT_EQ(bad->GetOid(), 0u);
    // If the first two identifiers were 1 and 2, this one is 3: the refused item in between did
    // not take a number.
    EXPECT_EQ(SavedTask(u"three"), second + 1);
    // Without the counter, the files still keep their identifiers from being handed out again.
    fs::remove(device::PimFolder() / "oid-counter");
    // The highest file left is the one for "three", at second + 1, so numbering goes on from there
    // at second + 2 and does not start over.
    EXPECT_EQ(SavedTask(u"four"), second + 2);
}

TEST_F(PimTest, ADamagedCounterStopsNewItemsAndIsLeftAlone) {
    SavedTask(u"one");
    const fs::path counter = device::PimFolder() / "oid-counter";
    // An empty counter, one that is no number, one with two numbers and one too large for 32 bits.
    // Guessing a value from any of these could hand out an identifier twice, so Save has to
    // refuse.
    for (const std::string text : {"", "x\n", "12 13\n", "99999999999\n"}) {
        WriteFile(counter, text);
        std::unique_ptr<CPimTask> task = m_app.CreateTask();
        EXPECT_FALSE(task->Save()) << text;
        EXPECT_EQ(task->LastStatus(), Status::kDamaged);
        EXPECT_NE(task->LastError().find(counter.string()), std::string::npos) << task->LastError();
        EXPECT_EQ(ReadFile(counter), text);
    }
}

TEST_F(PimTest, ALockHeldTooLongIsBusyNotAHang) {
    // No item has been saved yet, so the lock file may not exist and is created here if needed.
    // Both processes then open the same file.
    const int fd = open((device::PimFolder() / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(fd, 0);
    const pid_t child = fork();
    if (child == 0) {
        // The lock belongs to the child's own open file, as another program's would.
        const int own = open((device::PimFolder() / ".lock").c_str(), O_RDWR | O_CLOEXEC);
        // A flock lock goes with the open file, and a descriptor inherited through fork shares the
        // parent's. Locking fd here would not shut the parent out, hence the child's own open.
        flock(own, LOCK_EX);
        // The child must hold the lock for longer than Save is willing to wait. The parent kills
        // it well before the sleep ends if Save gives up as it should.
        sleep(30);
        _exit(0);
    }
    // Wait (at most 10 s) until the child holds it.
    for (int i = 0; i < 10000 && flock(fd, LOCK_EX | LOCK_NB) == 0; ++i) flock(fd, LOCK_UN), usleep(1000);
    std::unique_ptr<CPimTask> task = m_app.CreateTask();
    EXPECT_FALSE(task->Save());
    EXPECT_EQ(task->LastStatus(), Status::kBusy);
    // The lock is released when the child's descriptors close at its death. waitpid makes sure
    // that has happened before the next Save.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(fd);
    // The same item can be saved once the lock is free, so a busy failure does not spoil it.
    EXPECT_TRUE(task->Save()) << task->LastError();
}

// Saves `count` tasks through a store of its own and writes their identifiers to `out`.
void SaveTasks(int count, int out) {
    CPimApplication app;
    if (!app.Logon()) return;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<CPimTask> task = app.CreateTask();
        task->SetSubject(u"parallel");
        // A failed save is passed over here and shows up in the caller as a total that is too
        // small.
        if (!task->Save()) continue;
        const CEOID oid = task->GetOid();
        // A write this small to a pipe is atomic, so identifiers from several writers arrive
        // whole, in whatever order.
        if (write(out, &oid, sizeof oid) != sizeof oid) return;
    }
}

TEST_F(PimTest, IdentifiersAreUniqueAcrossStoresAndProcesses) {
    constexpr int kPerWriter = 40;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 2; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            close(pipeFds[0]);
            SaveTasks(kPerWriter, pipeFds[1]);
            // _exit ends the child without running the fixture's destructors or the rest of the
            // test program, which belong to the parent.
            _exit(0);
        }
        children.push_back(child);
    }
    SaveTasks(kPerWriter, pipeFds[1]);  // a second store in this process, beside m_app
    const CEOID mine = SavedTask(u"fixture store");
    // The reader sees the end of the pipe only when every write end is closed. The children's
    // close when they exit; without this one the read loop below would block forever.
    close(pipeFds[1]);
    // The children are waited for before anything is read. That works because their identifiers
    // and this process's, 120 in total, fit in the pipe's buffer; a much larger kPerWriter could
    // block the writers and hang the test.
    for (pid_t child : children) waitpid(child, nullptr, 0);
    std::vector<CEOID> oids{mine};
    CEOID oid;
    while (read(pipeFds[0], &oid, sizeof oid) == sizeof oid) oids.push_back(oid);
    close(pipeFds[0]);
    // Three writers with 40 tasks each and the one from m_app make 121. A smaller number means
    // that some save failed.
    EXPECT_EQ(oids.size(), 3u * kPerWriter + 1);
    // A set drops duplicates, so equal sizes mean that no identifier was given out twice.
    EXPECT_EQ(std::set<CEOID>(oids.begin(), oids.end()).size(), oids.size());
    for (CEOID each : oids) EXPECT_TRUE(m_app.GetTask(each)) << each;
}

// The values a coursework link writes, read back from the files by libical and by our vCard reader.
TEST_F(PimTest, LinkedItemsHoldWhatTheCourseworkAndInstructorSay) {
    const double due = Date(2026, 4, 2, 23, 59);
    std::unique_ptr<CPimTask> task = m_app.CreateTask();
    task->SetSubject(u"Lab report 3");
    task->SetBody(u"Graphs and\r\nconclusion");
    task->SetCategories(u"Chemistry 101");
    task->SetDueDate(due);
    task->SetComplete(TRUE);
    ASSERT_TRUE(task->Save());
    std::unique_ptr<CPimAppointment> appointment = m_app.CreateAppointment();
    appointment->SetSubject(u"Lab report 3");
    appointment->SetCategories(u"Chemistry 101");
    // DatePart drops the 23:59, so start and end are both midnight on 2 April: a one-day event on
    // the day the work is due.
    appointment->SetStart(datetime::DatePart(due));
    appointment->SetEnd(datetime::DatePart(due));
    appointment->SetBody(u"Graphs");
    appointment->SetAllDayEvent(TRUE);
    ASSERT_TRUE(appointment->Save());

    // Returns a tree that the caller must free. The file's text is a temporary that lives until
    // the parse call has returned.
    const auto parse = [](CEOID oid) {
        return icalparser_parse_string(
            ReadFile(device::PimFolder() / (std::to_string(oid) + ".ics")).c_str());
    };
    icalcomponent* calendar = parse(task->GetOid());
    ASSERT_TRUE(calendar);
    icalcomponent* todo = icalcomponent_get_first_component(calendar, ICAL_VTODO_COMPONENT);
    ASSERT_TRUE(todo);
    EXPECT_STREQ(icalcomponent_get_summary(todo), "Lab report 3");
    EXPECT_STREQ(icalcomponent_get_description(todo), "Graphs and\nconclusion");
    EXPECT_STREQ(
        icalproperty_get_categories(icalcomponent_get_first_property(todo, ICAL_CATEGORIES_PROPERTY)),
        "Chemistry 101");
    EXPECT_STREQ(icaltime_as_ical_string(icalcomponent_get_due(todo)), "20260402T235900");
    EXPECT_EQ(icalcomponent_get_status(todo), ICAL_STATUS_COMPLETED);
    // The strings compared above point into this tree, so it is freed only after the last of them
    // has been used.
    icalcomponent_free(calendar);

    calendar = parse(appointment->GetOid());
    ASSERT_TRUE(calendar);
    icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
    ASSERT_TRUE(event);
    EXPECT_STREQ(icalcomponent_get_summary(event), "Lab report 3");
    EXPECT_STREQ(icalcomponent_get_description(event), "Graphs");
    EXPECT_STREQ(icaltime_as_ical_string(icalcomponent_get_dtstart(event)), "20260402");
    // One day after DTSTART, because the end of an all-day event is exclusive.
    EXPECT_STREQ(icaltime_as_ical_string(icalcomponent_get_dtend(event)), "20260403");
    icalcomponent_free(calendar);

    std::unique_ptr<CPimContact> contact = m_app.CreateContact();
    contact->SetFileAs(u"Dr. Ann Smith");
    contact->SetLastName(u"Dr. Ann Smith");
    contact->SetEmail1Address(u"ann@example.edu");
    contact->SetOfficeLocation(u"B12 Science Hall");
    contact->SetBusinessTelephoneNumber(u"555-0100");
    // The body ends with a line break on purpose: it must survive as the final \n escape of the
    // NOTE line.
    contact->SetBody(u"Office hours:\r\nMon 10:00 - 10:50\r\n");
    ASSERT_TRUE(contact->Save());
    const std::string card = ReadFile(device::PimFolder() / (std::to_string(contact->GetOid()) + ".vcf"));
    // Each expected line has its CR LF on both sides, so it matches only as a complete line, with
    // nothing before or after it. N has the whole name in the first of its five parts, and ADR has
    // the office in the second of its seven.
    for (const char* line :
         {"\r\nFN:Dr. Ann Smith\r\n", "\r\nN:Dr. Ann Smith;;;;\r\n",
          "\r\nEMAIL;TYPE=work:ann@example.edu\r\n", "\r\nADR;TYPE=work:;B12 Science Hall;;;;;\r\n",
          "\r\nTEL;TYPE=work:555-0100\r\n", "\r\nNOTE:Office hours:\\nMon 10:00 - 10:50\\n\r\n"}) {
        EXPECT_NE(card.find(line), std::string::npos) << line << card;
    }
}

}  // namespace
}  // namespace pim
