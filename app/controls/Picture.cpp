/*
 * Decodes a picture resource and remembers its module, identifier and type, so that loading the
 * same one again costs nothing. Loading stores only the bytes of the scale 2 picture;
 * GetImageForScale decodes them when a draw first needs them. Both draw methods take their image
 * from there but their natural size from the plain picture, so either image fills the same
 * rectangle.
 */
#include "controls/Picture.h"

#include <QPainter>

BOOL CPicture::LoadFromResource(unsigned id, const CString& type, const ui::ResourceModule* module) {
    // A null module is resolved first, so the comparison with m_module and the lookup use the same
    // real module.
    const ui::ResourceModule* source = &ui::ModuleOrProgram(module);
    if (IsLoaded()) {
        if (source == m_module && id == m_resourceId && type == m_type) return TRUE;
        // The old picture goes before the new one is looked up, so a failed load leaves nothing
        // loaded. The old module, identifier and type may stay, as they are compared only while a
        // picture is loaded.
        m_image = m_image2x = QImage();
        m_data2x.clear();
        m_width = m_height = 0;
    }
    const std::optional<QByteArray> data = source->FindResource(id, type);
    if (!data) return FALSE;
    QImage image = ui::DecodeImage(*data);
    if (image.isNull()) return FALSE;
    m_image = std::move(image);
    m_width = m_image.width();
    m_height = m_image.height();
    // A missing scale 2 picture becomes empty bytes, which GetImageForScale reads as "none".
    m_data2x = source->FindResourceForScale2(id, type).value_or(QByteArray());
    m_fileName.Empty();
    m_module = source;
    m_resourceId = id;
    m_type = type;
    return TRUE;
}

const QImage& CPicture::GetImageForScale(qreal scale) const {
    if (scale <= 1.0 || m_data2x.isEmpty()) return m_image;
    if (m_image2x.isNull()) {
        // A picture for scale 2 of any other size would be drawn distorted: then the plain one is drawn,
        // and the bytes go, so that it is not decoded again.
        m_image2x = ui::DecodeImage(m_data2x);
        // For a plain picture of 16 by 24, only 32 by 48 is accepted.
        if (m_image2x.size() == m_image.size() * 2) {
            m_image2x.setDevicePixelRatio(2.0);
        } else {
            m_image2x = QImage();
            m_data2x.clear();
            return m_image;
        }
    }
    return m_image2x;
}

namespace {

qreal ScaleOf(const QPainter& painter) {
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

}  // namespace

void CPicture::Draw(QPainter& painter, int x, int y, int width, int height) const {
    if (!IsLoaded()) return;
    // Natural size needs both values to be -1, whereas DrawTransparent decides for width and
    // height separately.
    const QRect target(x, y, width == -1 && height == -1 ? m_width : width,
                       width == -1 && height == -1 ? m_height : height);
    painter.drawImage(target, GetImageForScale(ScaleOf(painter)));
}

void CPicture::DrawTransparent(QPainter& painter, int x, int y, int width, int height,
                               COLORREF transparent) const {
    if (!IsLoaded()) return;
    const QImage& image = GetImageForScale(ScaleOf(painter));
    const QRgb key = transparent == kTopLeftColor ? image.pixel(0, 0) : ui::ColorFromRef(transparent).rgb();
    // The conversion gives the 32-bit pixels that the QRgb cast below needs. The held image stays
    // unchanged, since scanLine detaches a shared copy before it is written.
    QImage masked = image.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < masked.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(masked.scanLine(row));
        for (int col = 0; col < masked.width(); ++col) {
            // Alpha is left out of the comparison: 0x80FF0000 matches the key 0xFFFF0000. A match
            // becomes fully transparent.
            if ((line[col] & 0x00FFFFFF) == (key & 0x00FFFFFF)) line[col] = 0;
        }
    }
    painter.drawImage(QRect(x, y, width == -1 ? m_width : width, height == -1 ? m_height : height), masked);
}
