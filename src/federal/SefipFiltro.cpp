/*
 * Turns the choices of the SEFIP form into a chain of SQL conditions with bound values, either
 * over the pay rows or over the bonds. Competence, bond types and entity come first and hold for
 * both pages of the form. After them either the advanced lists or the basic codes are added, so
 * the page not in use has no effect. Text and parameters grow together in one result, which the
 * caller appends to its own statement.
 */
#include "federal/SefipFiltro.h"

namespace federal {

namespace {

// Surrounding blanks are accepted, so " 12 " gives 12. Empty text, "12a" or a number beyond 64
// bits raises the error, so callers test for blank fields first.
std::int64_t numero(const QString& coluna, const QString& texto)
{
    bool ok = false;
    const std::int64_t v = texto.trimmed().toLongLong(&ok);
    if (!ok)
        throw data::FiltroBaseErro(data::mensagemCodigoInvalido(coluna, texto));
    return v;
}

} // namespace

data::CondicaoFiltro filtroSefip(const FiltroSefip& f, SefipSobre sobre, bool exclusivo)
{
    const bool folha = sobre == SefipSobre::Folha;
    // Each target has its own prefix, so both fragments can stand in one statement, beside a
    // caller's own :MES and :ANO, without their parameters clashing.
    const QString p = folha ? QStringLiteral("SF1_") : QStringLiteral("SF2_");
    data::CondicaoFiltro c;
    // The text and its parameter are added together: month "03" over the pay rows gives " AND
    // F.MES_REF = :SF1_MES", with SF1_MES bound to "03".
    auto add = [&](const QString& sql, const QString& nome, const db::Value& v) {
        c.sql += sql + QLatin1Char(':') + p + nome;
        c.params.emplace_back(p + nome, v);
    };

    if (folha) {
        add(QStringLiteral(" AND F.MES_REF = "), QStringLiteral("MES"), f.mes);
        add(QStringLiteral(" AND F.ANO_REF = "), QStringLiteral("ANO"), f.ano);
    }

    data::FiltroLista tipos;
    tipos.excluir = false;
    for (std::int64_t v : f.vinculos)
        tipos.codigos << QString::number(v);
    c.append(data::condicaoLista(folha ? QStringLiteral("F.VINCULO") : QStringLiteral("VF.VINCULO"), tipos,
                                 p + QStringLiteral("VINC"), false));

    const QString orgao = folha ? QStringLiteral("F.CD_ORGAO") : QStringLiteral("VF.ORGAO");
    if (f.entidade) {
        add(QStringLiteral(" AND ") + orgao + QStringLiteral(" IN (SELECT CODIGO FROM ORGAO WHERE CD_SUBENT = "),
            QStringLiteral("ENT"), *f.entidade);
        // Closes the subquery, which had to stay open until the parameter's name was written.
        c.sql += QLatin1Char(')');
    } else {
        c.sql += QStringLiteral(" AND ") + orgao
                 + QStringLiteral(" IN (SELECT CODIGO FROM ORGAO WHERE CD_SUBENT IS NULL OR CD_SUBENT IN "
                                  "(SELECT CODIGO FROM ENTIDADE WHERE ENT_PADRAO = 'S'))");
    }

    // The pointers refer to fields of `f`, so the table must not outlive this call. The list's
    // address also tells which row is the registration.
    struct Coluna { const QString* codigo; const data::FiltroLista* lista; const char* folha; const char* vinculo; const char* nome; };
    const Coluna colunas[] = {
        {&f.matricula, &f.listaFunc, "F.MATRICULA", "VF.MATRICULA", "MAT"},
        {&f.orgao, &f.listaOrgao, "F.CD_ORGAO", "VF.ORGAO", "ORG"},
        {&f.lotacao, &f.listaLota, "F.CD_LOTA", "VF.LOTACAO", "LOT"},
        {&f.cargo, &f.listaCargo, "F.CD_CARGO", "VF.CARGO", "CAR"},
        {&f.depto, &f.listaDepto, "F.CD_DEPTO", "VF.DEPARTAMENTO", "DEP"},
        {&f.setor, &f.listaSetor, "F.CD_SETOR", "VF.SETOR", "SET"},
        {&f.fonte, &f.listaFonte, "F.CD_FONTE", "VF.FONTE", "FON"},
    };
    const QString op = exclusivo ? QStringLiteral(" <> ") : QStringLiteral(" = ");
    if (f.avancado) {
        for (const Coluna& col : colunas)
            c.append(data::condicaoLista(QString::fromLatin1(folha ? col.folha : col.vinculo), *col.lista,
                                         p + QStringLiteral("L") + QString::fromLatin1(col.nome),
                                         col.lista == &f.listaFunc));
        c.append(data::condicaoLista(folha ? QStringLiteral("F.CD_UNID_ORC") : QStringLiteral("VF.CD_UNID_ORC"),
                                     f.listaUO, p + QStringLiteral("LUO"), false));
        return c;
    }
    if (folha && !f.funcionario.trimmed().isEmpty())
        add(QStringLiteral(" AND F.CD_FUNCIONA") + op, QStringLiteral("FUNC"),
            numero(QStringLiteral("F.CD_FUNCIONA"), f.funcionario));
    for (const Coluna& col : colunas) {
        const QString coluna = QString::fromLatin1(folha ? col.folha : col.vinculo);
        if (col.codigo->trimmed().isEmpty())
            continue;
        // The registration as typed (text); the structure codes as numbers.
        const db::Value v = col.lista == &f.listaFunc ? db::Value(*col.codigo) : db::Value(numero(coluna, *col.codigo));
        add(QStringLiteral(" AND ") + coluna + op, QString::fromLatin1(col.nome), v);
    }
    return c;
}

} // namespace federal
