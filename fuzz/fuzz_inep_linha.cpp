// libFuzzer entry for the INEP school list's lines: the bytes read as a Windows-1252 file, line
// by line, each read as the import reads it, which may not fail; a school read has a code of one
// to eight digits and a name that is not empty, in upper case and at most 255 characters; the
// header gives neither a school nor a fault.
#include "courts/LinhaEscolaINEP.h"
#include "platform/textfile/Reader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    textfile::Reader r = textfile::Reader::fromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (textfile::Line l; r.next(l);) {
        const courts::inep::LinhaINEP lida = courts::inep::lerLinha(l.text);
        if (lida.escola && !lida.erro.isEmpty())
            std::abort();
        if (!lida.escola)
            continue;
        const QString& c = lida.escola->codigo;
        if (c.isEmpty() || c.size() > courts::inep::kTamanhoCodigo)
            std::abort();
        for (QChar ch : c)
            if (ch < u'0' || ch > u'9')
                std::abort();
        const QString& d = lida.escola->descricao;
        if (d.isEmpty() || d.size() > courts::inep::kTamanhoDescricao || d != d.toUpper())
            std::abort();
    }
    return 0;
}
