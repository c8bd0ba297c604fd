// Loan instalments and rescission items over many bonds against the raw
// Firebird rate of the same rows, measured in the same run on the program's
// own database:
//   items: the registers, the tax tables, the pay rows of a competence, the
//          running loans and the rescission inputs loaded for every bond (a
//          fixed number of statements), then, per bond, the loan instalments,
//          the rescission bases, proportional vacation and thirteenth, the
//          vacation third and the ID and RD rows computed from them;
//   raw:   one prepared insert per row, as many rows as the loads read.
// Target: items <= 0.25 x raw. Also shown: writing every bond's instalment
// with its loan's progress (one unit per bond) against raw inserts of as
// many rows.
//
//   bench_rescisao [N [DIR]]
//       N bonds (default 2000); DIR holds folha.fdb and auditoria.fdb to copy
//       ("-" or none: created from schema/)

#include "BenchEntidade.h"
#include "calculation/Emprestimos.h"
#include "calculation/ImpostosLoads.h"
#include "calculation/ItemLoads.h"
#include "calculation/Rescisao.h"
#include "calculation/RescisaoLoads.h"
#include "data/PayRowStore.h"
#include "platform/db/Db.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace calculation;

namespace {

using namespace benchentidade;

// The events: code, category, credit, operation, base type; every flag on.
const Ev kEventos[] = {{1, "SB", true, "M", ""},  {2, "GR", true, "M", ""},  {3, "IN", false, "P", "03"},
                       {6, "FA", false, "M", ""}, {8, "FP", true, "M", ""},  {9, "DP", true, "M", ""},
                       {10, "ID", false, "P", ""}, {11, "RD", false, "P", ""}, {12, "PD", false, "M", ""}};

void inserirLinhas(db::Query& ins, int b, const QString& mat, const char* ano, const char* mes)
{
    benchentidade::inserirLinhas(ins, kEventos, b, mat, ano, mes);
}

QString matricula(std::int64_t b)
{
    return QString::number(b).rightJustified(7, QLatin1Char('0'));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = numeroDeVinculos(argc, argv, 2000, "bench_rescisao [N>0 [DIR]]");
    if (n == 0)
        return 2;
    QTemporaryDir dir;
    if (!prepararBancos(dir, argc, argv, 2))
        return 1;
    try {
        db::Attachment att = anexarSemAuditoria(dir);
        db::Transaction tx(att);
        inserirEstrutura(tx);
        tx.execute("UPDATE PARAMS_SYSTEM SET DEC_PROPORCIONAL = '02'");
        inserirEventos(tx, kEventos);
        tx.execute("UPDATE PROVENTOS SET ACUM_3FERIAS = 'S' WHERE CODIGO IN (1, 2)");
        // One INSS band and a two-band income-tax version are enough for the rows' rates.
        tx.execute("INSERT INTO INSS_DESC_PREV (MINIMO, MAXIMO, SERV_PERC, TETOMAX, ANO_VIRG, MES_VIRG) "
                   "VALUES (0, 99999.99, 11, 900, '2024', '01')");
        tx.execute("INSERT INTO PIRRF (COD_TAB, MES_VIRG, ANO_VIRG, DED_DEP, DEP_APON) VALUES (700, '01', '2024', 0, 0)");
        tx.execute("INSERT INTO ITENS_IRRF (CODIGO, COD_TAB, VALOR_MIN, VALOR_MAX, ALIQUOTA, DEDUCAO) "
                   "VALUES (701, 700, 0, 2000, 0, 0)");
        tx.execute("INSERT INTO ITENS_IRRF (CODIGO, COD_TAB, VALOR_MIN, VALOR_MAX, ALIQUOTA, DEDUCAO) "
                   "VALUES (702, 700, 2000.01, 99999.99, 15, 300)");
        {
            db::Query vinc(tx, QStringLiteral(
                "INSERT INTO VINCULOS_FUNCIONARIO (MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, SETOR, "
                "LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, DATA_DESLIG, ATIVO, PROCESSA, BANCO, "
                "AGENCIA, CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, "
                "DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL) VALUES (:MAT, :P, 1, 1, "
                "1, 1, 1, 1, 1, 1, 200, 40, :ADM, '2024-05-20', 'S', 'S', '001', '1', '1', 'S', '00', 'N', 'S', 'N', "
                "'N', 'N', 'N', 'N', 'S', '1')"));
            db::Query emp(tx, QStringLiteral(
                "INSERT INTO EMPRESTIMO (MATRICULA, CD_FUNCIONA, CD_PROVENTO, VALOR, VL_PREST, QTDE_PREST, QTDE_PAG, "
                "ANO, MES, ANO_FIM, MES_FIM, COMP_ATUAL) VALUES (:MAT, :P, 12, 1200, 100, 12, 3, '2024', '02', "
                "'2025', '01', '202404')"));
            db::Query ins(tx, QString::fromLatin1(kInsert));
            for (int b = 1; b <= n; ++b) {
                const QString mat = matricula(b);
                vinc.bind("MAT", mat).bind("P", b).bind("ADM", QDate(2000 + b % 20, 1 + b % 12, 1 + b % 28)).executeUpdate();
                emp.bind("MAT", mat).bind("P", b).executeUpdate();
                inserirLinhas(ins, b, mat, "2024", "04");
                inserirLinhas(ins, b, mat, "2024", "05");
            }
        }
        tx.commit();

        // Items: loads plus routines.
        tx.start(att);
        const auto t0 = Clock::now();
        CargaItens carga(tx);
        CargaImpostos cargaImpostos(tx);
        CargaEmprestimos cargaEmprestimos(tx);
        CargaRescisao cargaRescisao(tx);
        const TabelasItens tabelas = carga.tabelas();
        const DadosImpostos impostos = cargaImpostos.dados();
        const FolhasItens folhas = carga.folhas("2024", "05");
        const EmprestimosPorVinculo emprestimos = cargaEmprestimos.emprestimos("2024", "05");
        const DadosRescisao rescisao = cargaRescisao.dados("2024", "05");
        const double segundosCarga = secondsSince(t0);
        sys::Currency soma;
        std::int64_t linhas = 0;
        std::vector<std::vector<ParcelaEmprestimo>> parcelas;
        parcelas.reserve(std::size_t(n));
        for (const auto& v : tabelas.vinculos) {
            const ItemContext ic{tabelas, folhas, v, "2024", "05", QChar('N'), "bench", QDate(2024, 5, 31)};
            const RescisaoContext rc{ic, rescisao};
            const ImpostoContext c{ic, impostos};
            linhas += std::int64_t(ic.linhas().size() + rescisao.mesAnteriorDeslig.value(v.matricula).size());
            parcelas.push_back(AdicionaEmprestimo(ic, emprestimos.value(v.matricula)));
            for (const ParcelaEmprestimo& pe : parcelas.back())
                soma += pe.linha.vlTotalDsp.value_or(sys::Currency());
            const sys::Currency baseFerias = base_rescisao(rc, v.regPrev, true, false);
            const sys::Currency base13 = base_rescisao(rc, v.regPrev, false, true);
            soma += base_rescisao(rc, v.regPrev, false, false);
            soma += calcula_ferias_prop(ic, baseFerias, v.datAdmiss, rc.dataDeslig()).valor;
            soma += calcula_dec_prop(rc, base13, v.datAdmiss, rc.dataDeslig()).valor;
            soma += calcula_terco_prop(base_terco_prop(ic));
            soma += calcula_ferias_indenizadas(rc, baseFerias).valor + calcula_13_indenizado(rc, base13).valor;
            if (auto id = insere_inss_dec(c, base13))
                soma += id->baseCalculo;
            if (auto rd = insere_irrf_dec(c, base13))
                soma += rd->linha.vlTotalDsp.value_or(sys::Currency());
        }
        const double segundosItens = secondsSince(t0);

        // The instalments written, one unit per bond.
        const auto t2 = Clock::now();
        std::int64_t escritas = 0;
        {
            PayRowStore store(tx);
            GravacaoEmprestimos grava(tx, store);
            for (auto& pb : parcelas) {
                grava.gravar(pb);
                escritas += std::int64_t(pb.size());
            }
        }
        const double segundosGravacao = secondsSince(t2);
        tx.commit();

        // Raw: as many rows by one prepared insert, in a competence the loads do not read.
        const std::int64_t porVinculo = std::int64_t(std::size(kEventos));
        auto raw = [&](std::int64_t quantas) {
            tx.start(att);
            const auto t1 = Clock::now();
            {
                db::Query ins(tx, QString::fromLatin1(kInsert));
                for (std::int64_t feitas = 0, b = 1; feitas < quantas; feitas += porVinculo, ++b)
                    inserirLinhas(ins, int(b), matricula(b), "2020", "01");
            }
            const double s = secondsSince(t1);
            tx.rollback();
            return s;
        };
        const double segundosRaw = raw(linhas);
        const double segundosRawGravacao = raw(escritas);

        std::printf("bonds                           %d (%lld rows loaded, %d statements)\n", n,
                    static_cast<long long>(linhas),
                    carga.comandos() + cargaImpostos.comandos() + cargaEmprestimos.comandos() + cargaRescisao.comandos());
        std::printf("checksum                        %s\n", qPrintable(soma.toString(2)));
        std::printf("raw prepared inserts            %.3f s  (%.0f rows/s)\n", segundosRaw, linhas / segundosRaw);
        std::printf("loads                           %.3f s\n", segundosCarga);
        std::printf("loads + routines                %.3f s  (%.0f bonds/s)\n", segundosItens, n / segundosItens);
        std::printf("ratio items/raw                 %.3f  (target <= 0.25)\n", segundosItens / segundosRaw);
        std::printf("instalments written             %lld in %.3f s, raw inserts of as many rows %.3f s: ratio %.2f\n",
                    static_cast<long long>(escritas), segundosGravacao, segundosRawGravacao,
                    segundosGravacao / segundosRawGravacao);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
