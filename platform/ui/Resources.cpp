#include "Resources.h"

#include <QFile>

#include "QtText.h"

namespace ui {

namespace {

class QtResources final : public ResourceModule {
  public:
    std::optional<QByteArray> FindResource(unsigned id, const CString& type) const override {
        QFile file(QStringLiteral(":/%1/%2").arg(ToQString(type)).arg(id));
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        return file.readAll();
    }
};

}  // namespace

const ResourceModule& ProgramResources() {
    static const QtResources resources;
    return resources;
}

}  // namespace ui
