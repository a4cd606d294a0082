#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

#include <gtest/gtest.h>

#include "tests/support/Desktop.h"

namespace korvu {
namespace {

struct TSpot {
    int Pixels = 0;
    QRect Extent;
};

TSpot FindOnScreen(QRgb color) {
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    TSpot spot;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            if (screen.pixel(x, y) != color) continue;
            ++spot.Pixels;
            spot.Extent |= QRect(x, y, 1, 1);
        }
    }
    return spot;
}

TEST(FirstProgram, ShowsAnOrangeBallUntilItIsClosed) {
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(KORVU_FIRST_PROGRAM, {});

    // A disc covers pi / 4 of the square about it.
    TSpot ball;
    EXPECT_TRUE(PumpUntil([&] {
        ball = FindOnScreen(qRgb(255, 128, 0));
        const double width = ball.Extent.width(), height = ball.Extent.height();
        return height > 50 && std::abs(width / height - 1) < 0.1 &&
               std::abs(ball.Pixels / width / height - 0.78) < 0.04;
    })) << ball.Pixels
        << " pixels in " << ball.Extent.width() << " x " << ball.Extent.height();

    // The window manager closes the window that has the keys, which may not be this one yet.
    EXPECT_TRUE(PumpUntil([&] { return WindowWithTheKeys("pid") == std::to_string(program.processId()); }));
    Xdotool("key alt+F4");
    ASSERT_TRUE(program.waitForFinished());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

}  // namespace
}  // namespace korvu
