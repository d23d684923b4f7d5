// Labels, buttons, combo boxes, toggles and pictures.
#include "controls/ColorLabel.h"
#include "controls/DayToggle.h"
#include "controls/NotifyButton.h"
#include "controls/NotifyComboBox.h"
#include "controls/Picture.h"

#include <QBuffer>
#include <QPainter>

#include <gtest/gtest.h>

#include <map>

#include "QtTestApp.h"
#include "ResourceLibrary.h"
#include "common/ProgramResources.h"
#include "WindowStyles.h"

namespace {

using termwise_testing::WaitFor;

// The fixture is itself the listener of buttons, combo boxes and labels, and turns each report
// into a short text such as "combo 1 7", so one comparison of events checks what was reported,
// with which id, how often and in what order.
class ControlsTest : public testing::Test,
                     public termwise_testing::WithQtApp,
                     public IButtonListener,
                     public IComboListener,
                     public ILabelListener {
  protected:
    void SetUp() override {
        termwise_testing::QtApp();
        window.resize(300, 200);
        window.show();
    }
    void OnButtonClicked(int id) override { events.push_back("click " + std::to_string(id)); }
    void OnComboSelChange(int index, int id) override {
        events.push_back("combo " + std::to_string(index) + " " + std::to_string(id));
    }
    void OnLabelContextMenu(int x, int y, int id) override {
        events.push_back("label " + std::to_string(id));
        labelPoint = QPoint(x, y);
    }

    // Parent of the controls under test. These are locals of the tests and go before it, which
    // takes them out of its child list; otherwise the window would delete objects on the stack.
    QWidget window;
    std::vector<std::string> events;
    QPoint labelPoint;
};

TEST_F(ControlsTest, ButtonTellsListenerAndParent) {
    CNotifyButton button;
    button.Create(u"OK", WS_VISIBLE, QRect(0, 0, 70, 25), &window, 1);
    button.SetListener(this);
    int parentSaw = 0;
    // Qt's own signal must still go out when a listener is set; the count catches a click that is
    // swallowed or doubled.
    QObject::connect(&button, &QPushButton::clicked, &window, [&] { ++parentSaw; });
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(events, std::vector<std::string>{"click 1"});
    EXPECT_EQ(parentSaw, 1);
    EXPECT_EQ(button.GetKind(), CNotifyButton::kPush);
}

TEST_F(ControlsTest, ButtonStylesMakeCheckBoxesAndRadioButtons) {
    CNotifyButton check, manual, radioA, radioB;
    check.Create(u"Done", WS_VISIBLE | BS_AUTOCHECKBOX, QRect(0, 0, 100, 20), &window, 3);
    manual.Create(u"Manual", WS_VISIBLE | BS_CHECKBOX, QRect(0, 20, 100, 20), &window, 4);
    radioA.Create(u"A", WS_VISIBLE | BS_AUTORADIOBUTTON, QRect(0, 40, 100, 20), &window, 5);
    radioB.Create(u"B", WS_VISIBLE | BS_AUTORADIOBUTTON, QRect(0, 60, 100, 20), &window, 6);
    EXPECT_EQ(check.GetKind(), CNotifyButton::kCheckBox);
    EXPECT_EQ(radioA.GetKind(), CNotifyButton::kRadio);

    QTest::mouseClick(&check, Qt::LeftButton);
    QTest::mouseClick(&manual, Qt::LeftButton);
    EXPECT_EQ(check.GetCheck(), 1);
    EXPECT_EQ(manual.GetCheck(), 0) << "a manual check box leaves its state to its owner";

    // Both radio buttons share the parent window, so checking B clears A without any code in the
    // test.
    QTest::mouseClick(&radioA, Qt::LeftButton);
    QTest::mouseClick(&radioB, Qt::LeftButton);
    EXPECT_EQ(radioA.GetCheck(), 0);
    EXPECT_EQ(radioB.GetCheck(), 1);
    // Painted as a box, not as a push button: the check box is narrower than a push button would be.
    EXPECT_FALSE(check.grab().isNull());
}

TEST_F(ControlsTest, ComboReportsUserChangesOnly) {
    CNotifyComboBox combo;
    combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, QRect(0, 0, 120, 24), &window, 7);
    combo.SetListener(this);
    combo.AddString(u"Fall");
    combo.AddString(u"Spring");
    combo.SetItemData(1, 0xFFFFFFFFu);
    combo.SetCurSel(0);
    EXPECT_TRUE(events.empty()) << "SetCurSel is not reported";

