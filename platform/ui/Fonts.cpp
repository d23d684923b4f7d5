#include "Fonts.h"

#include <QApplication>
#include <QStringList>

#include "QtText.h"

namespace ui {

void InstallFontSubstitutes() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

void UseHandheldFaceForApplication() {
    InstallFontSubstitutes();
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Tahoma")});
    QApplication::setFont(font);
}

QFont MakeFont(const CString& face, int points, bool bold) {
    InstallFontSubstitutes();
    QString family = ToQString(face);
    const QString boldSuffix = QStringLiteral(" Bold");
    if (family.endsWith(boldSuffix, Qt::CaseInsensitive)) {
        // "Tahoma Bold" loses its last five characters, leaving "Tahoma", and turns bold even if
        // the caller passed false.
        family.chop(boldSuffix.size());
        bold = true;
    }
    QFont font(family, points);
    font.setBold(bold);
    return font;
}

}  // namespace ui
