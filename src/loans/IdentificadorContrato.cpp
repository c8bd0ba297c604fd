#include "loans/IdentificadorContrato.h"
#include "platform/system/InputFile.h"

namespace loans {

namespace {
constexpr int kTamanhoIdentificador = 20; // FOLHA.IDENTIFICADOR
} // namespace

LeituraIdentificadores lerIdentificadores(textfile::Reader& arquivo)
{
    LeituraIdentificadores r;
    for (textfile::Line l; arquivo.next(l);) {
        ++r.linhas;
        const QStringList c = textfile::splitDelimited(l.text);
        if (c.size() < 4) {
            r.erros.add(l.number, QStringLiteral("a linha deve ter identificador, matrícula, valor e evento "
                                                 "separados por \";\"."));
            continue;
        }
        LinhaIdentificador li;
        bool ok = true;
        li.identificador = c.at(0);
        if (li.identificador.size() > kTamanhoIdentificador) {
            r.erros.add(l.number, QStringLiteral("identificador \"%1\" com mais de %2 caracteres.")
                                      .arg(li.identificador)
                                      .arg(kTamanhoIdentificador));
            ok = false;
        }
        if (!textfile::wholeNumber(c.at(1)) || c.at(1).trimmed().size() > 7) {
            r.erros.add(l.number, QStringLiteral("matrícula inválida: \"%1\".").arg(c.at(1)));
            ok = false;
        } else {
            li.matricula = c.at(1).trimmed().rightJustified(7, u'0');
        }
        if (const std::optional<sys::Currency> valor = sys::Currency::parse(c.at(2).trimmed())) {
            li.valor = *valor;
        } else {
            r.erros.add(l.number, QStringLiteral("valor inválido: \"%1\".").arg(c.at(2)));
            ok = false;
        }
        if (const std::optional<qint64> evento = textfile::wholeNumber(c.at(3))) {
            li.evento = std::int64_t(*evento);
        } else {
            r.erros.add(l.number, QStringLiteral("evento inválido: \"%1\".").arg(c.at(3)));
            ok = false;
        }
        if (ok)
            r.lidas.push_back(std::move(li));
    }
    return r;
}

namespace {

ResultadoIdentificadores atualizarIdentificadoresDoArquivo(db::Transaction& tx, textfile::Reader& arquivo,
                                                  const QString& competencia)
{
    LeituraIdentificadores leitura = lerIdentificadores(arquivo);
    ResultadoIdentificadores r;
    r.linhas = leitura.linhas;
    r.erros = std::move(leitura.erros);
    const std::vector<LinhaIdentificador>& linhas = leitura.lidas;
    if (!r.erros.isEmpty() || linhas.empty())
        return r;

    try {
        // ("+ 0": sorting the few rows found, rather than walking the whole key index in order for each
        // line.)
        db::Query q(tx, QStringLiteral("UPDATE FOLHA SET IDENTIFICADOR = :I WHERE CODIGO = (SELECT FIRST 1 F.CODIGO "
                                       "FROM FOLHA F WHERE F.MATRICULA = :R AND F.ANO_REF = :A AND F.MES_REF = :M "
                                       "AND F.TIPOFOLHA = 'N' AND F.CD_PROVENTO = :E AND F.VL_TOTAL_DSP = :V "
                                       "ORDER BY F.CODIGO + 0)"));
        const QString ano = competencia.left(4), mes = competencia.mid(4, 2);
        for (const LinhaIdentificador& li : linhas) {
            q.bind(QStringLiteral("I"), li.identificador)
                .bind(QStringLiteral("R"), li.matricula)
                .bind(QStringLiteral("A"), ano)
                .bind(QStringLiteral("M"), mes)
                .bind(QStringLiteral("E"), li.evento)
                .bind(QStringLiteral("V"), li.valor);
            r.atualizadas += int(q.executeUpdate());
        }
        tx.commitRetaining();
    } catch (...) {
        tx.rollbackRetaining();
        throw;
    }
    return r;
}

} // namespace

ResultadoIdentificadores atualizarIdentificadores(db::Transaction& tx, textfile::Reader& arquivo,
                                                  const QString& competencia)
{
    // What was written is rolled back on the way out.
    return sys::refusingOnOutOfMemory(
        arquivo.path(), [&] { return atualizarIdentificadoresDoArquivo(tx, arquivo, competencia); },
        [](const QString& m) -> ResultadoIdentificadores { throw textfile::Error(m); });
}

} // namespace loans