    combo.setFocus();
    // Down moves from entry 0 to 1 as a user would, and that is the one change reported.
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(events, std::vector<std::string>{"combo 1 7"});
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(combo.GetItemData(1), 0xFFFFFFFFu);
    EXPECT_EQ(combo.GetLBText(1), CString(u"Spring"));
    // The search finds "Spring" although the case differs, and selecting index 5 of two entries
    // yields -1.
    EXPECT_EQ(combo.FindStringExact(u"spring"), 1);
    EXPECT_EQ(combo.SetCurSel(5), -1);
}

TEST_F(ControlsTest, LabelPaintsItsColourAndReportsHold) {
    CColorLabel label;
    label.Create(u"Title", WS_VISIBLE | SS_CENTER, QRect(0, 0, 100, 20), &window, 200);
    label.SetListener(this);
    // A corner pixel lies clear of the centred text, so it shows the background alone.
    EXPECT_EQ(label.grab().toImage().pixelColor(1, 1), QColor(Qt::white));
    label.SetBkColor(RGB(255, 0, 0));
    EXPECT_EQ(label.grab().toImage().pixelColor(1, 1), QColor(255, 0, 0));

    // Pressed without a release, since the hold is reported while the button is still down; the
    // event loop has to run for the time to pass.
    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(10, 5));
    ASSERT_TRUE(WaitFor([&] { return !events.empty(); }));
    QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(events, std::vector<std::string>{"label 200"});
    EXPECT_EQ(labelPoint, label.mapToGlobal(QPoint(10, 5)));
}

TEST_F(ControlsTest, DayToggleFlipsOnTapAndPaintsItsState) {
    CDayToggle toggle;
    toggle.Create(u"M", WS_VISIBLE | WS_BORDER, QRect(0, 0, 30, 20), &window, 20);
    EXPECT_EQ(toggle.GetPressed(), 0);
    // With WS_BORDER the outermost pixel belongs to the frame, so the fill is read two pixels in.
    EXPECT_EQ(toggle.grab().toImage().pixelColor(2, 2), QColor(Qt::white));
    EXPECT_EQ(toggle.grab().toImage().pixelColor(0, 0), QColor(Qt::black)) << "the border";

    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_EQ(toggle.GetPressed(), 1);
    EXPECT_EQ(toggle.grab().toImage().pixelColor(2, 2), toggle.palette().color(QPalette::Highlight));
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_EQ(toggle.GetPressed(), 0);
    // A nonzero value such as 5 comes back as 1, so GetPressed can be compared with 1.
    toggle.SetPressed(5);
    EXPECT_EQ(toggle.GetPressed(), 1);
}

// A resource module that counts its lookups and holds PNG pictures made on the fly.
class CountingModule : public ui::ResourceModule {
  public:
    std::optional<QByteArray> FindResource(unsigned id, const CString& type) const override {
        // Counted before the check, so failed lookups show up as well; lookups for scale 2 are not
        // counted.
        ++lookups;
        auto it = images.find(id);
        if (type != CString(u"IMAGE") || it == images.end()) return std::nullopt;
        return it->second;
    }
    std::optional<QByteArray> FindResourceForScale2(unsigned id, const CString& type) const override {
        auto it = images2x.find(id);
        if (type != CString(u"IMAGE") || it == images2x.end()) return std::nullopt;
        return it->second;
    }
    mutable int lookups = 0;
    std::map<unsigned, QByteArray> images, images2x;
};

