#include "employees/RecadastramentoSF.h"

namespace employees {

namespace {

const char* const kMeses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                              "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

int ano(const QString& competencia)
{
    return competencia.left(4).toInt();
}

int mes(const QString& m)
{
    return m.trimmed().toInt();
}

// YYYYMM of `meses` months before month `m` of year `y`.
QString antes(int y, int m, int meses)
{
    int total = y * 12 + (m - 1) - meses;
    return QStringLiteral("%1%2").arg(total / 12, 4, 10, QLatin1Char('0')).arg(total % 12 + 1, 2, 10, QLatin1Char('0'));
}

} // namespace

QString ItemMes(const QString& m)
{
    const int n = mes(m);
    if (n < 1 || n > 12)
        return m.trimmed();
    return m.trimmed() + QLatin1Char('-') + QString::fromUtf8(kMeses[n - 1]);
}

bool PrimeiroMesEscolhido(const MesesRecadastramento& meses, const QString& competencia)
{
    const int y = ano(competencia);
    const QString p = antes(y, mes(meses.mes1), 1);
    const QString q = antes(y, mes(meses.mes2), 2);
    const QString c = competencia.left(6);
    return c >= p && c <= q;
}

QDate UltimoDiaMesEscolhido(const MesesRecadastramento& meses, const QString& competencia)
{
    const int m = mes(PrimeiroMesEscolhido(meses, competencia) ? meses.mes1 : meses.mes2);
    const QDate d(ano(competencia), m, 1);
    return d.addMonths(1).addDays(-1);
}

QDate ProximoVencimento(const MesesRecadastramento& meses, const QString& competencia)
{
    const int y = ano(competencia);
    if (PrimeiroMesEscolhido(meses, competencia))
        return QDate(y, mes(meses.mes2), 1);
    return QDate(y + 1, mes(meses.mes1), 1);
}

std::vector<CandidatoSF> CandidatosRecadastramento(db::Transaction& tx, const QDate& ultimoDia)
{
    std::vector<CandidatoSF> r;
    db::Query q(tx, QStringLiteral(
        "SELECT F.CPF, F.NOME, D.NOME AS NOME_DEP, D.CODIGO AS COD_DEP, D.DTA_VENC_SF "
        "FROM DEPENDENTES D JOIN FUNCIONARIO F ON F.MATRICULA = D.COD_FUNCIO "
        "WHERE D.DEP_SF = 'S' AND DATEDIFF(YEAR, D.DAT_NASC, CAST(:ULTIMO AS DATE)) <= 14 "
        "AND EXISTS (SELECT 1 FROM VINCULOS_FUNCIONARIO V WHERE V.CD_FUNCIONA = F.MATRICULA AND V.ATIVO = 'S') "
        "AND (D.DTA_VENC_SF IS NULL OR D.DTA_VENC_SF < CAST(:ULTIMO AS DATE)) "
        "GROUP BY F.CPF, F.NOME, D.NOME, D.CODIGO, D.DTA_VENC_SF "
        "ORDER BY F.NOME, D.NOME"));
    q.bind(QStringLiteral("ULTIMO"), db::Value(ultimoDia));
    q.execute();
    while (q.next())
        r.push_back({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                     q.value(3).toInt()});
    return r;
}

bool CandidatoConfere(const CandidatoSF& c, const QString& texto)
{
    const QString t = texto.toUpper();
    if (t.isEmpty())
        return true;
    return c.cpf.toUpper().contains(t) || c.nome.toUpper().contains(t) || c.nomeDep.toUpper().contains(t);
}

void ExecutarRecadastramento(db::Transaction& tx, const MesesRecadastramento& meses, const QString& competencia,
                             const std::vector<std::int64_t>& esquerda, const std::vector<std::int64_t>& direita)
{
    const QDate inicioAno(ano(competencia), 1, 1);
    const QDate proximo = ProximoVencimento(meses, competencia);
    try {
        db::Query semData(tx, QStringLiteral(
            "UPDATE DEPENDENTES SET DTA_VENC_SF = :DATA WHERE CODIGO = :CODIGO AND DTA_VENC_SF IS NULL"));
        semData.bind(QStringLiteral("DATA"), db::Value(inicioAno));
        for (std::int64_t c : esquerda) {
            semData.bind(QStringLiteral("CODIGO"), db::Value(c));
            semData.executeUpdate();
        }
        db::Query renovar(tx, QStringLiteral("UPDATE DEPENDENTES SET DTA_VENC_SF = :DATA WHERE CODIGO = :CODIGO"));
        renovar.bind(QStringLiteral("DATA"), db::Value(proximo));
        for (std::int64_t c : direita) {
            renovar.bind(QStringLiteral("CODIGO"), db::Value(c));
            renovar.executeUpdate();
        }
    } catch (...) {
        tx.rollbackRetaining();
        throw;
    }
    tx.commitRetaining();
}

} // namespace employees
