// libFuzzer entry for the reader of fixed-width files: the bytes read as a file of lines
// (Windows-1252, CR LF or LF), each line's fields taken at positions drawn from its first
// bytes and read as numbers, cents and dates; nothing may fail, no line keeps a line end, no
// field is wider than asked, and reading again gives the same lines.
#include "platform/textfile/Reader.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    textfile::Reader r = textfile::Reader::fromBytes(bytes);
    QStringList primeira;
    textfile::LineErrors erros;
    for (textfile::Line l; r.next(l);) {
        if (l.text.contains(u'\n'))
            std::abort();
        const int inicio = l.text.isEmpty() ? 1 : int(l.text.at(0).unicode() % 300) - 20;
        const int largura = l.text.size() < 2 ? 8 : int(l.text.at(1).unicode() % 40) - 5;
        const QString campo = l.field(inicio, largura);
        if (campo.size() > std::max(largura, 0))
            std::abort();
        if (!textfile::wholeNumber(campo) && !textfile::centsAmount(campo)
            && !textfile::dateField(campo, textfile::DateForm::DDMMYY))
            erros.add(l.number, QStringLiteral("campo inválido"));
        primeira << l.text;
    }
    (void)erros.text();
    r.rewind();
    QStringList segunda;
    for (textfile::Line l; r.next(l);)
        segunda << l.text;
    if (segunda != primeira)
        std::abort();
    return 0;
}
