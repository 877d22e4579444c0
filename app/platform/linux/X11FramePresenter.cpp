// SPDX-License-Identifier: MIT
#include "platform/linux/X11FramePresenter.h"

#include <QWindow>
#include <algorithm>
#include <cstdlib>

#include "platform/linux/X11Connection.h"

namespace pippet {

namespace {

// Room for the PutImage request's own fields.
constexpr std::size_t putImageHeader = 64;
// Larger pictures go in bands of at most this, so one frame never holds the connection for long.
constexpr std::size_t bandBytes = 1 << 20;

// Whether `depth` stores a pixel in 32 bits laid out as QImage's ARGB32: alpha (or nothing) in
// the top byte, then red, green and blue.
bool argb32(const xcb_setup_t* setup, const xcb_screen_t* screen, uint8_t depth, xcb_visualid_t visual) {
    const uint8_t ours =
        Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST;
    if (setup->image_byte_order != ours || (depth != 32 && depth != 24)) return false;
    bool packed = false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0;
         xcb_format_next(&formats)) {
        if (formats.data->depth == depth)
            packed = formats.data->bits_per_pixel == 32 && formats.data->scanline_pad == 32;
    }
    if (!packed) return false;
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem > 0; xcb_depth_next(&depths)) {
        if (depths.data->depth != depth) continue;
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0;
             xcb_visualtype_next(&visuals)) {
            const xcb_visualtype_t* type = visuals.data;
            if (type->visual_id == visual)
                return type->_class == XCB_VISUAL_CLASS_TRUE_COLOR && type->red_mask == 0xff0000 &&
                       type->green_mask == 0xff00 && type->blue_mask == 0xff;
        }
    }
    return false;
}

}  // namespace

std::unique_ptr<X11FramePresenter> X11FramePresenter::open(QWindow& window) {
    auto connection = X11Connection::open();
    // Only Qt's connection keeps our pictures ordered after what Qt itself draws in the window.
    if (!connection || connection->ownsConnection() || !window.handle()) return nullptr;
    std::unique_ptr<X11FramePresenter> presenter(new X11FramePresenter(std::move(connection), window));
    if (!presenter->prepare()) return nullptr;
    return presenter;
}

X11FramePresenter::X11FramePresenter(std::shared_ptr<X11Connection> connection, QWindow& window)
    : m_x(std::move(connection)), m_window(&window) {
    xcb_connection_t* c = m_x->get();
    // In units of four bytes; with BIG-REQUESTS far more than a band.
    const std::size_t most = std::size_t(xcb_get_maximum_request_length(c)) * 4;
    m_requestBytes = std::min(bandBytes, most > putImageHeader ? most - putImageHeader : 0);
}

X11FramePresenter::~X11FramePresenter() {
    if (m_gc != XCB_NONE) {
        xcb_free_gc(m_x->get(), m_gc);
        xcb_flush(m_x->get());
    }
}

bool X11FramePresenter::prepare() {
    if (!m_window || !m_window->handle()) return false;
    const auto id = static_cast<xcb_window_t>(m_window->winId());
    if (id == m_drawable && m_gc != XCB_NONE) return true;
    xcb_connection_t* c = m_x->get();
    const auto geometryCookie = xcb_get_geometry(c, id);
    const auto attributesCookie = xcb_get_window_attributes(c, id);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, geometryCookie, nullptr);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, attributesCookie, nullptr);
    bool usable = false;
    if (geometry && attributes) {
        const xcb_setup_t* setup = xcb_get_setup(c);
        for (auto screens = xcb_setup_roots_iterator(setup); screens.rem > 0; xcb_screen_next(&screens)) {
            if (screens.data->root == geometry->root)
                usable = argb32(setup, screens.data, geometry->depth, attributes->visual);
        }
        m_depth = geometry->depth;
    }
    std::free(geometry);
    std::free(attributes);
    if (!usable || m_requestBytes == 0) return false;
    if (m_gc != XCB_NONE) xcb_free_gc(c, m_gc);
    m_gc = xcb_generate_id(c);
    // No exposure events: Qt already redraws what an expose uncovers, and the view follows its frames.
    const uint32_t values[] = {0};
    xcb_create_gc(c, m_gc, id, XCB_GC_GRAPHICS_EXPOSURES, values);
    m_drawable = id;
    return true;
}

bool X11FramePresenter::present(const QImage& picture) {
    if (picture.format() != QImage::Format_ARGB32_Premultiplied || picture.isNull() || !prepare())
        return false;
    xcb_connection_t* c = m_x->get();
    const auto stride = std::size_t(picture.bytesPerLine());
    const int rowsPerRequest = int(std::max<std::size_t>(1, m_requestBytes / stride));
    if (stride > m_requestBytes) return false;
    for (int top = 0; top < picture.height(); top += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, picture.height() - top);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_drawable, m_gc, uint16_t(picture.width()),
                      uint16_t(rows), 0, int16_t(top), 0, m_depth, uint32_t(stride * std::size_t(rows)),
                      picture.constScanLine(top));
    }
    xcb_flush(c);
    return true;
}

}  // namespace pippet
