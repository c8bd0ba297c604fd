#include "data/SomasSinalizadas.h"

#include <QStringList>

namespace data {

namespace {

// The categories of reduzRendimentoIrrf, for the statement below.
const char* const kReduzemRendimento[] = {"FA", "DA", "DF", "DT"};
// The thirteenth's categories taxed apart from the month's income when it is paid in another
// payroll (a rescission's): its credits and its own contributions and tax.
const char* const kDecimoEmSeparado[] = {"DP", "DI", "ID", "PS", "RD"};

// "F.CD_PROVENTO IN (1,2)": the codes are integers read from the database.
QString entre(const QStringList& codigos)
{
    return codigos.isEmpty() ? QStringLiteral("1 = 0")
                             : QStringLiteral("F.CD_PROVENTO IN (") + codigos.join(u',') + u')';
}

} // namespace

QString categoriasQueReduzemRendimentoIrrf()
{
    QStringList reduz;
    for (const char* c : kReduzemRendimento)
        reduz << QStringLiteral("'%1'").arg(QLatin1String(c));
    return reduz.join(u',');
}

bool reduzRendimentoIrrf(QStringView cprov)
{
    for (const char* c : kReduzemRendimento)
        if (cprov == QLatin1String(c))
            return true;
    return false;
}

void lerSomasSinalizadasFolha(db::Transaction& tx, const QString& ano, const QString& mes, const QString& tipoFolha,
                              std::optional<std::int64_t> pessoa, int* comandos,
                              const std::function<void(const QString&, const SomasSinalizadas&)>& soma,
                              const std::function<void(const QString&, sys::Currency)>& salario)
{
    auto contar = [&] {
        if (comandos)
            ++*comandos;
    };
    // The payroll's copy of the flags: one row per event (the copy with the least
    // key carrying the flag decides, so any copy carrying it does).
    QStringList inss, ir, pm;
    {
        db::Query q(tx, QStringLiteral("SELECT CD_PROVENTO, MAX(IIF(INSS = 'S', 1, 0)), MAX(IIF(IR = 'S', 1, 0)), "
                                       "MAX(IIF(AC_PMSS = 'S', 1, 0)) FROM PROVENTOS_HISTORICOS "
                                       "WHERE ANO_REF = :ANO AND MES_REF = :MES AND TIPOFOLHA = :TIPO "
                                       "GROUP BY CD_PROVENTO"));
        q.bind(QStringLiteral("ANO"), ano).bind(QStringLiteral("MES"), mes).bind(QStringLiteral("TIPO"), tipoFolha);
        q.execute();
        contar();
        while (q.next()) {
            const QString codigo = QString::number(q.value(0).toInt());
            if (q.value(1).toInt())
                inss << codigo;
            if (q.value(2).toInt())
                ir << codigo;
            if (q.value(3).toInt())
                pm << codigo;
        }
    }
    const QString onde = QStringLiteral(" WHERE F.ANO_REF = :ANO AND F.MES_REF = :MES AND F.TIPOFOLHA = :TIPO")
        + (pessoa ? QStringLiteral(" AND F.CD_FUNCIONA = :PESSOA") : QString());
    auto ligar = [&](db::Query& q) {
        q.bind(QStringLiteral("ANO"), ano).bind(QStringLiteral("MES"), mes).bind(QStringLiteral("TIPO"), tipoFolha);
        if (pessoa)
            q.bind(QStringLiteral("PESSOA"), *pessoa);
    };
    const QString liquido = QStringLiteral("COALESCE(F.VL_TOTAL_PRO, 0) - COALESCE(F.VL_TOTAL_DSP, 0)");
    // The thirteenth's rows taxed apart: none in the thirteenth's own payroll.
    QStringList emSeparado;
    for (const char* c : kDecimoEmSeparado)
        emSeparado << QStringLiteral("'%1'").arg(QLatin1String(c));
    const QString decimo = tipoFolha.trimmed() == QLatin1String("D")
                               ? QStringLiteral("1 = 0")
                               : QStringLiteral("F.CPROV IN (") + emSeparado.join(u',') + u')';
    {
        const QString deducao =
            QStringLiteral("%1 AND F.CPROV NOT IN (%2)").arg(entre(ir), categoriasQueReduzemRendimentoIrrf());
        db::Query q(tx, QStringLiteral("SELECT F.MATRICULA, SUM(IIF(%1, %4, 0)), SUM(IIF(%2, %4, 0)), "
                                       "SUM(IIF(%3, %4, 0)), SUM(IIF(%3, 1, 0)), "
                                       "SUM(IIF(%5, COALESCE(F.VL_TOTAL_DSP, 0), 0)), "
                                       "SUM(IIF(%6 AND %1, %4, 0)), SUM(IIF(%6 AND %2, %4, 0)), "
                                       "SUM(IIF(%6 AND %5, COALESCE(F.VL_TOTAL_DSP, 0), 0)), "
                                       "SUM(IIF(%6 AND %3, %4, 0)) "
                                       "FROM FOLHA F")
                            .arg(entre(inss), entre(ir), entre(pm), liquido, deducao, decimo)
                            + onde + QStringLiteral(" GROUP BY F.MATRICULA"));
        ligar(q);
        q.execute();
        contar();
        while (q.next()) {
            SomasSinalizadas s;
            s.inss = q.value(1).toCurrency();
            s.ir = q.value(2).toCurrency();
            s.pm = q.value(3).toCurrency();
            s.linhasPm = int(q.value(4).toInt());
            s.irDeducoes = q.value(5).toCurrency();
            s.inssDecimo = q.value(6).toCurrency();
            s.irDecimo = q.value(7).toCurrency();
            s.irDeducoesDecimo = q.value(8).toCurrency();
            s.pmDecimo = q.value(9).toCurrency();
            soma(q.value(0).toString().trimmed(), s);
        }
    }
    {
        db::Query q(tx, QStringLiteral("SELECT F.MATRICULA, COALESCE(F.VL_TOTAL_PRO, 0) FROM FOLHA F") + onde
                            + QStringLiteral(" AND F.CPROV = 'SB' ORDER BY F.MATRICULA, F.CODIGO"));
        ligar(q);
        q.execute();
        contar();
        while (q.next())
            salario(q.value(0).toString().trimmed(), q.value(1).toCurrency());
    }
}

} // namespace data
