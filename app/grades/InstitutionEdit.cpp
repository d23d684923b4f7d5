/*
 * Loads the stored grade scale and ready-made ones from a text file, and writes the chosen scale
 * back. Parsing runs from ReadGradeScaleFile into ParseGradeScales, whose helpers draw on one
 * shared FieldReader, so fields are consumed once and in file order. LoadInstitution gathers the
 * results into one InstitutionEdit. SaveInstitution takes that value back, opens one write scope
 * and goes through scale, cut-offs, settings and past totals, skipping the remaining steps after a
 * failure so that the scope is abandoned as a whole.
 */
#include "grades/InstitutionEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>

#include "TermwiseData.h"
#include "WriteScope.h"
#include "common/AppState.h"
#include "common/NumberText.h"
#include "common/ProgramResources.h"

namespace {

constexpr std::uintmax_t kMaxScaleFileBytes = 1u << 20;
// More digits than any grade point or count needs; longer numbers are damage, not data.
constexpr std::size_t kMaxNumberLength = 24;

// The fields of the text, split at every ",".
class FieldReader {
  public:
    // Splits everything at once, because Left must know the number of fields before a count is
    // believed. The loop runs one step past the last character to close the final field: "1,S,"
    // gives three fields, the last one empty, and an empty text gives one empty field. The fields
    // are views, so the text must outlive the reader.
    explicit FieldReader(std::u16string_view text) {
        std::size_t start = 0;
        for (std::size_t i = 0; i <= text.size(); ++i) {
            if (i == text.size() || text[i] == u',') {
                m_fields.push_back(text.substr(start, i - start));
                start = i + 1;
            }
        }
    }
    std::size_t Left() const { return m_fields.size() - m_next; }
    std::optional<std::u16string_view> Next() {
        if (m_next >= m_fields.size()) return std::nullopt;
        return m_fields[m_next++];
    }

  private:
    std::vector<std::u16string_view> m_fields;
    std::size_t m_next = 0;
};

bool IsBlank(char16_t c, bool spaces) {
    return c == u'\r' || c == u'\n' || (spaces && (c == u' ' || c == u'\t'));
}

std::u16string_view Trim(std::u16string_view field, bool spaces) {
    while (!field.empty() && IsBlank(field.front(), spaces)) field.remove_prefix(1);
    while (!field.empty() && IsBlank(field.back(), spaces)) field.remove_suffix(1);
    return field;
}

// An optional "-", digits and, when `decimal`, at most one "." with digits after it; empty is 0.
std::optional<double> ParseNumber(std::u16string_view field, bool decimal) {
    field = Trim(field, true);
    if (field.size() > kMaxNumberLength) return std::nullopt;
    bool negative = !field.empty() && field.front() == u'-';
    if (negative) field.remove_prefix(1);
    double whole = 0.0, fraction = 0.0, scale = 1.0;
    bool point = false;
    for (char16_t c : field) {
        if (c == u'.' && decimal && !point) {
            point = true;
        } else if (c >= u'0' && c <= u'9') {
            if (point) {
                // Each digit after the point weighs a tenth of the one before: "4.25" gives whole
                // 4, then 0.2 and 0.05. A second "." matches neither branch and is refused.
                scale /= 10.0;
                fraction += (c - u'0') * scale;
            } else {
                whole = whole * 10.0 + (c - u'0');
            }
        } else {
            return std::nullopt;
        }
    }
    const double value = whole + fraction;
    return negative ? -value : value;
}

// Left is asked after the count's own field is taken, so it covers just the fields that follow.
// "99999999999999999999" has 20 digits and passes ParseNumber, but is refused here before the
// conversion to std::size_t.
std::optional<std::size_t> ParseCount(FieldReader& fields) {
    auto field = fields.Next();
    if (!field) return std::nullopt;
    auto value = ParseNumber(*field, false);
    // Bounded here already, so that no count converts out of range.
    if (!value || *value < 0 || *value > static_cast<double>(fields.Left())) return std::nullopt;
    return static_cast<std::size_t>(*value);
}

bool ReadScale(FieldReader& fields, GradeScale* scale) {
    auto name = fields.Next();
    if (!name) return false;
    scale->name = CString(Trim(*name, false));
    auto count = ParseCount(fields);
    // Each grade takes two fields: a count beyond them is damage, and is never allocated.
    if (!count || *count > fields.Left() / 2) return false;
    scale->items.reserve(*count);
    for (std::size_t i = 0; i < *count; ++i) {
        auto gradeName = fields.Next();
        auto points = fields.Next();
        auto value = points ? ParseNumber(*points, true) : std::nullopt;
        if (!gradeName || !value) return false;
        scale->items.push_back({*value, CString(Trim(*gradeName, false)), static_cast<DWORD>(i)});
    }
    return true;
}

}  // namespace

