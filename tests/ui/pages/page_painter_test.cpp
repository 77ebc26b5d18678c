// The pages as the user sees them, composed from the shipped skin: each overlay is compared with
// the pixels of the skin image it must come from.
#include "ui/pages/page_painter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <vector>

#include <gtest/gtest.h>

#include "device/settings_image.h"
#include "macro/macro_record.h"
#include "profile/profile_settings.h"
#include "support/qt_app.h"
#include "ui/pages/slot_captions.h"
#include "ui/shell/window_state.h"
#include "ui/skin/page_layouts.h"
#include "ui/skin/skin_font.h"
#include "ui/skin/skin_image_cache.h"
#include "ui/skin/skin_images.h"
#include "ui/skin/skin_test_support.h"

namespace {

using ui::ButtonPos;

// Every test paints from the shipped skins folder, whose path is joined from a build-time macro
// and a literal at compile time, unless it builds its own folder.
const QString SkinDir = QStringLiteral(ZELBO_SHIPPED_DIR "/skins");

// Loads the main, colour and advanced layouts from the shipped skin once per test, then resets the
// shared window globals: profile 1, DPI level 0, no hover, no press, fire time 0, lighting type
// and cycle time 0.
class PagePainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::TestApplication();
        skin_test::RecordingWindow window;
        ui::LoadSkinMain(layouts, window, SkinDir, 0);
        ui::LoadSkinColor(layouts, window, SkinDir, 0);
        ui::LoadSkinAdvance(layouts, window, SkinDir, 0);
        // Loading the shipped skin must leave the recording window without a single event.
        ASSERT_TRUE(window.events.isEmpty());
        g_font = ui::MakeSkinFont();
        g_langSel = 0;
        g_curConfig = 1;
        g_curConfigIdx = 0;
        g_hoverMain = g_hoverAdv = g_hoverColor = ui::NoHover;
        g_mousePressed = 0;
        g_dpiLevel = 0;
        g_dpiSet.fill(0);
        g_dpiSetEn.fill(false);
        // Colour values are read in blue-green-red order: 0x0000FF paints as qRgb(255, 0, 0),
        // which the slider test relies on.
        g_dpiColorRef.fill(0x0000FF);
        g_fireTime = 0;
        g_ledType = 0;
        g_ledCycTime = 0;
        g_ledPreviewGray = 1;
    }
    void TearDown() override {
        g_page = PageMain;
        g_hoverMain = 0;
        g_mousePressed = 0;
        g_fireTime = 50;
    }

    // Composes the page at the size of the main mask image, so every page shares one canvas size.
    QImage Paint(std::uint8_t page) {
        g_page = page;
        return ui::ComposePage(layouts, images, SkinDir, Look(ui::MainMaskImage).size());
    }
    QImage Look(const char* name) { return images.Get(SkinDir, name); }
    // which picks the look: 0 normal, 1 over (hover), anything else down.
    QImage Look(std::uint8_t page, int which) {
        const ui::PageImageSet& set = ui::PageImages[page];
        return Look(which == 0 ? set.normal : which == 1 ? set.over : set.down);
    }

    // The rectangle's border ring (one pixel in), where no caption or fill reaches, equals the
    // same pixels of source.
    static bool RingFrom(const QImage& canvas, const QImage& source, const ButtonPos& r) {
        // Only the row r.y + 1 and the column r.x + 1 are compared, each from one pixel in to one
        // before the far edge; the right and bottom sides are not checked. A rectangle 2 pixels
        // wide or high compares nothing and passes.
        for (int x = r.x + 1; x < r.x + r.w - 1; ++x) {
            if (canvas.pixel(x, r.y + 1) != source.pixel(x, r.y + 1)) {
                return false;
            }
        }
        for (int y = r.y + 1; y < r.y + r.h - 1; ++y) {
            if (canvas.pixel(r.x + 1, y) != source.pixel(r.x + 1, y)) {
                return false;
            }
        }
        return true;
    }
    // Some pixel of r passes test.
    template <typename Test>
    static bool AnyPixel(const QImage& canvas, const ButtonPos& r, Test test) {
        // Scans row by row and stops at the first pixel that passes; an empty rectangle gives
        // false.
        for (int y = r.y; y < r.y + r.h; ++y) {
            for (int x = r.x; x < r.x + r.w; ++x) {
                if (test(canvas.pixel(x, y))) {
                    return true;
                }
            }
        }
        return false;
    }
    // Every pixel of column x of r equals source.
    static bool ColumnFrom(const QImage& canvas, const QImage& source, const ButtonPos& r, int x) {
        // Compares the full height of the column, edges included, unlike RingFrom.
        for (int y = r.y; y < r.y + r.h; ++y) {
            if (canvas.pixel(x, y) != source.pixel(x, y)) {
                return false;
            }
        }
        return true;
    }

    ui::PageLayouts layouts;
    ui::SkinImageCache images;
};

