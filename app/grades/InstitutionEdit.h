// The institution's grade scale and averaging settings as the grade-scale dialog edits them: the stored
// scale, the ready-made scales of the grade-scale file, an empty scale, and the save that rebuilds every
// course's cut-offs when the number of grades changes.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "CString.h"
#include "Types.h"

// One grade of a scale: its points (-1.0 for none), its name, and the grade index it was stored under
// (0 for a grade added in the dialog). Its position in the scale is its grade index, 0 the best.
struct ScaleItem {
    double points = -1.0;
    CString name;
    DWORD id = 0;
    friend bool operator==(const ScaleItem&, const ScaleItem&) = default;
};

struct GradeScale {
    CString name;
    std::vector<ScaleItem> items;
};

// The grade-scale file's name inside the installation folder.
inline constexpr const char* kGradeScaleFileName = "GradeScales.txt";

// Reads the scales of a grade-scale file's bytes: fields separated by ","; the number of scales, then
// per scale its name, its number of grades and that many pairs of grade name and grade points. Bytes
// from 128 up read as the characters of the same code (Latin-1). Spaces, tabs and line breaks around a
// number are ignored, line breaks around a name too; an empty number reads as 0; extra fields at the end
// are ignored. The whole file is refused (empty result, *ok FALSE when given) when a count is negative or
// larger than the fields left could hold, when a field is missing, or when a number holds anything but
// an optional "-", digits and (points only) one "."; so a damaged file never offers a wrong scale, and no
// count makes the reader allocate more than the file's size.
std::vector<GradeScale> ParseGradeScales(std::string_view bytes, BOOL* ok = nullptr);
// The scales of the file at `path`; none when it cannot be opened or read (see ParseGradeScales).
// Files above 1 MB are refused unread.
std::vector<GradeScale> ReadGradeScaleFile(const std::filesystem::path& path);
// The installation folder's grade-scale file.
std::filesystem::path GradeScaleFilePath();

// What the dialog edits: scales[0] the stored scale, then the file's scales, then the empty scale.
struct InstitutionEdit {
    std::vector<GradeScale> scales;
    std::size_t shown = 0;
    BOOL showWithHours = FALSE;
    double pastHours = 0.0;
    double pastPoints = 0.0;
};

// Loads the stored scale (rows in grade order, each with its grade index as id, named by string
// kIdsCurrentScale), the scales of `scaleFile`, the empty scale (kIdsNewEmptyScale), the averaging
// choice and the past totals. Shows the stored scale.
InstitutionEdit LoadInstitution(const std::filesystem::path& scaleFile);

// Writes the shown scale as the institution's scale, the averaging choice and the past totals, as one
// write. When the stored scale has as many rows as the shown one, each row takes the name and points of
// the item at its grade index and the cut-offs stay; otherwise the rows are replaced and every course's
// cut-offs are rebuilt (RebuildCutoffs). Past totals given as kNoNumber (an empty field) are stored as 0.
// FALSE, with nothing written, when the store fails.
BOOL SaveInstitution(const InstitutionEdit& edit);

// Replaces the cut-offs of every course (of every semester) by `grades` cut-offs spread evenly between
// 100 and the course's old lowest minimum L (100 when it had none): grade i gets int(100 - (i + 1) *
// (100 - L) / grades). Joins the caller's write. FALSE when a table cannot be written.
BOOL RebuildCutoffs(std::size_t grades);

// The past average points / hours in "%.2f" form; empty (hidden) when hours are not above 0.
CString PastAverageText(double hours, double points);