std::vector<GradeScale> ParseGradeScales(std::string_view bytes, BOOL* ok) {
    if (ok) *ok = FALSE;
    std::u16string text(bytes.size(), u'\0');
    // Goes through unsigned char because plain char may be signed: byte 0xC9 would then widen to
    // 0xFFC9 instead of 0x00C9.
    for (std::size_t i = 0; i < bytes.size(); ++i) text[i] = static_cast<unsigned char>(bytes[i]);
    FieldReader fields(text);
    auto count = ParseCount(fields);
    // A scale takes at least two fields (its name and its count).
    if (!count || *count > fields.Left() / 2) return {};
    std::vector<GradeScale> scales(*count);
    for (GradeScale& scale : scales) {
        if (!ReadScale(fields, &scale)) return {};
    }
    if (ok) *ok = TRUE;
    return scales;
}

std::vector<GradeScale> ReadGradeScaleFile(const std::filesystem::path& path) {
    std::error_code ec;
    // The size is asked for with an error code, so a missing file ends in an empty result instead
    // of an exception.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxScaleFileBytes) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return {};
    return ParseGradeScales(bytes);
}

std::filesystem::path GradeScaleFilePath() {
    return std::filesystem::path(GetInstallationPath().ToUtf8()) / kGradeScaleFileName;
}

InstitutionEdit LoadInstitution(const std::filesystem::path& scaleFile) {
    InstitutionEdit edit;
    GradeScale stored{LoadResString(kIdsCurrentScale), {}};
    CInstitutionTable institution;
    // Opened by grade so that the rows arrive best grade first. When the table does not open, the
    // stored scale stays empty but is still added, so scales[0] exists either way.
    if (institution.Open(CInstitutionTable::kPropGrade)) {
        for (BOOL more = institution.MoveFirst(); more; more = institution.MoveNext()) {
            stored.items.push_back(
                {institution.GetGradePoints(), institution.GetGradeName(), institution.GetGrade()});
        }
    }
    edit.scales.push_back(std::move(stored));
    for (GradeScale& scale : ReadGradeScaleFile(scaleFile)) edit.scales.push_back(std::move(scale));
    edit.scales.push_back({LoadResString(kIdsNewEmptyScale), {}});
    edit.showWithHours = g_appState->GetShowGPAWithHours();
    CPastGPATable past;
    if (past.Open() && past.MoveFirst()) {
        edit.pastHours = past.GetTotalHours();
        edit.pastPoints = past.GetTotalPoints();
    }
    return edit;
}