TEST_F(PagePainterTest, OnlyTheCurrentDpiLevelIsLit) {
    // The DPI level buttons are rects 60 to 65, so level 2 is rect 62; the first assertion proves
    // the skin's normal and down looks differ there, so a lit level can be told apart.
    g_dpiLevel = 2;
    const QImage page = Paint(PageMain);
    const QImage normal = Look(PageMain, 0);
    const QImage down = Look(PageMain, 2);
    ASSERT_FALSE(RingFrom(normal, down, layouts.m_posMain[62])) << "the skin lights levels";
    EXPECT_TRUE(RingFrom(page, down, layouts.m_posMain[62]));
    for (int level : {60, 61, 63, 64, 65}) {
        EXPECT_TRUE(RingFrom(page, normal, layouts.m_posMain[level])) << level;
    }
    g_dpiLevel = 9;  // a hand-edited DPI_LEVEL lights none, and nothing past the levels
    // With level 9 every level rect must still match the normal look.
    const QImage outside = Paint(PageMain);
    for (int rect = 60; rect <= 65; ++rect) {
        EXPECT_TRUE(RingFrom(outside, normal, layouts.m_posMain[rect])) << rect;
    }
}

TEST_F(PagePainterTest, SliderFillsOneCellAtPositionZeroAndTwelveAtElevenInsetInTheLevelsColour) {
    // Slider cells are 12 rects per level from 66: level 0 is 66–77, level 1 78–89, level 2
    // 90–101, level 3 102–113. Level 0 at value 0 lights one cell, level 1 at 11 lights all
    // twelve, level 2 at 200 is shown full, level 3 at 0 lights only 102.
    g_dpiColorRef = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00};
    g_dpiSet = {0, 11, 200, 0, 0, 0};  // level 2 from a hand-edited file: shown full
    const QImage page = Paint(PageMain);
    const QImage normal = Look(PageMain, 0);
    auto filled = [&](int rect, QRgb colour) {
        const ButtonPos& c = layouts.m_posMain[rect];
        // A filled cell is coloured from one pixel in at the top-left to the bottom row at x + w -
        // 2, while its top-left corner and its right column keep the skin's pixels: the fill is
        // inset by one pixel on the left, top and right.
        return page.pixel(c.x + 1, c.y + 1) == colour &&
               page.pixel(c.x + c.w - 2, c.y + c.h - 1) == colour &&
               page.pixel(c.x, c.y) == normal.pixel(c.x, c.y) &&
               page.pixel(c.x + c.w - 1, c.y + 1) == normal.pixel(c.x + c.w - 1, c.y + 1);
    };
    EXPECT_TRUE(filled(66, qRgb(255, 0, 0)));
    for (int k = 1; k < 12; ++k) {
        EXPECT_TRUE(RingFrom(page, normal, layouts.m_posMain[66 + k])) << k;
    }
    for (int k = 0; k < 12; ++k) {
        EXPECT_TRUE(filled(78 + k, qRgb(0, 255, 0))) << k;
        EXPECT_TRUE(filled(90 + k, qRgb(0, 0, 255))) << k;
    }
    EXPECT_TRUE(filled(102, qRgb(255, 255, 0)));
    EXPECT_TRUE(RingFrom(page, normal, layouts.m_posMain[103])) << "level 3 stays at 0";
    // The swatches are filled whole with their level's colour.
    const ButtonPos& swatch = layouts.m_posMain[45];
    EXPECT_EQ(page.pixel(swatch.x, swatch.y), qRgb(255, 0, 255));
    EXPECT_EQ(page.pixel(swatch.x + swatch.w - 1, swatch.y + swatch.h - 1), qRgb(255, 0, 255));
    EXPECT_EQ(page.pixel(swatch.x + swatch.w, swatch.y),
              normal.pixel(swatch.x + swatch.w, swatch.y));
}

