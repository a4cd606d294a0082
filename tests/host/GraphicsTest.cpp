#include <algorithm>
#include <climits>

#include <gmock/gmock.h>

#include "host/Files.h"
#include "host/Graphics.h"
#include "host/Tessellator.h"
#include "tests/support/ScratchFolder.h"

namespace korvu {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::ElementsAreArray;

std::string Resource(std::string_view name) { return std::string(FindResource(name).value()); }

/// The sample BMP with some fields of its header replaced.
std::string PatchedBmp(std::initializer_list<std::pair<int, std::int32_t>> fields) {
    std::string bytes = Resource("dots.bmp");
    for (const auto& [at, value] : fields)
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> 8 * i);
    return bytes;
}

/// Positive for a counter-clockwise loop.
double Area(std::span<const TGlyphOutline::TVertex> loop) {
    double sum = 0;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const auto &a = loop[i], &b = loop[(i + 1) % loop.size()];
        sum += double{a[0]} * b[1] - double{b[0]} * a[1];
    }
    return sum / 2;
}

double Area(const TContours& contours) {
    double sum = 0;
    for (const TPlanePoints& contour : contours) sum += Area(contour);
    return sum;
}

/// Expects every triangle to be counter-clockwise.
double CoveredArea(std::span<const TGlyphOutline::TVertex> triangles) {
    double sum = 0;
    for (; !triangles.empty(); triangles = triangles.subspan(3)) {
        EXPECT_GT(Area(triangles.first(3)), -1e-7);
        sum += Area(triangles.first(3));
    }
    return sum;
}

TEST(Bitmap, ResizingKeepsWhatFitsAndEachChangeIsToldOnce) {
    TBitmap bitmap;
    int changes = 0;
    bitmap.OnChange = [&](TObject*) { ++changes; };
    bitmap.SetPixels(2, 2, {1, 2, 3, 0xFF000004});
    bitmap.SetSize(3, 1);
    bitmap.SetSize(3, 1);
    bitmap.Assign(&bitmap);
    EXPECT_THAT(bitmap.Pixels(), ElementsAre(1, 2, clWhite));
    EXPECT_EQ(changes, 2);

    EXPECT_THROW(bitmap.SetSize(60'000, 60'000), EInvalidGraphic);
    EXPECT_THROW(bitmap.SetSize(-1, -1), EInvalidGraphic);
    EXPECT_THROW(bitmap.SetPixels(2, 2, {1}), EInvalidGraphic);
    EXPECT_THROW(bitmap.ScanLine(1), EListError);
    EXPECT_EQ(bitmap.Pixel(3, 0), clBlack);
    EXPECT_EQ(bitmap.Width(), 3);
}

TEST(Bitmap, ReadsAndWritesFiles) {
    const TScratchFolder folder;
    TBitmap bitmap, copy;
    bitmap.LoadFromMemory(Resource("dots.bmp"));
    EXPECT_THAT(bitmap.Pixels(), ElementsAre(clRed, clLime, clBlue, RGB(1, 2, 3)));
    for (const auto& [name, start] : {std::pair("a.PNG", "\x89PNG"), {"a.bmp", "BM"}}) {
        bitmap.SaveToFile(name);
        EXPECT_THAT(ReadFile(name), testing::StartsWith(start));
        copy.LoadFromFile(name);
        EXPECT_THAT(copy.Pixels(), ElementsAreArray(bitmap.Pixels()));
    }
    EXPECT_THROW(TBitmap().SaveToFile("a.bmp"), EInvalidGraphic);
    EXPECT_THROW(copy.LoadFromFile("absent.bmp"), EFileError);

    copy.LoadFromMemory(Resource("orange.jpg"));
    EXPECT_EQ(copy.Width(), 8);
    EXPECT_NEAR(GetRValue(copy.Pixel(4, 4)), 240, 3);
    EXPECT_NEAR(GetBValue(copy.Pixel(4, 4)), 20, 3);
}

