#include "reports/summaries/LiquidoNegativo.h"

#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralSql.h"

namespace summaries {

namespace {
namespace negativos_impl {

void cabecalho(textprint::TextDocument& d, const QString& razaoSocial)
{
    d.print(0, QStringLiteral("SISTEMA    : Folha de Pagamento"));
    d.print(0, QStringLiteral("CLIENTE    : ") + razaoSocial);
    d.print(0, QStringLiteral("RELATÓRIO DE INCONSISTÊNCIAS DA FOLHA"));
    d.print(0, QStringLiteral("DESCRICAO :FUNCIONARIOS COM VALORES LIQUIDOS NEGATIVOS"));
    d.print(0, FuncaoGeral::PadRightChar(QStringLiteral("Matrícula"), u' ', 9)
                   + FuncaoGeral::PadRightChar(QStringLiteral("Nome"), u' ', 31)
                   + FuncaoGeral::PadRightChar(QStringLiteral("Líquido"), u' ', 12));
    d.print(0, QString(7, u'-') + u' ' + QString(30, u'-') + u' ' + QString(11, u'-') + u' ');
}

void rodape(textprint::TextDocument& d, int pagina)
{
    d.print(0, FuncaoGeral::PadRightChar(QStringLiteral("Pag. ") + FuncaoGeral::PadleftChar(QString::number(pagina), u' ', 4),
                                         u' ', 90));
}

} // namespace negativos_impl
} // namespace

std::vector<LiquidoNegativo> liquidosNegativos(const FuncaoGeral::DbCtx& c, const ParametrosNegativos& p, int* comandos)
{
    // The pay rows' conditions apply inside, the bond's outside.
    data::CondicaoFiltro cond = data::filtroBase(p.escolhas, data::FiltroSobre::Folha, true);
    data::CondicaoFiltro vinculo;
    if (p.nivel == u"N" || p.nivel == u"S") {
        vinculo.sql += QStringLiteral(" AND VF.NIVEL = :NEG_NIVEL");
        vinculo.params.push_back({QStringLiteral("NEG_NIVEL"), db::Value(p.nivel)});
    }
    if (p.conta == u"N" || p.conta == u"S") {
        vinculo.sql += QStringLiteral(" AND VF.CONTRA_CHEQUE = :NEG_CONTA");
        vinculo.params.push_back({QStringLiteral("NEG_CONTA"), db::Value(p.conta)});
    }
    if (p.escolhas.avancado)
        vinculo.append(data::filtroBanco(p.escolhas));
    else if (!p.banco.trimmed().isEmpty()) {
        vinculo.sql += QStringLiteral(" AND VF.BANCO = :NEG_BANCO");
        vinculo.params.push_back({QStringLiteral("NEG_BANCO"), FuncaoGeral::ParamTexto(p.banco.trimmed(), 3)});
    }
    // Each bond's net pay is worked out on its own, through the registration's index (the
    // engine sorts one bond's rows at a time, never the competence's): its rows that count
    // added up per person and set of structure codes, each set checked against the
    // registers (a row whose code has no register row counts in nothing), then per name.
    // Only the bonds below zero are sorted.
    const QString sql =
        QStringLiteral("SELECT VF.MATRICULA, N.NOME, N.LIQ FROM VINCULOS_FUNCIONARIO VF LEFT JOIN ("
                       "SELECT G.MATRICULA, FUNC.NOME, COALESCE(SUM(G.PRO), 0) - COALESCE(SUM(G.DSP), 0) LIQ FROM ("
                       "SELECT F.MATRICULA, F.CD_FUNCIONA, F.CD_LOTA, F.CD_SETOR, F.CD_DEPTO, F.CD_FONTE, F.CD_CARGO, "
                       "F.CD_ORGAO, F.VINCULO, SUM(F.VL_TOTAL_PRO) PRO, SUM(F.VL_TOTAL_DSP) DSP "
                       "FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
                       "WHERE P.ACUM_LIQUIDO = 'S' AND (F.VL_TOTAL_PRO <> 0 OR F.VL_TOTAL_DSP <> 0)")
        + cond.sql
        + QStringLiteral(" GROUP BY F.MATRICULA, F.CD_FUNCIONA, F.CD_LOTA, F.CD_SETOR, F.CD_DEPTO, F.CD_FONTE, F.CD_CARGO, "
                         "F.CD_ORGAO, F.VINCULO) G "
                         "JOIN LOTACAO L ON L.CODIGO = G.CD_LOTA JOIN SETOR S ON S.CODIGO = G.CD_SETOR "
                         "JOIN DEPARTAMENTO D ON D.CODIGO = G.CD_DEPTO JOIN FONTE FO ON FO.CODIGO = G.CD_FONTE "
                         "JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = G.CD_FUNCIONA JOIN CARGOS C ON C.CODIGO = G.CD_CARGO "
                         "JOIN ORGAO O ON O.CODIGO = G.CD_ORGAO JOIN VINCULOS V ON V.CODIGO = G.VINCULO "
                         "GROUP BY G.MATRICULA, FUNC.NOME) N ON N.MATRICULA = VF.MATRICULA WHERE N.LIQ < 0")
        + vinculo.sql + QStringLiteral(" ORDER BY N.NOME, VF.MATRICULA");
    cond.append(vinculo);
    auto q = FuncaoGeral::CriaQryTemp(c.tx);
    FuncaoGeral::SelectSQL(*q, sql, cond.params, false, c.env);
    if (comandos)
        ++*comandos;
    std::vector<LiquidoNegativo> r;
    while (q->next())
        r.push_back({q->value(0).toString(), q->value(1).toString(), q->value(2).toCurrency()});
    return r;
}

QString liquidoCurto(sys::Currency v)
{
    QString t = v.toString(4);
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t.replace(u'.', u',');
}

textprint::TextDocument listagemNegativos(const QString& razaoSocial, const std::vector<LiquidoNegativo>& linhas)
{
    using namespace negativos_impl;
    textprint::TextDocument d;
    d.title = QStringLiteral("Funcionários com salário líquido negativo");
    d.formLength = 72;
    int pagina = 1;
    int naPagina = 0;
    cabecalho(d, razaoSocial);
    for (const LiquidoNegativo& l : linhas) {
        if (naPagina == (pagina == 1 ? 61 : 60)) {
            rodape(d, pagina);
            d.newPage();
            ++pagina;
            naPagina = 0;
            cabecalho(d, razaoSocial);
        }
        d.print(0, FuncaoGeral::PadRightChar(l.matricula, u' ', 9) + FuncaoGeral::PadRightChar(l.nome, u' ', 31)
                       + FuncaoGeral::PadRightChar(liquidoCurto(l.liquido), u' ', 12));
        ++naPagina;
    }
    rodape(d, pagina);
    return d;
}

} // namespace summaries