TEST_F(PagePainterTest, FireTimeBarGrowsWithTheTimeAndStaysInsideItsTrack) {
    const ButtonPos& track = layouts.m_posAdv[30];
    const QImage normal = Look(PageAdvanced, 0);
    const QImage down = Look(PageAdvanced, 2);
    // The bar's expected width at 150 is the track width scaled by 150 of 300 with integer
    // division; for a 101 pixel track that is 50 columns.
    const int half = track.w * 150 / 300;
    for (int x : {track.x, track.x + half - 1, track.x + half, track.x + track.w - 1}) {
        ASSERT_FALSE(ColumnFrom(normal, down, track, x)) << "the skin's bar differs at " << x;
    }
    // Counts columns from the left that match the down look, then requires every later column, and
    // the one just past the track, to match the normal look, so the bar is one solid run starting
    // at the track's left edge.
    auto barEnd = [&](std::uint32_t fireTime) {
        g_fireTime = fireTime;
        const QImage page = Paint(PageAdvanced);
        int x = track.x;
        while (x < track.x + track.w && ColumnFrom(page, down, track, x)) {
            ++x;
        }
        for (int rest = x; rest < track.x + track.w; ++rest) {
            EXPECT_TRUE(ColumnFrom(page, normal, track, rest)) << fireTime << " at " << rest;
        }
        EXPECT_TRUE(ColumnFrom(page, normal, track, track.x + track.w)) << "past the track";
        return x - track.x;
    };
    EXPECT_EQ(barEnd(0), 0);
    EXPECT_EQ(barEnd(150), half);
    EXPECT_EQ(barEnd(300), track.w);
    EXPECT_EQ(barEnd(1000), track.w) << "above 300: the whole track";
    // The cast turns -5 into 4294967291; the expectation is that such a value paints no bar at
    // all.
    EXPECT_EQ(barEnd(static_cast<std::uint32_t>(-5)), 0) << "negative: none";
}

