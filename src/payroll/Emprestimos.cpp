#include "payroll/Emprestimos.h"

#include "data/FiltroBase.h"
#include "data/FuncaoGeral.h"

namespace payroll {

CompetenciasEmprestimo propostaCompetencias(const QDate& data, int qtdePrest)
{
    CompetenciasEmprestimo c;
    c.anoIni = QStringLiteral("%1").arg(data.year(), 4, 10, QLatin1Char('0'));
    c.mesIni = QStringLiteral("%1").arg(data.month(), 2, 10, QLatin1Char('0'));
    const QString fim = FuncaoGeral::CompInc(c.anoIni + c.mesIni, qtdePrest);
    c.anoFim = fim.left(4);
    c.mesFim = fim.mid(4, 2);
    return c;
}

std::optional<VinculoEmprestimo> vinculoDaMatricula(db::Transaction& tx, const QString& digitada)
{
    const QString matricula = data::matriculaSete(digitada.trimmed());
    if (matricula.isEmpty() || matricula.size() > 8)
        return std::nullopt;
    db::Query q(tx, QStringLiteral("SELECT CD_FUNCIONA FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :MATRICULA"));
    q.bind(QStringLiteral("MATRICULA"), matricula);
    q.execute();
    if (!q.next())
        return std::nullopt;
    VinculoEmprestimo v{matricula, q.value(0).toInt()};
    q.close();
    return v;
}

bool eventoServeEmprestimo(db::Transaction& tx, std::int64_t codigo)
{
    db::Query q(tx, QStringLiteral("SELECT TIPO, OPERACAO, FIXO FROM PROVENTOS WHERE CODIGO = :CODIGO"));
    q.bind(QStringLiteral("CODIGO"), codigo);
    q.execute();
    if (!q.next())
        return true;
    const bool bad = q.value(0).toString().trimmed() == QLatin1String("+")
                     || q.value(1).toString().trimmed() == QLatin1String("P")
                     || q.value(2).toString().trimmed() == QLatin1String("S");
    q.close();
    return !bad;
}

sys::Currency saldoDevedor(sys::Currency valor, std::int64_t qtdePag, sys::Currency vlPrest)
{
    return valor - vlPrest * qtdePag;
}

} // namespace payroll
