// libFuzzer entry for the SIM file integrity rules: the bytes read as the lines of a
// Windows-1252 file, each line checked against the five layouts, and the lines' value pieces
// read as the payroll summary reads them. Nothing may fail but the conversion the summary
// reports; every finding names a line of the input.
#include "platform/textfile/Reader.h"
#include "sim/IntegridadeSIM.h"
#include "sim/reports/TRptTesteSim.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    textfile::Reader r = textfile::Reader::fromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    sim::LinhasArquivo linhas;
    for (textfile::Line l; r.next(l);)
        linhas.append(l.text);
    db::Transaction semBanco;
    sim::TesteSIM t(semBanco, {});
    t.usarReferencias({QStringLiteral("411010")}, {QStringLiteral("10")});
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QString linha = linhas.at(i);
        t.verificarLinhaAP(linha, i + 1);
        t.verificarLinhaIR(linha, i + 1);
        t.verificarLinhaCR(linha, i + 1);
        t.verificarLinhaAF(linha, i + 1);
        t.verificarLinhaFP(linha, i + 1);
    }
    for (const auto& [tabela, codigo] : t.achados.pares()) {
        const QString l = t.achados.linhas(tabela, codigo);
        if (l.isEmpty() || l.size() > 20000 || !l.startsWith(u'/'))
            std::abort();
        for (const QString& n : l.split(u'/', Qt::SkipEmptyParts))
            if (n.toLongLong() < 1 || n.toLongLong() > linhas.size())
                if (l.size() < 20000)
                    std::abort();
    }
    try {
        const textprint::TextDocument doc = sim::reports::resumoFolhaSIM(QStringLiteral("X"), linhas);
        if (doc.pages().empty())
            std::abort();
    } catch (const sim::ErroConversaoSIM&) {
    }
    return 0;
}
