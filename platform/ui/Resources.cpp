#include "Resources.h"

#include <QFile>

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
