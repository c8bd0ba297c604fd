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

} // namespace benchentidade
