/*
 * Finds built-in resources by composing a Qt resource path from type and id, and decodes picture
 * bytes with a reader chosen by their signature.
 */
#include "Resources.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include "QtText.h"

namespace ui {

namespace {

class QtResources final : public ResourceModule {
  public:
    std::optional<QByteArray> FindResource(unsigned id, const CString& type) const override {
        return Read(QStringLiteral(":/%1/%2").arg(ToQString(type)).arg(id));
    }
    std::optional<QByteArray> FindResourceForScale2(unsigned id, const CString& type) const override {
        return Read(QStringLiteral(":/%1/%2@2x").arg(ToQString(type)).arg(id));
    }

  private:
    static std::optional<QByteArray> Read(const QString& name) {
        QFile file(name);
        // A missing resource shows as a failed open; one that exists but is empty still gives an
        // empty array.
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        return file.readAll();
    }
};

}  // namespace

const ResourceModule& ProgramResources() {
    static const QtResources resources;
    return resources;
}

QImage DecodeImage(const QByteArray& bytes) {
    // Stays null when no signature matches, which switches Qt's own detection on below.
    const char* format = nullptr;
    if (bytes.startsWith("\x89PNG"))
        format = "png";
    else if (bytes.startsWith("\xFF\xD8\xFF"))
        format = "jpeg";
    else if (bytes.startsWith("BM"))
        format = "bmp";
    else if (bytes.startsWith("GIF8"))
        format = "gif";
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, format);
    // With detection off, bytes that only begin like a format give a null image instead of being
    // offered to other readers.
    reader.setAutoDetectImageFormat(format == nullptr);
    return reader.read();
}

}  // namespace ui
