/*
 * Computes MD5 digests through Qt's one-shot hash, keeping no state between calls.
 */
#include "platform/digest.h"

#include <QCryptographicHash>

namespace digest {
std::string md5Hex(std::string_view bytes) {
    // The explicit length keeps zero bytes in the hash.
    QByteArray h = QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                            QCryptographicHash::Md5);
    return h.toHex().toStdString();
}
}  // namespace digest
