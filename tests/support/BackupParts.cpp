/*
 * Reads and rewrites backup files laid out as a fixed 8-byte signature, a 4-byte little-endian
 * header length, a compact JSON header of that length and then the body. readParts splits a file
 * into header and body, and writeParts puts edited parts back behind the file's own signature.
 */
#include "tests/support/BackupParts.h"

#include <QFile>
#include <QJsonDocument>

namespace testsupport {

namespace {

// The signature every backup file starts with, before the header's length.
constexpr int SignatureSize = 8;

} // namespace

BackupParts readParts(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = in.readAll();
    // Too short to hold the signature and the length: empty parts.
    if (bytes.size() < SignatureSize + 4)
        return {};
    quint32 length = 0;
    // Little-endian: length 300 is stored as bytes 0x2C, 0x01, 0, 0.
    for (int i = 0; i < 4; ++i)
        length |= quint32(quint8(bytes.at(SignatureSize + i))) << (8 * i);
    const qsizetype start = SignatureSize + 4;
    // If the length runs past the end, mid returns only what is there; unparsable JSON gives an
    // empty header object.
    return { QJsonDocument::fromJson(bytes.mid(start, length)).object(), bytes.mid(start + length) };
}

bool writeParts(const QString &file, const BackupParts &parts)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // The signature is reread from the existing file, so the file must already exist; it is closed
    // before being reopened with truncation.
    QByteArray bytes = in.read(SignatureSize);
    in.close();
    const QByteArray json = QJsonDocument(parts.header).toJson(QJsonDocument::Compact);
    for (int i = 0; i < 4; ++i)
        bytes.append(char((quint32(json.size()) >> (8 * i)) & 0xff));
    QFile out(file);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes + json + parts.body) > 0;
}

} // namespace testsupport