TEST_F(PagePainterTest, SelectedLookWinsOverHoverAndFrameButtonZeroShowsHoverAtIndexZero) {
    const QImage normal = Look(PageMain, 0);
    const QImage over = Look(PageMain, 1);
    const QImage down = Look(PageMain, 2);
    // With g_curConfig 1 the current profile is rect 4; rect 60 is the current DPI level because
    // SetUp leaves level 0.
    const ButtonPos& profile1 = layouts.m_posMain[4];  // g_curConfig 1
    const ButtonPos& profile2 = layouts.m_posMain[5];
    ASSERT_FALSE(RingFrom(over, down, profile1));
    g_hoverMain = 4;
    // Hover over a selected button still shows the down look; only an unselected button shows the
    // over look, and a press turns it down.
    EXPECT_TRUE(RingFrom(Paint(PageMain), down, profile1)) << "hovered current profile";
    g_hoverMain = 60;  // the current DPI level, hovered
    EXPECT_TRUE(RingFrom(Paint(PageMain), down, layouts.m_posMain[60]));
    g_hoverMain = 5;
    EXPECT_TRUE(RingFrom(Paint(PageMain), over, profile2));
    g_mousePressed = 1;
    EXPECT_TRUE(RingFrom(Paint(PageMain), down, profile2));
    g_mousePressed = 0;
    // Before the first movement the hover index is 0: frame button 0 shows its hover look and no
    // other button is hovered. The title is drawn alike in every look of the shipped skin, so a
    // copy of the skin marks it in the hover look.
    QTemporaryDir marked;
    ASSERT_TRUE(marked.isValid());
    // Copies every file of the skin, then overwrites the hover look with the title rect painted
    // green at full quality, so the title differs in that look alone; the two assertions after it
    // prove the mark is visible.
    for (const QFileInfo& file : QDir(SkinDir).entryInfoList(QDir::Files)) {
        ASSERT_TRUE(QFile::copy(file.filePath(), marked.filePath(file.fileName())));
    }
    const ButtonPos& title = layouts.m_posMain[0];
    QImage overMarked = over.convertToFormat(QImage::Format_RGB32);
    QPainter(&overMarked).fillRect(title.x, title.y, title.w, title.h, QColor(0, 255, 0));
    ASSERT_TRUE(overMarked.save(marked.filePath(ui::PageImages[PageMain].over), nullptr, 100));
    const QImage overLook = images.Get(marked.path(), ui::PageImages[PageMain].over);
    ASSERT_FALSE(RingFrom(overLook, normal, title));
    ASSERT_FALSE(RingFrom(overLook, down, title));
    g_hoverMain = 0;
    g_page = PageMain;
    // With hover index 0 the title, frame button 0, must come from the marked hover look while
    // each listed button, whose looks differ in the skin, stays normal.
    const QImage page = ui::ComposePage(layouts, images, marked.path(), normal.size());
    EXPECT_TRUE(RingFrom(page, overLook, title));
    for (int rect : {2, 5, 6, 7, 12, 13, 14}) {  // buttons whose looks differ
        ASSERT_FALSE(RingFrom(over, normal, layouts.m_posMain[rect])) << rect;
        EXPECT_TRUE(RingFrom(page, normal, layouts.m_posMain[rect])) << rect;
    }
}

TEST_F(PagePainterTest, OutOfRangeLightingValuesLightNoTypeOrCycleTimeButton) {
    // Both values lie outside the ones the buttons stand for, so none of rects 7 to 16 may leave
    // the normal look.
    g_ledType = 7;
    g_ledCycTime = 9;
    const QImage page = Paint(PageColor);
    for (int rect = 7; rect <= 16; ++rect) {
        EXPECT_TRUE(RingFrom(page, Look(PageColor, 0), layouts.m_posColor[rect])) << rect;
    }
}

TEST_F(PagePainterTest, MissingSkinImagesPaintADarkPageWithTheCaptions) {
    QTemporaryDir empty;
    g_page = PageMain;
    // An empty folder gives no images; the page still has the requested size, is filled with
    // qRgb(30, 30, 30) up to its last pixel, and shows the Apply caption as near-white pixels.
    const QImage page = ui::ComposePage(layouts, images, empty.path(), QSize(800, 640));
    ASSERT_EQ(page.size(), QSize(800, 640));
    const ButtonPos& apply = layouts.m_posMain[3];
    EXPECT_EQ(page.pixel(apply.x + 1, apply.y + 1), qRgb(30, 30, 30));
    EXPECT_EQ(page.pixel(799, 639), qRgb(30, 30, 30));
    EXPECT_TRUE(AnyPixel(page, apply, [](QRgb p) {
        return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200;
    })) << "the Apply caption is drawn";
}

TEST_F(PagePainterTest, HoveredSlotCaptionTurnsRed) {
    const ButtonPos& slot = layouts.m_posMain[23];
    // Red here means red above 200 and green and blue below 60; the key code is put back to 0 at
    // the end since KeyFunc is shared by every test.
    KeyFunc[0][1] = 75;  // a keyboard key: "键盘"
    auto hasRed = [&](const QImage& page) {
        return AnyPixel(page, slot,
                        [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; });
    };
    EXPECT_FALSE(hasRed(Paint(PageMain)));
    g_hoverMain = 23;
    EXPECT_TRUE(hasRed(Paint(PageMain)));
    KeyFunc[0][1] = 0;
}

