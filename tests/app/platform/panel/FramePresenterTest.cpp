// SPDX-License-Identifier: MIT
#include <QGuiApplication>
#include <QImage>
#include <QSurfaceFormat>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "../terminal/Desktop.h"
#include "platform/linux/X11Connection.h"
#include "platform/linux/X11FramePresenter.h"

using pippet::X11Connection;
using pippet::X11FramePresenter;
using pippet::test::waitFor;

namespace {

// Pictures written into a translucent panel window, read back from the X server pixel for pixel.
struct FramePresenterTest : testing::Test {
    std::shared_ptr<X11Connection> x;
    QWindow window;

    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
        x = X11Connection::open();
        ASSERT_TRUE(x);
        QSurfaceFormat format;
        format.setAlphaBufferSize(8);
        window.setFormat(format);
        window.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        window.setGeometry(20, 20, 640, 520);
        window.create();
        window.show();
        ASSERT_TRUE(waitFor([&] { return window.isExposed(); }));
    }

    // Every pixel different, with translucent ones among them (premultiplied: colour <= alpha).
    static QImage pattern(QSize size) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < size.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                const int alpha = (x + y) % 256;
                line[x] = qRgba((x * 7) % (alpha + 1), (y * 3) % (alpha + 1), (x ^ y) % (alpha + 1), alpha);
            }
        }
        return image;
    }

    // The window's pixels as the server holds them.
    QImage readBack(QSize size) {
        const auto id = static_cast<xcb_window_t>(window.winId());
        xcb_get_image_reply_t* reply =
            xcb_get_image_reply(x->get(),
                                xcb_get_image(x->get(), XCB_IMAGE_FORMAT_Z_PIXMAP, id, 0, 0,
                                              uint16_t(size.width()), uint16_t(size.height()), ~0u),
                                nullptr);
        if (!reply) return {};
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        const auto bytes = std::size_t(xcb_get_image_data_length(reply));
        if (bytes == std::size_t(image.sizeInBytes()))
            std::memcpy(image.bits(), xcb_get_image_data(reply), bytes);
        std::free(reply);
        return bytes == std::size_t(image.sizeInBytes()) ? image : QImage();
    }
};

TEST_F(FramePresenterTest, PicturesReachTheWindowExactlyHoweverLarge) {
    auto presenter = X11FramePresenter::open(window);
    ASSERT_TRUE(presenter) << "the window has 32-bit pixels";
    // A face, then one too large for one request, which goes in bands.
    for (const QSize size : {QSize(128, 128), QSize(640, 520)}) {
        SCOPED_TRACE(size.width());
        const QImage picture = pattern(size);
        ASSERT_TRUE(presenter->present(picture));
        EXPECT_EQ(readBack(size), picture);
    }
    // Made anew (a new native window), the window still gets its pictures.
    window.destroy();
    window.create();
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.isExposed(); }));
    const QImage picture = pattern(QSize(64, 64));
    ASSERT_TRUE(presenter->present(picture));
    EXPECT_EQ(readBack(picture.size()), picture);
    // What it cannot write is refused, not sent.
    EXPECT_FALSE(presenter->present(picture.convertToFormat(QImage::Format_RGB888)));
    EXPECT_FALSE(presenter->present(QImage()));
}

}  // namespace
