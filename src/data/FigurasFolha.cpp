// The scope every stage reads through (its group columns checked, the joined tables,
// each statement run with the scope's values bound) and the groups the stages fill in
// and the reports read back. The stages follow in pipeline order, from the selection's
// condition (FigurasFolha1Selecao.cpp) to the closing lines (FigurasFolha7Fechamento.cpp).

#include "data/FigurasFolha.h"

#include <QRegularExpression>

#include <stdexcept>

namespace data {

QString textoChave(const QStringList& chave) { return chave.join(QChar(0x1f)); }

FigurasFolha::FigurasFolha(db::Transaction& tx, EscopoFiguras escopo, int* comandos)
    : m_tx(tx), m_escopo(std::move(escopo)), m_comandos(comandos)
{
    static const QRegularExpression coluna(QStringLiteral("^F\\.[A-Z_0-9]+$"));
    for (const QString& c : m_escopo.grupo)
        if (!coluna.match(c).hasMatch())
            throw std::invalid_argument("coluna de grupo inválida");
}

QString FigurasFolha::tabelas() const
{
    // The keys of the joined tables are written as expressions (no index serves
    // them), so the database hashes those tables once instead of looking each row's
    // event, bond, posting and bond type up in their indexes: the same rows, a
    // fraction of the page fetches over a whole competence. The database may then
    // buffer the pay rows' side of the join, memory that grows with the competence;
    // asked, the rows are joined through the indexes and nothing of them is held.
    if (m_escopo.juntarPorIndice)
        return QStringLiteral(" FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO"
                              " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA")
               + (m_escopo.semLotacao ? QString() : QStringLiteral(" JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO"))
               + QStringLiteral(" JOIN VINCULOS V ON V.CODIGO = F.VINCULO");
    return QStringLiteral(" FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO + 0 = F.CD_PROVENTO"
                          " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA || '' = F.MATRICULA")
           + (m_escopo.semLotacao ? QString() : QStringLiteral(" JOIN LOTACAO L ON L.CODIGO + 0 = VF.LOTACAO"))
           + QStringLiteral(" JOIN VINCULOS V ON V.CODIGO + 0 = F.VINCULO");
}

QString FigurasFolha::colunasGrupo(const QString& alias) const
{
    QStringList l;
    for (int i = 0; i < m_escopo.grupo.size(); ++i)
        l << QString(m_escopo.grupo[i]).replace(0, 1, alias) + QStringLiteral(" AS G%1").arg(i);
    return l.join(QStringLiteral(", "));
}

QString FigurasFolha::apelidosGrupo() const
{
    QStringList l;
    for (int i = 0; i < m_escopo.grupo.size(); ++i)
        l << QStringLiteral("G%1").arg(i);
    return l.join(QStringLiteral(", "));
}

db::Query FigurasFolha::executar(const QString& sql)
{
    db::Query q(m_tx, sql);
    for (const auto& [nome, valor] : m_escopo.filtro.params)
        q.bind(nome, valor);
    q.execute();
    if (m_comandos)
        ++*m_comandos;
    return q;
}

QStringList FigurasFolha::chaveLinha(db::Query& q) const
{
    QStringList k;
    for (int i = 0; i < m_escopo.grupo.size(); ++i)
        k << q.value(i).toString();
    return k;
}

ValoresGrupo& FigurasFolha::valores(const QStringList& chave) { return m_grupos[chave]; }

void FigurasFolha::completar(const std::function<void(const QStringList&, ValoresGrupo&)>& f)
{
    for (auto it = m_grupos.begin(); it != m_grupos.end(); ++it)
        f(it.key(), it.value());
}

const ValoresGrupo& FigurasFolha::grupo(const QStringList& chave) const
{
    static const ValoresGrupo vazio;
    const auto it = m_grupos.constFind(chave);
    return it == m_grupos.cend() ? vazio : *it;
}

sys::Currency FigurasFolha::somaPrefixo(const QString& nome, const QStringList& prefixo) const
{
    sys::Currency s;
    for (auto it = m_grupos.cbegin(); it != m_grupos.cend(); ++it)
        if (it.key().mid(0, prefixo.size()) == prefixo)
            s += it.value().valor(nome);
    return s;
}

} // namespace data