// Writing `ok = call && ok` lets each call run even after an earlier failure, while the FALSE is
// kept for the caller. With `grades` 0 the old rows are deleted, none are added, and the division
// by `grades` is not reached.
BOOL RebuildCutoffs(std::size_t grades) {
    CCourseOrderTable order;
    CGradingPolicyGradeTable cutoffs;
    if (!order.Open() || !cutoffs.Open(CGradingPolicyGradeTable::kPropCourseID)) return FALSE;
    BOOL ok = TRUE;
    for (BOOL more = order.MoveFirst(); more; more = order.MoveNext()) {
        const DWORD courseID = order.GetCourseID();
        CCeDBProp seek(CGradingPolicyGradeTable::kPropCourseID, CCeDBProp::Type_ULong);
        seek.SetULong(courseID);
        cutoffs.SetSeekValue(&seek, CDataTable::SeekEqual);
        // Starts at 100, which stays the lowest for a course without cut-offs. The old rows are
        // read and deleted in one pass, before the new ones that depend on this value are
        // computed.
        double lowest = 100.0;
        for (BOOL found = cutoffs.MoveFirst(); found; found = cutoffs.MoveNext()) {
            lowest = std::min(lowest, cutoffs.GetMinimumPercent());
            ok = cutoffs.DeleteRecord() && ok;
        }
        cutoffs.SetSeekValue(nullptr, CDataTable::SeekEqual);
        for (std::size_t i = 0; i < grades; ++i) {
            // For 3 grades and a lowest of 60 the spreads are 13.33, 26.67 and 40, so the minimums
            // truncate to 86, 73 and 60: the last grade lands on the old lowest.
            const double spread = static_cast<double>(i + 1) * (100.0 - lowest) / static_cast<double>(grades);
            ok = cutoffs.NewRecord() && ok;
            cutoffs.SetCourseID(courseID);
            cutoffs.SetGrade(static_cast<WORD>(i));
            cutoffs.SetMinimumPercent(std::trunc(100.0 - spread));
            ok = cutoffs.UpdateRecord() && ok;
        }
    }
    return ok;
}

namespace {

// Stores the shown scale; *sizeChanged when the rows had to be replaced.
BOOL WriteScale(const std::vector<ScaleItem>& items, BOOL* sizeChanged) {
    CInstitutionTable institution;
    if (!institution.Open(CInstitutionTable::kPropGrade)) return FALSE;
    *sizeChanged = institution.GetRecordCount() != items.size();
    BOOL ok = TRUE;
    // With a changed size each row is deleted; otherwise it is updated under its stored grade, and
    // a row whose grade lies beyond the shown items is left alone. The items' ids are not
    // consulted, their position decides.
    for (BOOL more = institution.MoveFirst(); more; more = institution.MoveNext()) {
        const WORD grade = institution.GetGrade();
        if (*sizeChanged) {
            ok = institution.DeleteRecord() && ok;
        } else if (grade < items.size()) {
            institution.SetGradePoints(items[grade].points);
            institution.SetGradeName(items[grade].name);
            ok = institution.UpdateRecord() && ok;
        }
    }
    if (!*sizeChanged) return ok;
    for (std::size_t i = 0; i < items.size(); ++i) {
        ok = institution.NewRecord() && ok;
        institution.SetGrade(static_cast<WORD>(i));
        institution.SetGradePoints(items[i].points);
        institution.SetGradeName(items[i].name);
        ok = institution.UpdateRecord() && ok;
    }
    return ok;
}

double StoredTotal(double value) {
    return value == kNoNumber ? 0.0 : value;
}

}  // namespace

BOOL SaveInstitution(const InstitutionEdit& edit) {
    if (edit.shown >= edit.scales.size()) return FALSE;
    CWriteScope scope;
    BOOL sizeChanged = FALSE;
    BOOL ok = WriteScale(edit.scales[edit.shown].items, &sizeChanged);
    // Cut-offs refer to grades by index, so they stay valid while the number of grades is the
    // same. Running this inside the same scope keeps both tables in step.
    if (ok && sizeChanged) ok = RebuildCutoffs(edit.scales[edit.shown].items.size());
    if (ok) {
        g_appState->SetShowGPAWithHours(edit.showWithHours);
        ok = g_appState->UpdateRecord();
    }
    CPastGPATable past;
    // A missing past row counts as a failure here, unlike in LoadInstitution, and abandons the
    // scale and the settings too.
    if (ok) ok = past.Open() && past.MoveFirst();
    if (ok) {
        past.SetTotalHours(StoredTotal(edit.pastHours));
        past.SetTotalPoints(StoredTotal(edit.pastPoints));
        ok = past.UpdateRecord();
    }
    if (!ok) scope.Abandon();
    return ok && scope.Commit();
}

CString PastAverageText(double hours, double points) {
    // Written as a negation so that NaN hours are refused along with 0 and negative ones.
    if (!(hours > 0.0)) return CString();
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", points / hours);
    return CString(text);
}
