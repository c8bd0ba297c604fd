#include "integration/ImportaPrevDent.h"
#include "platform/system/InputFile.h"

#include "platform/textfile/Reader.h"

// The deduction file's lines, apart from the import: its reader (and the fuzz
// test over it) needs only the file layer.

namespace integration {

namespace {

QStringList lerLinhasPrevDent(textfile::Reader& r, std::vector<LinhaPrevDent>& linhas)
{
    linhas.clear();
    textfile::LineErrors erros;
    textfile::AmountTotal total; // the import sums what it does not import
    for (textfile::Line l; r.next(l);) {
        const auto valor = textfile::centsAmount(l.field(60, 11));
        if (!valor) {
            erros.add(l.number, QStringLiteral("o valor (posições 60 a 70) não é um número"));
            continue;
        }
        if (!total.add(l.number, *valor, erros))
            continue;
        linhas.push_back({l.number, l.field(8, 40), l.field(49, 11), *valor});
    }
    if (erros.isEmpty())
        return {};
    linhas.clear();
    return erros.text().split(u'\r');
}

} // namespace

QStringList lerPrevDent(const QString& caminho, std::vector<LinhaPrevDent>& linhas)
{
    return sys::refusingOnOutOfMemory(
        caminho,
        [&] {
            textfile::Reader r(caminho, kMaxBytesPrevDent);
            return lerLinhasPrevDent(r, linhas);
        },
        [&](const QString& m) -> QStringList {
            linhas.clear();
            linhas.shrink_to_fit();
            throw textfile::Error(m);
        });
}

QStringList lerPrevDent(const QByteArray& bytes, std::vector<LinhaPrevDent>& linhas)
{
    textfile::Reader r = textfile::Reader::fromBytes(bytes);
    return lerLinhasPrevDent(r, linhas);
}

} // namespace integration