TEST(Bitmap, RefusesOtherFormatsAndDamagedFiles) {
    constexpr int kWidthAt = 18, kHeightAt = 22;
    std::vector<std::string> files = {"P1 1 1 0 ",
                                      "\x89PNG\r\n\x1A\n",
                                      Resource("orange.jpg").substr(0, 100),
                                      PatchedBmp({{kWidthAt, 100}, {kHeightAt, 100}}),
                                      PatchedBmp({{kWidthAt, 16'000}, {kHeightAt, 16'000}}),
                                      PatchedBmp({{kWidthAt, -2}}),
                                      PatchedBmp({{kHeightAt, INT_MIN}})};
    for (std::string cut = Resource("dots.bmp"); !cut.empty(); files.push_back(cut)) cut.pop_back();

    TBitmap bitmap(1, 1);
    for (const std::string& bytes : files) EXPECT_THROW(bitmap.LoadFromMemory(bytes), EInvalidGraphic) << bytes.size();
    EXPECT_THAT(bitmap.Pixels(), ElementsAre(clWhite));
}

TEST(Bitmap, PixelsThatARunLengthFileSkipsAreDefined) {
    constexpr int kRowsOffsetAt = 10, kWidthAt = 18, kHeightAt = 22, kDepthAt = 28, kCompressionAt = 30, kColorsAt = 46;
    const std::string header = PatchedBmp(
        {{kRowsOffsetAt, 62}, {kWidthAt, 64}, {kHeightAt, 64}, {kDepthAt, 8}, {kCompressionAt, 1}, {kColorsAt, 2}});
    const std::string bluesAndReds("\xFF\0\0\0\0\0\xFF\0", 8), oneRedRowThenTheEnd("\x40\1\0\1", 4);
    TBitmap bitmap;
    bitmap.LoadFromMemory(header.substr(0, 54) + bluesAndReds + oneRedRowThenTheEnd);
    EXPECT_THAT(bitmap.ScanLine(63), Each(clRed));
    EXPECT_THAT(bitmap.Pixels().first(63 * 64), Each(clBlue));
}

TEST(Canvas, FillsWhatLiesInsideTheBitmap) {
    TBitmap bitmap(3, 2);
    TCanvas& canvas = bitmap.Canvas();
    canvas.SetBrushColor(1);
    canvas.FillRect({INT_MIN, INT_MIN, INT_MAX, INT_MAX});
    canvas.SetBrushColor(2);
    canvas.FillRect({1, -5, 9, 1});
    canvas.FillRect({2, 1, 0, 2});
    canvas.FillRect({7, 0, 9, 2});
    EXPECT_THAT(bitmap.Pixels(), ElementsAre(1, 2, 2, 1, 1, 1));
}

TEST(Canvas, TextHasOnlyTwoColoursAndStaysInItsExtent) {
    TBitmap bitmap(120, 40);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Font().SetHeight(20);
    canvas.Font().SetColor(clRed);
    canvas.SetBrushColor(clBlue);
    const int width = canvas.TextWidth("Grün"), height = canvas.TextHeight("Grün");
    EXPECT_NEAR(height, 20, 1);
    EXPECT_EQ(canvas.TextWidth("Gr\xFCn"), width);

    canvas.TextOut(5, 7, "Grün");
    canvas.TextOut(INT_MAX, INT_MAX, "far");
    canvas.TextOut(INT_MIN, 7, "far");
    const auto ink = std::ranges::count(bitmap.Pixels(), clRed);
    EXPECT_GT(ink, 60);
    EXPECT_EQ(ink + std::ranges::count(bitmap.Pixels(), clBlue), width * height);
    EXPECT_EQ(std::ranges::count(bitmap.Pixels(), clWhite), 120 * 40 - width * height);
    EXPECT_EQ(bitmap.Pixel(5, 7), clBlue);
}

