// The rescission term's reading against the raw Firebird rate of the same
// bond's rows, measured in the same run on the program's own database with
// every bond's pay rows of two months in FOLHA:
//   term: per dismissed bond, lerTRCT (the rescission, bond, person and entity;
//         the bond's rows of the month with their net-pay flag; the previous
//         month's pay through REMUNERACAO; the union) and the record built
//         from it (its totals from those rows);
//   raw:  per bond, one prepared select of the bond's rows of the month
//         reading every column.
// The view groups FOLHA; the term stays flat in the number of bonds only
// when the bond's registration reaches the rows through the index, which the
// optimizer chooses once FOLHA's index statistics are current (they are set
// after loading, as a restore does). The view's time per bond is shown.
//
//   bench_trct [N [DIR]]
//       N bonds (default 50000); DIR holds folha.fdb and auditoria.fdb to copy
//       ("-" or none: created from schema/)

#include "BenchEntidade.h"
#include "entidade/EntidadeSintetica.h"
#include "leave/TermoRescisaoTRCT.h"
#include "platform/db/Db.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace benchentidade;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    entidade::Parametros p;
    p.vinculos = numeroDeVinculos(argc, argv, 50000, "bench_trct [N [DIR]]");
    if (p.vinculos == 0)
        return 2;
    QTemporaryDir dir;
    if (!prepararBancos(dir, argc, argv, 2))
        return 1;
    db::Attachment att = anexarSemAuditoria(dir);
    db::Transaction tx(att);
    entidade::gerar(tx, p);
    valoresComoCalculados(tx);
    // The month before, for the previous month's pay.
    tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
               "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, "
               "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, "
               "VINCULO) SELECT DAT_GERAR, ANO_REF, '04', USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
               "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, "
               "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, "
               "VINCULO FROM FOLHA WHERE ANO_REF = :A AND MES_REF = :M",
               {{"A", p.ano}, {"M", p.mes}});
    // Dismissed bonds spread over the entity, each with its rescission paid in the month.
    const int termos = std::min(p.vinculos, 500);
    const int passo = std::max(1, p.vinculos / termos);
    tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = '2024-05-15', COD_DESLIG = '11'");
    {
        db::Query ins(tx, "INSERT INTO RESCISAO (CODIGO, MATRICULA, DATA_DESLIG, DTA_ADMISS, TIPO, TAVISOPREVIO, "
                          "FERIAS_VENCIDAS, ANO_REF, MES_REF) VALUES (:C, :M, '2024-05-15', '2020-01-01', '2', '2', "
                          "'N', :A, :MES)");
        for (int i = 0; i < termos; ++i)
            ins.bind("C", i + 1).bind("M", entidade::Perfil::matricula(1 + i * passo)).bind("A", p.ano)
                .bind("MES", p.mes).executeUpdate();
    }
    tx.commit();
    // Index statistics as a restored database has them (the indexes were made on an empty table).
    tx.start(att);
    for (const char* i : {"IDX_FOLHA_MAT_COMP", "IDX_FOLHA_COMP", "IDX_FOLHA_FUNCIONA"})
        tx.execute(QStringLiteral("SET STATISTICS INDEX %1").arg(QLatin1String(i)));
    tx.commit();
    tx.start(att);
    const long linhas = long(db::scalar(tx, "SELECT COUNT(*) FROM FOLHA").toInt());
    std::printf("%d bonds, %ld pay rows in two months; %d terms\n", p.vinculos, linhas, termos);

    db::Query raw(tx, "SELECT * FROM FOLHA WHERE MATRICULA = :M AND ANO_REF = :A AND MES_REF = :MES "
                      "AND TIPOFOLHA = 'N'");
    double tTermo = 0;
    double tRaw = 0;
    long linhasTermo = 0;
    long linhasRaw = 0;
    sys::Currency liquido;
    // The two sides take turns bond by bond: the machine is shared.
    for (int i = 0; i < termos; ++i) {
        leave::ParametrosTRCT t;
        t.matricula = entidade::Perfil::matricula(1 + i * passo);
        t.ano = p.ano;
        t.mes = p.mes;
        auto t0 = Clock::now();
        const auto leitura = leave::lerTRCT(tx, t);
        if (!leitura) {
            std::fprintf(stderr, "no term for %s\n", qPrintable(t.matricula));
            return 1;
        }
        const leave::RegistroTRCT r = leave::montarRegistroTRCT(*leitura);
        tTermo += secondsSince(t0);
        linhasTermo += long(leitura->linhas.size());
        liquido += r.valorLiquido;

        t0 = Clock::now();
        raw.bind("M", t.matricula).bind("A", p.ano).bind("MES", p.mes).execute();
        const int cols = int(raw.columns().size());
        while (raw.next()) {
            for (int c = 0; c < cols; ++c)
                (void)raw.value(c);
            ++linhasRaw;
        }
        raw.close();
        tRaw += secondsSince(t0);
    }
    // Where the term's time goes: the view, one bond at a time.
    const std::pair<const char*, const char*> vistas[] = {
        {"REMUNERACAO", "SELECT FIRST 1 SUM(R.REMUNERACAO) FROM REMUNERACAO R WHERE R.MATRICULA = :M AND "
                        "R.TIPOFOLHA IN ('N', 'C', 'O') AND R.ANO || R.MES < :A || :MES GROUP BY R.ANO, R.MES "
                        "ORDER BY R.ANO DESC, R.MES DESC"},
    };
    for (const auto& [nome, sql] : vistas) {
        db::Query q(tx, QString::fromLatin1(sql));
        const auto t0 = Clock::now();
        for (int i = 0; i < termos; ++i) {
            q.bind("M", entidade::Perfil::matricula(1 + i * passo)).bind("A", p.ano).bind("MES", p.mes).execute();
            while (q.next())
                (void)q.value(0);
            q.close();
        }
        std::printf("%s: %.2f ms per bond\n", nome, 1000 * secondsSince(t0) / termos);
    }
    tx.commit();
    if (linhasTermo != linhasRaw) {
        std::fprintf(stderr, "rows differ: term %ld, raw %ld\n", linhasTermo, linhasRaw);
        return 1;
    }
    std::printf("term: %.1f ms per term (%.0f terms/s), net pay summed %s\n", 1000 * tTermo / termos,
                termos / tTermo, qPrintable(liquido.toString(2)));
    std::printf("raw:  %.2f ms per bond's select (%ld rows)\n", 1000 * tRaw / termos, linhasRaw);
    std::printf("ratio term/raw: %.1f (four statements against one); peak %ld MiB\n", tTermo / tRaw, picoMiB());
    return 0;
}
