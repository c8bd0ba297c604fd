#include "leave/FeriasColetivas.h"

#include <QHash>

#include <algorithm>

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

int gravarFeriasColetivas(db::Transaction& tx, const QString& ano, const QString& mes,
                          const std::vector<CandidatoColetivo>& escolhidos, const PeriodosFerias& p)
{
    // Prepared once each; the statement cache hands the same ones back per bond.
    // The update goes by the bond's index only: with the competence index too,
    // each update would walk every record the run has already written.
    const QString atualiza = QStringLiteral(
        "UPDATE FERIAS SET CD_FUNCIONA = :CD_FUNCIONA, GOZOINI = :GOZOINI, GOZOFIM = :GOZOFIM, "
        "INIAQUIS = :INIAQUIS, FIMAQUISI = :FIMAQUISI, TIPOFOLHA = 'F' "
        "WHERE MATRICULA = :MATRICULA AND ANO_REF || '' = :ANO_REF AND MES_REF || '' = :MES_REF");
    const QString insere = QStringLiteral(
        "INSERT INTO FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM, ANO_REF, "
        "MES_REF, TIPOFOLHA) VALUES (GEN_ID(GEN_FERIAS_ID, 1), :CD_FUNCIONA, :MATRICULA, :INIAQUIS, :FIMAQUISI, "
        ":GOZOINI, :GOZOFIM, :ANO_REF, :MES_REF, 'F')");
    db::Query up(tx, atualiza);
    db::Query ins(tx, insere);
    int n = 0;
    for (const CandidatoColetivo& c : escolhidos) {
        if (c.fe.trimmed() != QLatin1String("0"))
            continue;
        for (db::Query* q : {&up, &ins})
            q->bind("CD_FUNCIONA", c.cdFunciona)
                .bind("MATRICULA", c.matricula)
                .bind("GOZOINI", p.gozoInicio)
                .bind("GOZOFIM", p.gozoFim)
                .bind("INIAQUIS", p.aquisicaoInicio)
                .bind("FIMAQUISI", p.aquisicaoFim)
                .bind("ANO_REF", ano)
                .bind("MES_REF", mes);
        if (up.executeUpdate() == 0)
            ins.executeUpdate();
        ++n;
    }
    return n;
}

std::vector<VinculoEscolhido> lerVinculosEscolhidos(db::Transaction& tx, const QStringList& matriculas, int porComando)
{
    porComando = std::max(1, porComando);
    QHash<QString, VinculoEscolhido> lidos;
    for (qsizetype inicio = 0; inicio < matriculas.size(); inicio += porComando) {
        const qsizetype n = std::min<qsizetype>(porComando, matriculas.size() - inicio);
        QStringList marcas;
        for (qsizetype i = 0; i < n; ++i)
            marcas << QStringLiteral(":M%1").arg(i);
        db::Query q(tx, QStringLiteral("SELECT VF.MATRICULA, VF.CARGO, VF.CD_FUNCIONA FROM VINCULOS_FUNCIONARIO VF "
                                       "WHERE VF.MATRICULA IN (%1)")
                            .arg(marcas.join(QLatin1Char(','))));
        for (qsizetype i = 0; i < n; ++i)
            q.bind(QStringLiteral("M%1").arg(i), matriculas[inicio + i]);
        q.execute();
        while (q.next()) {
            VinculoEscolhido v;
            v.matricula = q.value(0).toString();
            v.cargo = q.value(1).toInt();
            v.cdFunciona = q.value(2).toInt();
            lidos.insert(v.matricula, v);
        }
    }
    std::vector<VinculoEscolhido> saida;
    saida.reserve(std::size_t(lidos.size()));
    for (const QString& m : matriculas) {
        auto it = lidos.find(m);
        if (it != lidos.end()) {
            saida.push_back(*it);
            lidos.erase(it);
        }
    }
    return saida;
}

} // namespace leave