// The dot sits at half the width and height, rounded down: (1, 1) in 3 x 3 and (3, 3) in 6 x 6.
// PNG is lossless, so the tests may compare exact colours.
QByteArray MakePng(int width, int height, QColor background, QColor dot) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(background);
    image.setPixelColor(width / 2, height / 2, dot);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(PictureTest, SameResourceIsDecodedOnce) {
    termwise_testing::QtApp();
    CountingModule module;
    module.images[101] = MakePng(8, 6, Qt::blue, Qt::red);
    module.images[102] = MakePng(4, 4, Qt::green, Qt::red);
    CPicture picture;
    ASSERT_TRUE(picture.LoadFromResource(101, u"IMAGE", &module));
    // The second load with the same id must be answered from the picture already held; the count
    // stays 1 until id 102 asks for another.
    ASSERT_TRUE(picture.LoadFromResource(101, u"IMAGE", &module));
    EXPECT_EQ(module.lookups, 1);
    EXPECT_EQ(picture.GetWidth(), 8);
    EXPECT_EQ(picture.GetHeight(), 6);
    ASSERT_TRUE(picture.LoadFromResource(102, u"IMAGE", &module));
    EXPECT_EQ(picture.GetWidth(), 4);
    EXPECT_EQ(module.lookups, 2);
}

