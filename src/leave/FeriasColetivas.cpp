#include "leave/FeriasColetivas.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>

namespace leave {

ListasFeriasColetivas::ListasFeriasColetivas(std::vector<CandidatoColetivo> candidatos) : m_origem(std::move(candidatos))
{
    int n = 0;
    for (CandidatoColetivo& c : m_origem)
        c.index = ++n;
}

bool ListasFeriasColetivas::passa(const CandidatoColetivo& c, const QString& texto, bool somentePeriodo)
{
    if (somentePeriodo && c.fe.trimmed() != QLatin1String("1"))
        return false;
    if (texto.isEmpty())
        return true;
    return c.matricula.contains(texto, Qt::CaseInsensitive) || c.nome.contains(texto, Qt::CaseInsensitive);
}

void ListasFeriasColetivas::setBuscaOrigem(const QString& texto, bool somentePeriodo)
{
    m_buscaOrigem = texto;
    m_somentePeriodo = somentePeriodo;
}

void ListasFeriasColetivas::setBuscaDestino(const QString& texto)
{
    m_buscaDestino = texto;
}

std::vector<int> ListasFeriasColetivas::visiveisOrigem() const
{
    std::vector<int> v;
    for (int i = 0; i < int(m_origem.size()); ++i)
        if (passa(m_origem[std::size_t(i)], m_buscaOrigem, m_somentePeriodo))
            v.push_back(i);
    return v;
}

std::vector<int> ListasFeriasColetivas::visiveisDestino() const
{
    std::vector<int> v;
    for (int i = 0; i < int(m_destino.size()); ++i)
        if (passa(m_destino[std::size_t(i)], m_buscaDestino, false))
            v.push_back(i);
    return v;
}

void ListasFeriasColetivas::mover(std::vector<CandidatoColetivo>& de, std::vector<CandidatoColetivo>& para,
                                  std::vector<int> posicoes)
{
    std::sort(posicoes.begin(), posicoes.end());
    posicoes.erase(std::unique(posicoes.begin(), posicoes.end()), posicoes.end());
    std::vector<bool> sai(de.size(), false);
    for (int p : posicoes)
        if (p >= 0 && p < int(de.size()))
            sai[std::size_t(p)] = true;
    std::vector<CandidatoColetivo> fica;
    fica.reserve(de.size());
    for (std::size_t i = 0; i < de.size(); ++i)
        (sai[i] ? para : fica).push_back(std::move(de[i]));
    de = std::move(fica);
    // Both lists show their rows in the candidates' order.
    std::stable_sort(para.begin(), para.end(),
                     [](const CandidatoColetivo& a, const CandidatoColetivo& b) { return a.index < b.index; });
}

void ListasFeriasColetivas::moverParaDestino(std::vector<int> posicoes)
{
    mover(m_origem, m_destino, std::move(posicoes));
}

void ListasFeriasColetivas::moverParaOrigem(std::vector<int> posicoes)
{
    mover(m_destino, m_origem, std::move(posicoes));
}

namespace {

// A registration as the database compares it: trailing blanks do not count.
QString chaveMatricula(const QString& m)
{
    qsizetype n = m.size();
    while (n > 0 && m.at(n - 1) == QLatin1Char(' '))
        --n;
    return m.left(n);
}

} // namespace

int gravarFeriasColetivas(db::Transaction& tx, const QString& ano, const QString& mes,
                          const std::vector<CandidatoColetivo>& escolhidos, const PeriodosFerias& p)
{
    // The competence's records are read once (usually none, or those of an
    // earlier run): a chosen bond with one has it updated, the others get a
    // new one; each statement is prepared once.
    QHash<QString, std::vector<std::int64_t>> existentes;
    {
        db::Query q(tx, QStringLiteral("SELECT CODIGO, MATRICULA FROM FERIAS WHERE ANO_REF = :ANO AND MES_REF = :MES"));
        q.bind("ANO", ano).bind("MES", mes).execute();
        while (q.next())
            existentes[chaveMatricula(q.value(1).toString())].push_back(q.value(0).toInt());
    }
    const QString campos = QStringLiteral("CD_FUNCIONA = :CD_FUNCIONA, GOZOINI = :GOZOINI, GOZOFIM = :GOZOFIM, "
                                          "INIAQUIS = :INIAQUIS, FIMAQUISI = :FIMAQUISI, TIPOFOLHA = 'F'");
    db::Query up(tx, QStringLiteral("UPDATE FERIAS SET ") + campos + QStringLiteral(" WHERE CODIGO = :CODIGO"));
    db::Query ins(tx, QStringLiteral(
        "INSERT INTO FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM, ANO_REF, "
        "MES_REF, TIPOFOLHA) VALUES (GEN_ID(GEN_FERIAS_ID, 1), :CD_FUNCIONA, :MATRICULA, :INIAQUIS, :FIMAQUISI, "
        ":GOZOINI, :GOZOFIM, :ANO_REF, :MES_REF, 'F')"));
    // A bond chosen twice updates the record its first time added.
    std::unique_ptr<db::Query> deNovo;
    QSet<QString> inseridas;
    const auto periodos = [&p](db::Query& q, const CandidatoColetivo& c) -> db::Query& {
        return q.bind("CD_FUNCIONA", c.cdFunciona)
            .bind("GOZOINI", p.gozoInicio)
            .bind("GOZOFIM", p.gozoFim)
            .bind("INIAQUIS", p.aquisicaoInicio)
            .bind("FIMAQUISI", p.aquisicaoFim);
    };
    int n = 0;
    for (const CandidatoColetivo& c : escolhidos) {
        if (c.fe.trimmed() != QLatin1String("0"))
            continue;
        ++n;
        const QString chave = chaveMatricula(c.matricula);
        if (const auto it = existentes.constFind(chave); it != existentes.constEnd()) {
            for (const std::int64_t codigo : *it)
                periodos(up, c).bind("CODIGO", codigo).executeUpdate();
        } else if (inseridas.contains(chave)) {
            if (!deNovo)
                deNovo = std::make_unique<db::Query>(
                    tx, QStringLiteral("UPDATE FERIAS SET ") + campos
                            + QStringLiteral(" WHERE MATRICULA = :MATRICULA AND ANO_REF = :ANO_REF AND MES_REF = :MES_REF"));
            periodos(*deNovo, c).bind("MATRICULA", c.matricula).bind("ANO_REF", ano).bind("MES_REF", mes).executeUpdate();
        } else {
            periodos(ins, c).bind("MATRICULA", c.matricula).bind("ANO_REF", ano).bind("MES_REF", mes).executeUpdate();
            inseridas.insert(chave);
        }
    }
    return n;
}

std::vector<VinculoEscolhido> lerVinculosEscolhidos(db::Transaction& tx, const QStringList& matriculas)
{
    // Every bond read once, the chosen ones kept: one statement whatever the
    // number chosen.
    QHash<QString, qsizetype> pedidas;
    pedidas.reserve(matriculas.size());
    for (qsizetype i = 0; i < matriculas.size(); ++i)
        pedidas.insert(chaveMatricula(matriculas[i]), -1);
    std::vector<VinculoEscolhido> lidos;
    lidos.reserve(std::size_t(pedidas.size()));
    db::Query q(tx, QStringLiteral("SELECT VF.MATRICULA, VF.CARGO, VF.CD_FUNCIONA FROM VINCULOS_FUNCIONARIO VF"));
    q.execute();
    while (q.next()) {
        const auto it = pedidas.find(chaveMatricula(q.value(0).toString()));
        if (it == pedidas.end() || *it >= 0)
            continue;
        *it = qsizetype(lidos.size());
        VinculoEscolhido v;
        v.matricula = q.value(0).toString();
        v.cargo = q.value(1).toInt();
        v.cdFunciona = q.value(2).toInt();
        lidos.push_back(std::move(v));
    }
    // In the order asked, each bond once.
    std::vector<VinculoEscolhido> saida;
    saida.reserve(lidos.size());
    for (const QString& m : matriculas) {
        const auto it = pedidas.find(chaveMatricula(m));
        if (it != pedidas.end() && *it >= 0) {
            saida.push_back(std::move(lidos[std::size_t(*it)]));
            *it = -2;
        }
    }
    return saida;
}

} // namespace leave