TEST(ChildControlColours, ChildControlsGetWhiteSkinTextOnTheDarkBackground) {
    testing_support::TestApplication();
    g_font = ui::MakeSkinFont();
    QWidget window;
    // The filter is installed on the top window; its child edit box gets the dark base, white text
    // and skin font once polished and events are processed, while a popup child keeps its own
    // palette.
    window.installEventFilter(new ui::ChildControlColours(&window));
    auto* edit = new QLineEdit(&window);
    QWidget popup(&window, Qt::Popup);
    window.show();
    edit->ensurePolished();
    QApplication::processEvents();
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(30, 30, 30));
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(255, 255, 255));
    EXPECT_EQ(edit->font(), g_font);
    EXPECT_NE(popup.palette().color(QPalette::Base), QColor(30, 30, 30)) << "windows keep theirs";
}

TEST(SlotCaptions, CodesOutsideTheTablesHaveNoCaptionAndTheDpiFollowsTheAppliedCode) {
    // Codes below, between and beyond the tables, including negatives, all have an empty caption.
    for (int code : {48, 49, 63, 69, 149, 100000, -1, -70}) {
        EXPECT_TRUE(ui::FunctionCaption(code).isEmpty()) << code;
    }
    const auto saved = g_dpiCode;
    // g_dpiCode maps each level to a code; codes 1, 2, 7, 13 and 15 give 200, 400, 1600, 3200 and
    // 4800, code 8 is unknown and falls back to 200, as does level 6 past the table. The global is
    // saved and restored.
    g_dpiCode = {1, 2, 7, 13, 15, 8};
    const std::vector<int> dpi = {200, 400, 1600, 3200, 4800, 200 /* unknown code */};
    for (std::uint32_t level = 0; level < 6; ++level) {
        EXPECT_EQ(ui::DpiCaptionValue(level), dpi[level]) << level;
    }
    EXPECT_EQ(ui::DpiCaptionValue(6), 200) << "a level past the table";
    g_dpiCode = saved;
}

TEST(SkinFont, CellIsThirteenPixelsHighAndALatinCharacterSixWide) {
    testing_support::TestApplication();
    const QFont font = ui::MakeSkinFont();
    const QFontMetrics metrics(font);
    EXPECT_EQ(metrics.height(), 13);
    // Ten digits spanning 60 pixels makes each Latin character 6 wide; equal widths for narrow and
    // wide letters show the font is fixed pitch.
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("0123456789")), 60);
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("iiii")),
              metrics.horizontalAdvance(QStringLiteral("WWWW")))
        << "fixed pitch";
    EXPECT_TRUE(metrics.inFont(QChar(0x952E)));  // 键
}

TEST(SkinImageCache, DecodesEachFileOnceUntilDropped) {
    testing_support::TestApplication();
    QTemporaryDir dir;
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(dir.filePath(QStringLiteral("a.png"))));
    ui::SkinImageCache cache;
    // The first read decodes red; rewriting the file blue does not change what Get returns until
    // Clear, and a missing file yields a null image rather than an error.
    EXPECT_EQ(cache.Get(dir.path(), "a.png").pixel(0, 0), qRgb(255, 0, 0));
    QImage blue = red;
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(dir.filePath(QStringLiteral("a.png"))));
    EXPECT_EQ(cache.Get(dir.path(), "a.png").pixel(0, 0), qRgb(255, 0, 0)) << "kept";
    EXPECT_TRUE(cache.Get(dir.path(), "missing.jpg").isNull());
    cache.Clear();
    EXPECT_EQ(cache.Get(dir.path(), "a.png").pixel(0, 0), qRgb(0, 0, 255)) << "read again";
}

}  // namespace
