// Numbered resources (images and other data) by module: the program file's own, built in with Qt's
// resource system, or those of a loaded resource library.
#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

#include "CString.h"

namespace ui {

class ResourceModule {
  public:
    virtual ~ResourceModule() = default;
    // The bytes of resource `id` of type `type` ("IMAGE"); empty when the module has none.
    virtual std::optional<QByteArray> FindResource(unsigned id, const CString& type) const = 0;
    // The bytes of the same picture drawn for scale 2 (twice as many pixels each way), for screens
    // that enlarge; empty when the module has none (the default).
    virtual std::optional<QByteArray> FindResourceForScale2(unsigned id, const CString& type) const {
        return std::nullopt;
    }
};

// The program file's own resources: the Qt resource ":/<type>/<id>" (":/IMAGE/163"), for scale 2 the
// one named by Qt's convention ":/<type>/<id>@2x".
const ResourceModule& ProgramResources();

// `module`, or the program file's own resources when it is null (the handheld's module 0).
inline const ResourceModule& ModuleOrProgram(const ResourceModule* module) {
    return module ? *module : ProgramResources();
}

// Decodes a picture resource. PNG, JPEG, BMP and GIF are told by their first bytes and read by that
// format's reader alone; Qt would otherwise load every image plugin to ask each whether it reads the
// bytes, which costs the start more than the decoding. Other bytes are left to Qt to recognise. A null
// image when the bytes cannot be decoded.
QImage DecodeImage(const QByteArray& bytes);

}  // namespace ui
