/*
 * Looks up files embedded through Qt's resource system and copies them whole.
 */
#include "platform/resources.h"

#include <QFile>

namespace res {
std::optional<std::string> bytes(const std::string& name) {
    QFile f(QString::fromUtf8(":/" + name));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray b = f.readAll();
    // The explicit size keeps zero bytes inside the data.
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}
}  // namespace res
