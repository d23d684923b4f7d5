// The inline editor of one grade of a scale: its points (a decimal number) and its name.
#pragma once

#include <QLineEdit>

#include "controls/ColorLabel.h"
#include "controls/InlineEditor.h"
#include "controls/NumericEdit.h"
#include "grades/InstitutionEdit.h"

class CGradeEditor : public CInlineEditor {
    Q_OBJECT
  public:
    static constexpr int kPointsId = 11;
    static constexpr int kNameId = 12;

    explicit CGradeEditor(QWidget* parent = nullptr);

    // The grade to edit; OK hands back a ScaleItem* with the points (-1.0 when the edit is empty) and
    // name read from the fields and the id as given here.
    void SetItem(const ScaleItem& item) { m_item = item; }
    const ScaleItem& GetItem() const { return m_item; }
    CNumericEdit& GetPointsEdit() { return m_points; }
    QLineEdit& GetNameEdit() { return m_name; }

  protected:
    void* Commit() override;
    void LayoutFields(int width, int height) override;
    void CreateFields() override;
    void Begin() override;
    int ContentHeight() const override { return 55; }

  private:
    ScaleItem m_item;
    CColorLabel m_pointsLabel;
    CNumericEdit m_points;
    CColorLabel m_nameLabel;
    QLineEdit m_name;
};
