#pragma once
// What the benchmarks of runs over a computed payroll share: the pay-row audit
// trigger switched for a round, and the raw Firebird rate of pay rows.

#include "BenchEntidade.h"
#include "EntidadeSintetica.h"
#include "platform/system/Currency.h"

namespace benchentidade {

// Turns the pay-row audit trigger LOG_FOLHA on or off.
inline void auditoriaFolha(db::Attachment& att, bool ativa)
{
    db::Transaction ddl(att);
    ddl.executeImmediate(QStringLiteral("ALTER TRIGGER LOG_FOLHA %1").arg(ativa ? "ACTIVE" : "INACTIVE"));
    ddl.commit();
}

// The raw prepared insert of `linhas` pay rows of event `ev` into 2023/01, one
// commit, in seconds; the rows are removed afterwards (not timed).
inline double insercaoBrutaFolha(db::Transaction& tx, long linhas, int vinculos, const Ev& ev = {1, "SB", true, "M", ""})
{
    db::Query ins(tx, QString::fromLatin1(kInsert));
    const auto t0 = Clock::now();
    for (long i = 0; i < linhas; ++i) {
        const int b = int(i % vinculos) + 1;
        inserirLinhas(ins, std::span(&ev, 1), b, entidade::Perfil::matricula(b), "2023", "01");
    }
    tx.commitRetaining();
    const double s = secondsSince(t0);
    tx.execute(QStringLiteral("DELETE FROM FOLHA WHERE ANO_REF = '2023' AND MES_REF = '01'"));
    tx.commitRetaining();
    return s;
}

// The INSS bands of 2024 and the income-tax table's header (its bands are the
// caller's).
inline void faixasInss2024(db::Transaction& tx)
{
    const char* inss[][3] = {{"0", "1412", "7.5"}, {"1412.01", "2666.68", "9"}, {"2666.69", "4000.03", "12"},
                             {"4000.04", "7786.02", "14"}};
    for (const auto& f : inss)
        tx.execute("INSERT INTO INSS_DESC_PREV (MINIMO, MAXIMO, SERV_PERC, TETOMAX, ANO_VIRG, MES_VIRG) "
                   "VALUES (:A, :B, :P, 908.86, '2024', '01')",
                   {{"A", *sys::Currency::parse(f[0])}, {"B", *sys::Currency::parse(f[1])},
                    {"P", *sys::Currency::parse(f[2])}});
    tx.execute("INSERT INTO PIRRF (COD_TAB, MES_VIRG, ANO_VIRG, DED_DEP, DEP_APON) VALUES (1, '01', '2024', 189.59, 0)");
}

// The tax tables of the benchmarks' computed months (the INSS bands of 2024,
// one income-tax band at 0 %) and the amounts a calculation would leave on the
// generated input rows.
inline void impostosEValoresDoMes(db::Transaction& tx)
{
    faixasInss2024(tx);
    tx.execute("INSERT INTO ITENS_IRRF (CODIGO, COD_TAB, VALOR_MIN, VALOR_MAX, ALIQUOTA, DEDUCAO) "
               "VALUES (1, 1, 0, 99999999, 0, 0)");
    valoresComoCalculados(tx);
}

// The start of a round with the pay-row audit on or off: the transaction
// started, the normal payroll's rows counted and announced.
inline long iniciarRodada(db::Attachment& att, db::Transaction& tx, bool ativa, const entidade::Parametros& p)
{
    auditoriaFolha(att, ativa);
    tx.start(att);
    const long linhas = long(db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE ANO_REF = :A AND "
                                                            "MES_REF = :M AND TIPOFOLHA = 'N'"),
                                        {{"A", p.ano}, {"M", p.mes}})
                                 .toInt());
    std::printf("\naudit LOG_FOLHA %s; %ld pay rows in the payroll\n", ativa ? "active" : "inactive", linhas);
    return linhas;
}

// The generator leaves the month's input rows without amounts: give them amounts,
// add the contribution and tax rows a calculation would, and keep the payroll's
// version of the event flags, as a closed payroll has it.
inline void completarFolha(db::Transaction& tx, const QString& ano, const QString& mes)
{
    const std::vector<std::pair<QString, db::Value>> comp{{QStringLiteral("ANO"), ano}, {QStringLiteral("MES"), mes}};
    tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = IIF(CPROV = 'SB', BASE_CALCULO, IIF(CPROV = 'HE', QUANTIDADE * 20, "
               "QUANTIDADE * BASE_CALCULO)) WHERE TIPOPROV = 'P' AND ANO_REF = :ANO AND MES_REF = :MES",
               comp);
    tx.execute("UPDATE FOLHA SET VL_TOTAL_DSP = BASE_CALCULO WHERE TIPOPROV = 'D' AND ANO_REF = :ANO AND MES_REF = :MES",
               comp);
    // Rows a month of a real payroll has besides the items (about fifteen a bond):
    // event, category, credit or debit, rate of the salary, bond types.
    const char* const outras[][5] = {{"7", "IN", "D", "11", "1"},          {"9", "PM", "D", "14", "2, 3"},
                                     {"8", "IR", "D", "7.5", "1, 2, 3, 4"}, {"10", "SF", "P", "2", "1, 2, 3, 4"},
                                     {"12", "FE", "P", "50", "1, 2, 3, 4"}, {"13", "UT", "P", "33.33", "1, 2, 3, 4"},
                                     {"14", "DS", "P", "50", "1, 2, 3, 4"}, {"15", "AS", "P", "40", "1, 2, 3, 4"},
                                     {"11", "DF", "D", "40", "1, 2, 3, 4"}};
    for (const auto& d : outras)
        tx.execute(QStringLiteral(
                       "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                       "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_DSP, VL_TOTAL_PRO, ACAO, TIPOFOLHA, "
                       "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, "
                       "CD_CARGO, VINCULO) SELECT DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, %1, "
                       "'%2', '%5', 'P', 'N', 1, %3, IIF('%5' = 'D', CAST(VL_TOTAL_PRO * %3 / 100 AS NUMERIC(18, 2)), "
                       "NULL), IIF('%5' = 'P', CAST(VL_TOTAL_PRO * %3 / 100 AS NUMERIC(18, 2)), NULL), 'C', 'N', 'N', "
                       "'1', CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO FROM FOLHA "
                       "WHERE CPROV = 'SB' AND ANO_REF = :ANO AND MES_REF = :MES AND VINCULO IN (%4)")
                       .arg(QString::fromLatin1(d[0]), QString::fromLatin1(d[1]), QString::fromLatin1(d[3]),
                            QString::fromLatin1(d[4]), QString::fromLatin1(d[2])),
                   comp);
    tx.execute("INSERT INTO PROVENTOS_HISTORICOS (ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, ACUM_LIQUIDO, INSS, IR, "
               "AC_PMSS) SELECT :ANO, :MES, 'N', CODIGO, ACUM_LIQUIDO, INSS, IR, AC_PMSS FROM PROVENTOS",
               comp);
}

} // namespace benchentidade
