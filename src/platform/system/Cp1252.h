#pragma once
// Windows-1252, the single-byte encoding of the bank, court and legacy files.
// Qt 6 built without ICU has no codec for it, so this is a small table codec.

#include <QByteArray>
#include <QString>

#include <optional>

namespace sys {

// Decodes Windows-1252 bytes. The five bytes the encoding leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value, as
// Windows itself does, so every byte string decodes and re-encodes unchanged.
QString fromCp1252(const QByteArray& bytes);
// The same into `out`, whose storage is reused when it holds room enough and no other copy
// shares it (a reader decoding line after line into one text).
void fromCp1252(const char* data, qsizetype size, QString& out);

// Encodes to Windows-1252; nullopt when a character has no single-byte form.
std::optional<QByteArray> toCp1252Exact(const QString& text);

// Encodes to Windows-1252, writing `replacement` for each character that has
// no single-byte form.
QByteArray toCp1252(const QString& text, char replacement = '?');

// The Windows-1252 byte of one UTF-16 unit (0..255), or -1 when it has none.
int cp1252Byte(char16_t c);

// True when every character of the text has a Windows-1252 form.
bool isCp1252Encodable(const QString& text);

} // namespace sys
