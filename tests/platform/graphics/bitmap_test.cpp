/*
 * Checks bitmaps and image lists by writing pixels, passing them through a format or a file, and
 * reading them back. BMP data is built in memory with EncodeIndexedBmp and PNG data comes from
 * SaveToPngData, so the tests need no picture files of their own. Tests of refused input start
 * from a small bitmap and compare its width afterwards, because a failed load must leave the old
 * picture in place. The image list tests draw into a coloured bitmap, where transparent pixels
 * show as the colour beneath.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/rtl/resources.h"
#include "tests/support/file_limits.h"
#include "tests/support/pixels.h"

namespace vx {
namespace {

using test::FileSizeLimit;

TEST(Bitmap, GrowingKeepsPixelsAndNewPixelsAreWhite) {
    TBitmap b(4, 4);
    b.GetCanvas()->GetBrush()->SetColor(clRed);
    b.GetCanvas()->FillRect(Rect(0, 0, 4, 4));
    b.SetWidth(8);
    b.SetHeight(6);
    EXPECT_EQ(b.GetWidth(), 8);
    EXPECT_EQ(b.GetHeight(), 6);
    // The last pixel of the old 4 × 4 area; (7, 5) below is the last of the new 8 × 6 area.
    EXPECT_EQ(b.GetPixel(3, 3), clRed);
    EXPECT_EQ(b.GetPixel(7, 5), clWhite);
    // The canvas draws on the new pixels.
    b.GetCanvas()->FillRect(Rect(7, 5, 8, 6));
    // The brush set before the growth is still red, so the canvas keeps its tools when the size
    // changes.
    EXPECT_EQ(b.GetPixel(7, 5), clRed);
    TBitmap empty;
    EXPECT_TRUE(empty.Empty());
}

TEST(Bitmap, IndexedBmpRoundTrip) {
    std::vector<TColor> palette{clWhite, clBlack, RGB(128, 128, 128), clFuchsia};
    // Palette indexes row by row from the top, so pixel (x, y) is entry y * 4 + x; for example (0,
    // 1) is entry 4, the index 3, clFuchsia.
    std::vector<std::uint8_t> pixels{0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 0, 0};  // 4 × 3
    for (int bits : {4, 8}) {
        TBitmap b;
        b.LoadFromData(EncodeIndexedBmp(4, 3, bits, palette, pixels));
        ASSERT_EQ(b.GetWidth(), 4);
        ASSERT_EQ(b.GetHeight(), 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(b.GetPixel(x, y), palette[pixels[std::size_t(y * 4 + x)]]) << bits;
    }
    TBitmap mono;
    // A width of 3 does not fill a byte at one bit per pixel, so the unused bits and the row
    // padding must be skipped. The rows are 1 0 1 and 0 0 1.
    mono.LoadFromData(EncodeIndexedBmp(3, 2, 1, {clBlack, clWhite}, {1, 0, 1, 0, 0, 1}));
    EXPECT_EQ(mono.GetPixel(0, 0), clWhite);
    EXPECT_EQ(mono.GetPixel(1, 0), clBlack);
    EXPECT_EQ(mono.GetPixel(2, 1), clWhite);
    // Index 2 needs a second bit and a third palette entry, so the encoder refuses it.
    EXPECT_THROW(EncodeIndexedBmp(2, 1, 1, {clBlack, clWhite}, {0, 2}), EInvalidArgument);
}

TEST(Bitmap, DamagedOrForeignDataIsRefusedAndTheBitmapStaysAsItWas) {
    TBitmap b(2, 2);
    std::string bmp = EncodeIndexedBmp(4, 3, 4, {clWhite, clBlack}, std::vector<std::uint8_t>(12, 1));
    // Four kinds of damage: another format, a header cut short, pixel data lacking its last byte,
    // and a PNG signature with nonsense after it.
    for (std::string bad : {std::string("GIF89a"), bmp.substr(0, 20), bmp.substr(0, bmp.size() - 1),
                            std::string("\x89PNG\r\n\x1a\n broken", 15)}) {
        EXPECT_THROW(b.LoadFromData(bad), EInvalidGraphic);
        EXPECT_EQ(b.GetWidth(), 2);
    }
    std::string huge = bmp;
    // Bytes 18 to 21 of a BMP hold the width, low byte first. FF FF FF 7F makes 2147483647, the
    // largest signed 32-bit value, with which a careless size calculation would overflow.
    huge[18] = '\xFF';
    huge[19] = '\xFF';
    huge[20] = '\xFF';
    huge[21] = '\x7F';
    EXPECT_THROW(b.LoadFromData(huge), EInvalidGraphic);
}

// A PNG header announcing an enormous picture is refused from the header,
// before the decoder allocates it.
TEST(Bitmap, PngHeaderWithAnEnormousSizeIsRefusedBeforeDecoding) {
    TBitmap small(3, 2);
    std::string png = small.SaveToPngData();
    // Guards the offsets used below: after the 8-byte signature and the 4-byte length comes the
    // chunk type at 12, then the width at 16 and the height at 20.
    ASSERT_EQ(png.substr(12, 4), "IHDR");
    std::string huge = png;
    for (std::size_t at : {16u, 20u}) huge.replace(at, 4, std::string("\x00\x00\x5A\x3C", 4));  // 23100
    TBitmap b(2, 2);
    // The message is compared, not just the type: the edit also leaves the chunk's checksum stale,
    // so EInvalidGraphic alone would not show that the size was the reason.
    try {
        b.LoadFromData(huge);
        FAIL() << "a 23100 x 23100 PNG header was accepted";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), "Invalid bitmap image: its size is out of range");
    }
    EXPECT_EQ(b.GetWidth(), 2);
    b.LoadFromData(png);
    EXPECT_EQ(b.GetWidth(), 3);
}

// Damaged pictures either load or raise EInvalidGraphic; nothing reads
// outside the data (the sanitizer build checks).
TEST(Bitmap, MutatedBmpDataNeverReadsOutsideIt) {
    std::vector<std::uint8_t> indexes(7 * 5);
    for (std::size_t i = 0; i < indexes.size(); ++i) indexes[i] = std::uint8_t(i % 16);
    std::vector<TColor> palette(16);
    for (int i = 0; i < 16; ++i) palette[std::size_t(i)] = RGB(i * 16, 255 - i * 16, i);
    const std::string good = EncodeIndexedBmp(7, 5, 4, palette, indexes);
    // A fixed seed gives the same 3000 inputs on each run, so a failure can be repeated.
    unsigned seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    int loaded = 0, refused = 0;
    for (int round = 0; round < 3000; ++round) {
        // Each round starts from the intact data, so damage does not pile up.
        std::string data = good;
        int changes = 1 + int(next() % 4);
        for (int c = 0; c < changes; ++c) {
            std::size_t at = next() % (round % 2 ? 64 : data.size());  // the headers more often
            // Takes higher bits of the generator, because the low bits of such a sequence repeat
            // after a short period.
            data[at] = char(next() >> 16);
        }
        // Cuts the data to a length between 0 and one less than its size, so empty input is
        // possible too.
        if (round % 7 == 0) data.resize(next() % data.size());
        try {
            TDecodedImage image = DecodeImage(data);
            EXPECT_EQ(image.Pixels.size(), std::size_t(image.Width) * std::size_t(image.Height));
            ++loaded;
        } catch (const EInvalidGraphic&) {
            ++refused;
        }
    }
    // Both outcomes must occur; if either were missing, the loop would no longer exercise that
    // path.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}

TEST(Bitmap, MissingResourceRaisesAndLeavesTheBitmapUnchanged) {
    TBitmap b(3, 3);
    try {
        b.LoadFromResourceName("NOSUCHBITMAPVX");
        FAIL() << "no exception";
    } catch (const EResNotFound& e) {
        EXPECT_EQ(e.Message(), "Resource NOSUCHBITMAPVX not found");
    }
    EXPECT_EQ(b.GetWidth(), 3);
    static const std::string data = EncodeIndexedBmp(2, 1, 1, {clBlack, clWhite}, {0, 1});
    RegisterResource("GRAPHICSTESTBMP", data);
    // Registered in capitals and found in small letters: resource names ignore case.
    b.LoadFromResourceName("graphicstestbmp");
    EXPECT_EQ(b.GetWidth(), 2);
    EXPECT_EQ(b.GetPixel(0, 0), clBlack);
}

TEST(Bitmap, PngFileRoundTrip) {
    TBitmap b(5, 4);
    b.GetCanvas()->GetBrush()->SetColor(RGB(10, 200, 30));
    b.GetCanvas()->FillRect(Rect(1, 1, 3, 3));
    std::string file = testing::TempDir() + "vx_bitmap_roundtrip.png";
    b.SaveToFile(file);
    TBitmap c;
    c.LoadFromFile(file);
    EXPECT_EQ(c.GetWidth(), 5);
    EXPECT_EQ(c.GetHeight(), 4);
    EXPECT_EQ(c.GetPixel(1, 1), RGB(10, 200, 30));
    EXPECT_EQ(c.GetPixel(0, 0), clWhite);
    std::remove(file.c_str());
    // The file has just been removed. A missing file and an unwritable folder raise the same
    // exception as bad picture data.
    EXPECT_THROW(c.LoadFromFile(file), EInvalidGraphic);
    EXPECT_THROW(b.SaveToFile("/nonexistent-folder/x.png"), EInvalidGraphic);
    TBitmap d;
    d.LoadFromData(b.SaveToPngData());
    EXPECT_EQ(d.GetPixel(2, 2), RGB(10, 200, 30));
}

TEST(Bitmap, PngSaveKeepsTheOldFilesModeItsLinkAndWhatLiesBesideIt) {
    namespace fs = std::filesystem;
    // A writable array and not a literal, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/vx_png_XXXXXX";
    const fs::path dir = ::mkdtemp(pattern);
    const std::string path = (dir / "shot.png").string();
    const auto contents = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    { std::ofstream(path) << "old"; }
    ::chmod(path.c_str(), 0600);
    { std::ofstream(path + ".tmp") << "mine"; }
    // The target is relative, so it is resolved in the link's own folder.
    fs::create_symlink("shot.png", dir / "link.png");
    TBitmap b(3, 3);
    b.GetCanvas()->GetBrush()->SetColor(clRed);
    b.GetCanvas()->FillRect(Rect(0, 0, 3, 3));
    // Saving through the link must write to shot.png, keep its mode 0600 and leave the link a
    // link. The user's own shot.png.tmp must survive, so that name may not serve as a temporary
    // file.
    b.SaveToFile((dir / "link.png").string());
    EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
    EXPECT_EQ(contents(path), b.SaveToPngData());
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(contents(path + ".tmp"), "mine");

    const std::string saved = contents(path);
    {
        // Eight bytes are too few for a PNG, so the write fails partway. The inner block ends the
        // limit before the files are examined.
        FileSizeLimit full(8);
        EXPECT_THROW(TBitmap(64, 64).SaveToFile(path), EInvalidGraphic);
    }
    EXPECT_EQ(contents(path), saved);
    // The three are shot.png, shot.png.tmp and link.png.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);  // no temporary left
    fs::remove_all(dir);
}

TEST(ImageList, MaskColourBecomesTransparentAndBkColorShowsThere) {
    TBitmap strip(6, 2);  // two 3 × 2 images side by side
    TCanvas* c = strip.GetCanvas();
    c->GetBrush()->SetColor(clFuchsia);
    c->FillRect(Rect(0, 0, 6, 2));
    c->GetBrush()->SetColor(clBlack);
    c->FillRect(Rect(0, 0, 1, 1));
    // Pixel (5, 1) of the strip is pixel (2, 1) of the second image, since 5 - 3 = 2.
    c->FillRect(Rect(5, 1, 6, 2));
    TImageList list(3, 2);
    // The result is the index of the first image added, while the strip's width of 6 yields 6 / 3
    // = 2 images.
    EXPECT_EQ(list.AddMasked(&strip, clFuchsia), 0);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_TRUE(list.IsOpaque(0, 0, 0));
    EXPECT_FALSE(list.IsOpaque(0, 1, 0));
    EXPECT_TRUE(list.IsOpaque(1, 2, 1));

    TBitmap target(10, 4);
    target.GetCanvas()->GetBrush()->SetColor(clRed);
    target.GetCanvas()->FillRect(Rect(0, 0, 10, 4));
    list.Draw(target.GetCanvas(), 1, 1, 0);  // BkColor clNone: the red shows through
    EXPECT_EQ(target.GetPixel(1, 1), clBlack);
    EXPECT_EQ(target.GetPixel(2, 1), clRed);
    list.SetBkColor(clBtnFace);
    list.Draw(target.GetCanvas(), 5, 1, 1);
    EXPECT_EQ(target.GetPixel(5, 1), COLORREF(ColorToRGB(clBtnFace)));
    // Drawn at (5, 1), the image's black pixel (2, 1) lands on (7, 2). Column 8 is the first
    // beyond its width of 3 and stays red.
    EXPECT_EQ(target.GetPixel(7, 2), clBlack);
    EXPECT_EQ(target.GetPixel(8, 2), clRed);
    // An index outside the list draws nothing.
    list.Draw(target.GetCanvas(), 0, 0, -1);
    list.Draw(target.GetCanvas(), 0, 0, 2);
    EXPECT_EQ(target.GetPixel(0, 0), clRed);
}

TEST(ImageList, SeparateMaskBitmap) {
    TBitmap image(2, 1), mask(2, 1);
    image.GetCanvas()->GetBrush()->SetColor(clBlue);
    image.GetCanvas()->FillRect(Rect(0, 0, 2, 1));
    mask.GetCanvas()->GetBrush()->SetColor(clBlack);
    mask.GetCanvas()->FillRect(Rect(0, 0, 1, 1));  // black: shown; white: transparent
    TImageList list(2, 1);
    list.Add(&image, &mask);
    EXPECT_TRUE(list.IsOpaque(0, 0, 0));
    EXPECT_FALSE(list.IsOpaque(0, 1, 0));
    TBitmap copy;
    list.GetBitmap(0, &copy);
    EXPECT_EQ(copy.GetPixel(0, 0), clBlue);
    // The transparent pixel comes out white, although the source image was blue there.
    EXPECT_EQ(copy.GetPixel(1, 0), clWhite);
    // A change of the image size empties the list, so images have to be added again afterwards.
    list.SetWidth(4);
    EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
}  // namespace vx
