#include "reports/listings/EventoPersonalizado.h"

#include <QRegularExpression>
#include <QSet>

namespace listings {

namespace {
namespace evento_per_impl {

// The ordering's fields, each "alias.campo" of a catalogue field line, optionally
// followed by ASC or DESC; anything else refused.
QString ordenacao(const std::vector<data::DefinicaoCampo>& catalogo, const QString& texto)
{
    const QString t = texto.simplified();
    if (t.isEmpty())
        return QStringLiteral(" ORDER BY P.TIPO, P.ORDEM");
    static const QRegularExpression inicio(QStringLiteral("^ORDER\\s+BY\\s+"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = inicio.match(t);
    const QString recusa = QStringLiteral("A ordenação só pode usar campos do catálogo: \"%1\".").arg(t);
    if (!m.hasMatch())
        throw EventoPersonalizadoErro(recusa);
    QSet<QString> nomes;
    for (const data::DefinicaoCampo& d : catalogo)
        if (d.ehCampo())
            nomes.insert((d.alias().trimmed() + u'.' + d.campo().trimmed()).toUpper());
    QStringList itens;
    for (const QString& parte : t.mid(m.capturedLength()).split(u',')) {
        QStringList p = parte.trimmed().split(u' ', Qt::SkipEmptyParts);
        if (p.isEmpty() || p.size() > 2 || !nomes.contains(p[0].toUpper()))
            throw EventoPersonalizadoErro(recusa);
        if (p.size() == 2 && p[1].toUpper() != u"ASC" && p[1].toUpper() != u"DESC")
            throw EventoPersonalizadoErro(recusa);
        itens << p.join(u' ');
    }
    return QStringLiteral(" ORDER BY ") + itens.join(QStringLiteral(", "));
}

} // namespace evento_per_impl
} // namespace

ConsultaEvePer consultaEvePer(const std::vector<data::DefinicaoCampo>& catalogo, const EscolhasEvePer& e)
{
    using namespace evento_per_impl;
    if (e.campos.isEmpty())
        throw EventoPersonalizadoErro(QStringLiteral("Selecione pelo menos um campo."));
    ConsultaEvePer c;

    QStringList expressoes;
    QStringList tabelas; // whole alias names, each once
    for (const QString& id : e.campos)
        for (const data::DefinicaoCampo& d : catalogo)
            if (d.ehCampo() && d.identificador() == id.trimmed()) {
                expressoes << d.expressao();
                const QString t = d.alias().trimmed();
                if (!tabelas.contains(t, Qt::CaseInsensitive))
                    tabelas << t;
            }
    if (expressoes.isEmpty())
        throw EventoPersonalizadoErro(QStringLiteral("Selecione pelo menos um campo."));

    QString from;
    for (const data::DefinicaoCampo& d : catalogo) {
        if (d.ehPrincipal())
            from = QStringLiteral(" FROM ") + d.clausula();
        else if (d.ehJuncao() && !from.isEmpty() && tabelas.contains(d.aliasJuncao().trimmed(), Qt::CaseInsensitive))
            from += u' ' + d.clausula();
    }
    if (from.isEmpty())
        throw EventoPersonalizadoErro(QStringLiteral("O catálogo de campos não tem a tabela principal (linha PAI)."));

    if (!e.ano.isEmpty() && !e.mes.isEmpty() && !e.tipoFolha.isEmpty()) {
        from += QStringLiteral(
            " INNER JOIN (SELECT CD_PROVENTO, ANO_REF, MES_REF, TIPOFOLHA FROM FOLHA WHERE ANO_REF = :EP_ANO"
            " AND MES_REF = :EP_MES AND TIPOFOLHA = :EP_TIPOFOLHA GROUP BY CD_PROVENTO, ANO_REF, MES_REF, TIPOFOLHA) F"
            " ON F.CD_PROVENTO = P.CODIGO");
        c.params = {{QStringLiteral("EP_ANO"), db::Value(e.ano)},
                    {QStringLiteral("EP_MES"), db::Value(e.mes)},
                    {QStringLiteral("EP_TIPOFOLHA"), db::Value(e.tipoFolha)}};
    } else if (!e.ano.isEmpty() && e.mes.isEmpty() && e.tipoFolha.isEmpty()) {
        from += QStringLiteral(" INNER JOIN (SELECT CD_PROVENTO, ANO_REF FROM FOLHA WHERE ANO_REF = :EP_ANO"
                               " GROUP BY CD_PROVENTO, ANO_REF) F ON F.CD_PROVENTO = P.CODIGO");
        c.params = {{QStringLiteral("EP_ANO"), db::Value(e.ano)}};
    }

    QString onde = QStringLiteral(" WHERE 1 = 1");
    for (const FuncaoGeral::ResultadoFiltro& r : e.condicoes) {
        onde += r.condicao;
        c.params.insert(c.params.end(), r.parametros.begin(), r.parametros.end());
    }
    c.sql = QStringLiteral("SELECT ") + expressoes.join(u',') + from + onde + ordenacao(catalogo, e.ordem);
    return c;
}

} // namespace listings
