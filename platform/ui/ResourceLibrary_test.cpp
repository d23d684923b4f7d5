/*
 * Checks what the program gets out of its real resource library: menus that fill a Qt menu bar,
 * toolbar buttons with pictures, and raw resource bytes. The fixture loads the module before each
 * of its tests and frees it afterwards, and every test wraps the handle in a local ResourceLibrary
 * that is gone before the module is freed. The DecodeImage test needs no library: it encodes a
 * tiny picture in memory and decodes it again.
 */
#include "ResourceLibrary.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <string>

#include "QtTestApp.h"

namespace {

// FillMenuBar wants a command target, but these tests only look at the actions and trigger none,
// so commands are dropped.
class Ignore : public ui::ICommandTarget {
  public:
    void OnCommand(int) override {}
};

// The package's own resource library, as the program loads it.
class ResourceLibraryTest : public testing::Test {
  protected:
    void SetUp() override {
        termwise_testing::QtApp();
        m_handle = module::Load(TERMWISE_RES_LIBRARY);
        // A fatal failure here makes gtest skip the test body, so the tests can use the handle
        // without checking it.
        ASSERT_NE(m_handle, nullptr) << module::LastError();
    }
    void TearDown() override { module::Free(m_handle); }
    module::Handle m_handle = nullptr;
};

TEST_F(ResourceLibraryTest, MenusBecomeMenuBarsWithTheirCommandIds) {
    ui::ResourceLibrary library(m_handle);
    ui::MenuDesc menu;
    ASSERT_TRUE(library.LoadMenu(128, &menu));
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu[0].text, CString(u"&New"));
    ASSERT_FALSE(menu[0].children.empty());
    EXPECT_EQ(menu[0].children[0].id, 32806);

    // Declared before the bar so that it is destroyed after it and outlives the actions made for
    // it.
    Ignore target;
    QMenuBar bar;
    ui::FillMenuBar(&bar, menu, &target);
    QAction* about = ui::FindCommandAction(&bar, 57664);
    ASSERT_NE(about, nullptr);
    EXPECT_FALSE(about->text().isEmpty());
    // The keys written after the entry's text are its shortcut.
    QAction* coursework = ui::FindCommandAction(&bar, 32806);
    ASSERT_NE(coursework, nullptr);
    // The shortcut part is cut from the text, while the ampersand stays because Qt uses it to mark
    // the mnemonic.
    EXPECT_EQ(coursework->text(), QStringLiteral("&Coursework..."));
    EXPECT_EQ(coursework->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));

    ui::MenuDesc checks;
    ASSERT_TRUE(library.LoadMenu(154, &checks));
    ui::FillMenuBar(&bar, checks, &target);
    ASSERT_NE(ui::FindCommandAction(&bar, 32856), nullptr);
    EXPECT_TRUE(ui::FindCommandAction(&bar, 32856)->isCheckable());

    // An unknown menu id must be reported as false.
    EXPECT_FALSE(library.LoadMenu(9999, &menu));
}

TEST_F(ResourceLibraryTest, ToolbarButtonsCarryPicturesAndSeparators) {
    ui::ResourceLibrary library(m_handle);
    std::vector<ui::CommandBar::Button> buttons;
    ASSERT_TRUE(library.LoadToolbar(128, &buttons));
    ASSERT_GE(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].id, 32806);
    EXPECT_FALSE(buttons[0].icon.isNull());
    EXPECT_FALSE(buttons[0].toolTip.IsEmpty());
    bool separator = false;
    // A separator is a button whose id is 0.
    for (const auto& button : buttons) separator |= button.id == 0;
    EXPECT_TRUE(separator);
    // The cell's grey background is left out.
    const QImage cell = buttons[0].icon.pixmap(16, 16).toImage();
    // The corner pixel belongs to the background, so it must be fully transparent.
    EXPECT_EQ(cell.pixelColor(0, 0).alpha(), 0);
}

TEST_F(ResourceLibraryTest, PicturesComeFromTheLibrary) {
    ui::ResourceLibrary library(m_handle);
    EXPECT_TRUE(library.FindResource(101, u"IMAGE").has_value());
    EXPECT_FALSE(library.FindResource(999, u"IMAGE").has_value());
    ui::ResourceLibrary nothing(nullptr);
    EXPECT_FALSE(nothing.FindResource(101, u"IMAGE").has_value());
    ui::MenuDesc menu;
    EXPECT_FALSE(nothing.LoadMenu(128, &menu));
}

}  // namespace

namespace {

QByteArray Encoded(const char* format) {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::green);
    // One red pixel off the centre and unequal sides reveal a swapped axis or a flipped picture.
    image.setPixelColor(1, 1, Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Pictures are told by their first bytes; a format without a known signature is left to Qt.
TEST(DecodeImageTest, ReadsEachFormatAndRefusesBrokenBytes) {
    termwise_testing::QtApp();
    for (const char* format : {"PNG", "BMP", "JPEG", "PPM"}) {
        const QImage image = ui::DecodeImage(Encoded(format));
        ASSERT_EQ(image.size(), QSize(4, 3)) << format;
        // JPEG is lossy, so a single pixel's colour does not survive exactly; only the size is
        // checked.
        if (std::string(format) != "JPEG") {
            EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::red)) << format;
        }
    }
    QByteArray cut = Encoded("PNG");
    // Half the file still starts with the PNG signature, so the PNG reader is chosen and has to
    // fail on the missing data.
    cut.truncate(cut.size() / 2);
    for (const QByteArray& broken : {QByteArray(), QByteArray("\x89PNG but not a picture"), cut,
                                     QByteArray("BM"), QByteArray("plain text")}) {
        EXPECT_TRUE(ui::DecodeImage(broken).isNull()) << broken.left(12).toHex().constData();
    }
}

}  // namespace