TEST(Font, SizeFollowsHeightAndAssignIsOneChange) {
    TFont font, other;
    int changes = 0;
    font.OnChange = [&](TObject*) { ++changes; };
    EXPECT_EQ(font.Size(), 8);
    other.SetSize(12);
    other.SetStyle({fsBold});
    font.Assign(&other);
    font.Assign(&other);
    font.SetHeight(-16);
    EXPECT_EQ(font.Style(), TFontStyles{fsBold});
    EXPECT_EQ(changes, 1);
}

TEST(Font, GlyphCodesAreWindows1252) {
    EXPECT_EQ(GlyphCodes("aü€Ÿ"), "a\xFC\x80\x9F");
    EXPECT_EQ(GlyphCodes("Ω\U0001F600\u0080"), "???");
    EXPECT_EQ(GlyphCodes("\xFC\x80\x81"), "\xFC\x80\x81");
}

TEST(Font, GlyphBitmapsStandOnTheBaselineBottomRowFirst) {
    TFont font, alike;
    font.SetHeight(-80);
    alike.Assign(&font);
    alike.SetColor(clRed);
    const auto glyphs = font.GlyphBitmaps();
    ASSERT_TRUE(glyphs);
    EXPECT_EQ(glyphs, alike.GlyphBitmaps());
    EXPECT_NE(glyphs, TFont().GlyphBitmaps());

    const TGlyphBitmap& ell = (*glyphs)['L'];
    ASSERT_GT(ell.Width, 32);
    ASSERT_EQ(ell.Bits.size(), 8U * ell.Height);
    const auto inked = [&](int x, int y) { return (ell.Bits[y * 8 + x / 8] & 0x80 >> x % 8) != 0; };
    EXPECT_TRUE(inked(0, ell.Height - 1) && inked(0, 0) && inked(ell.Width - 1, 0));
    EXPECT_FALSE(inked(ell.Width - 1, ell.Height - 1));
    EXPECT_EQ(ell.OriginY, 0);
    EXPECT_LT(ell.OriginX, 0);
    EXPECT_GT((*glyphs)['g'].OriginY, 10);
    EXPECT_TRUE((*glyphs)[' '].Bits.empty());
    EXPECT_GT((*glyphs)[' '].Advance, 0);
}

TEST(Font, OutlinesAreOneEmHighAndTheirTrianglesFillThem) {
    TFont font;
    const auto glyphs = font.GlyphOutlines();
    ASSERT_TRUE(glyphs);
    font.SetHeight(-99);
    EXPECT_EQ(glyphs, font.GlyphOutlines());

    for (const TGlyphOutline& glyph : *glyphs) {
        EXPECT_NEAR(CoveredArea(glyph.Triangles), Area(glyph.Contours), 1e-5);
        for (const TPlanePoints& contour : glyph.Contours) EXPECT_NE(contour.front(), contour.back());
    }
    EXPECT_EQ(std::ranges::count_if((*glyphs)['B'].Contours, [](const auto& loop) { return Area(loop) < 0; }), 2);
    const auto [low, high] = std::ranges::minmax((*glyphs)['H'].Triangles, {}, [](auto vertex) { return vertex[1]; });
    EXPECT_NEAR(low[1], 0, 0.001);
    EXPECT_NEAR(high[1], 0.7, 0.03);
    EXPECT_NEAR((*glyphs)['H'].Advance, 0.722, 0.005);
}

TEST(Tessellator, OverlapsAreMergedAndHolesKept) {
    const TContours clockwiseSquaresWithAHole = {
        {{0, 0}, {0, 4}, {4, 4}, {4, 0}}, {{3, 3}, {3, 5}, {5, 5}, {5, 3}}, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}};
    const TContours boundary = BoundaryOf(clockwiseSquaresWithAHole);
    EXPECT_EQ(boundary.size(), 2U);
    EXPECT_EQ(Area(boundary), 16 + 4 - 1 - 1);
    EXPECT_EQ(CoveredArea(TrianglesOf(clockwiseSquaresWithAHole)), 18);
}

}  // namespace
}  // namespace korvu