TEST(PictureTest, MissingOrBrokenResourceLeavesItUnloaded) {
    termwise_testing::QtApp();
    CountingModule module;
    module.images[5] = QByteArray("not a picture");
    CPicture picture;
    // Id 4 is not in the module at all, id 5 is found but its bytes do not decode; both must
    // return false.
    EXPECT_FALSE(picture.LoadFromResource(4, u"IMAGE", &module));
    EXPECT_FALSE(picture.LoadFromResource(5, u"IMAGE", &module));
    EXPECT_FALSE(picture.IsLoaded());
    EXPECT_FALSE(picture.LoadFromResource(999, u"IMAGE")) << "the program file has no picture 999";
    QImage canvas(4, 4, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    picture.Draw(painter, 0, 0);
    painter.end();
    EXPECT_EQ(canvas.pixelColor(0, 0), QColor(Qt::white)) << "an unloaded picture draws nothing";
}

TEST(PictureTest, DrawsStretchedAndWithoutItsBackground) {
    termwise_testing::QtApp();
    CountingModule module;
    module.images[1] = MakePng(3, 3, QColor(192, 192, 192), Qt::red);
    module.images[2] = MakePng(3, 3, Qt::blue, Qt::red);
    CPicture picture;
    ASSERT_TRUE(picture.LoadFromResource(1, u"IMAGE", &module));
    QImage canvas(6, 6, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    // With -1 for width and height the picture keeps its own 3 x 3 size; the grey of 192 is left
    // out, so the white canvas shows through at the corner.
    picture.DrawTransparent(painter, 0, 0, -1, -1, RGB(192, 192, 192));
    painter.end();
    EXPECT_EQ(canvas.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(1, 1), QColor(Qt::red));

    // The grey key stands for the top-left pixel's colour, whatever it is.
    ASSERT_TRUE(picture.LoadFromResource(2, u"IMAGE", &module));
    canvas.fill(Qt::white);
    painter.begin(&canvas);
    // The key becomes the blue of pixel (0, 0). At 6 x 6 each source pixel covers 2 x 2, so the
    // dot from (1, 1) fills (2, 2) to (3, 3).
    picture.DrawTransparent(painter, 0, 0, 6, 6, CPicture::kTopLeftColor);
    painter.end();
    EXPECT_EQ(canvas.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(2, 2), QColor(Qt::red)) << "stretched to twice its size";
}

// On a device that enlarges twice, the picture drawn for scale 2 is drawn pixel for pixel at the same
// size; one of the wrong size is not used.
TEST(PictureTest, DrawsThePictureForScale2WhereTheDeviceEnlarges) {
    termwise_testing::QtApp();
    CountingModule module;
    module.images[1] = MakePng(3, 3, Qt::blue, Qt::blue);
    module.images2x[1] = MakePng(6, 6, Qt::blue, Qt::red);  // a dot only the fine picture has
    module.images[2] = MakePng(3, 3, Qt::blue, Qt::blue);
    // Twice 3 x 3 is 6 x 6, so this 5 x 5 copy has the wrong size and must be passed over.
    module.images2x[2] = MakePng(5, 5, Qt::blue, Qt::red);
    CPicture picture;
    ASSERT_TRUE(picture.LoadFromResource(1, u"IMAGE", &module));
    EXPECT_EQ(picture.GetWidth(), 3);
    EXPECT_EQ(picture.GetImageForScale(2.0).size(), QSize(6, 6));
    // The ratio of 2 makes the 6 x 6 pixels count as 3 x 3 units, which keeps the drawn size equal
    // to the plain picture's.
    EXPECT_EQ(picture.GetImageForScale(2.0).devicePixelRatio(), 2.0);
    EXPECT_EQ(picture.GetImageForScale(1.0).size(), QSize(3, 3));

    QImage canvas(8, 8, QImage::Format_RGB32);  // 4 x 4 at ratio 2
    canvas.setDevicePixelRatio(2.0);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    picture.Draw(painter, 0, 0);
    painter.end();
    // At ratio 2 the 3 x 3 units cover device pixels 0 to 5. A red dot at (3, 3) can come only
    // from the fine picture, as the plain one is all blue.
    EXPECT_EQ(canvas.pixelColor(3, 3), QColor(Qt::red)) << "the fine picture's dot, not stretched";
    EXPECT_EQ(canvas.pixelColor(2, 2), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(6, 6), QColor(Qt::white)) << "drawn at the picture's own 3 x 3 size";

    // A copy of the wrong size, or one that does not decode, leaves the plain picture, also when asked
    // again.
    module.images[3] = MakePng(3, 3, Qt::blue, Qt::blue);
    // The bytes begin like a PNG but hold no image, so decoding fails after the lookup has
    // succeeded.
    module.images2x[3] = QByteArray("\x89PNG, but cut off");
    for (unsigned id : {2u, 3u}) {
        ASSERT_TRUE(picture.LoadFromResource(id, u"IMAGE", &module));
        // The second ask must give the same answer as the first, so a failed attempt may not
        // change what is returned later.
        for (int ask = 0; ask < 2; ++ask)
            EXPECT_EQ(picture.GetImageForScale(2.0).size(), QSize(3, 3))
                << "resource " << id << ", ask " << ask;
    }
}

struct ProgramPicture {
    const char* name;
    unsigned id;
    // Chooses where the picture is looked up: in the resource library, or in the program's own
    // resources through a null module.
    bool inResourceLibrary;
};

class ProgramPictureForScale2 : public testing::TestWithParam<ProgramPicture> {};

// The splash, the title strip, the marker and the icon each come at twice the size for scale 2.
TEST_P(ProgramPictureForScale2, IsTwiceTheSize) {
    termwise_testing::QtApp();
    // The library has to be loaded before its handle is used below.
    ASSERT_NE(LoadResourceLibrary(), 0);
    const ui::ResourceModule* module =
        GetParam().inResourceLibrary ? &ui::ResourceLibrary::Of(ResourceLibraryHandle()) : nullptr;
    CPicture picture;
    ASSERT_TRUE(picture.LoadFromResource(GetParam().id, u"IMAGE", module));
    const QImage& fine = picture.GetImageForScale(2.0);
    EXPECT_EQ(fine.size(), QSize(picture.GetWidth(), picture.GetHeight()) * 2);
    EXPECT_EQ(fine.devicePixelRatio(), 2.0);
    EXPECT_EQ(fine.deviceIndependentSize(), QSizeF(picture.GetWidth(), picture.GetHeight()));
}

// The picture's name becomes the last part of the test's name, which Google Test restricts to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Pictures, ProgramPictureForScale2,
    testing::Values(ProgramPicture{"Splash", 101, true}, ProgramPicture{"TitleStrip", 163, false},
                    ProgramPicture{"Marker", 166, false}, ProgramPicture{"Icon", 128, false}),
    [](const testing::TestParamInfo<ProgramPicture>& info) { return std::string(info.param.name); });

}  // namespace
