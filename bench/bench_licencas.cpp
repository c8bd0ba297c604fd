// The vacation and leave items over many bonds against the raw Firebird rate
// of the same rows, measured in the same run on the program's own database:
//   items: the registers and the pay rows of a competence (CargaItens) and
//          the vacation and leave data (CargaLicencas) loaded for every bond
//          (a fixed number of statements), then, per bond, the vacation base
//          and pay, the one third, the pecuniary allowance, the days left
//          after a leave and, for the tenth of the bonds on sick aid since
//          March, the sick aid's base;
//   raw:   one prepared insert per row, as many rows as the loads read.
// Target: items <= 0.25 x raw.
//
//   bench_licencas [N [DIR]]
//       N bonds (default 2000); DIR holds folha.fdb and auditoria.fdb to copy
//       ("-" or none: created from schema/)

#include "BenchEntidade.h"
#include "calculation/ItemLoads.h"
#include "calculation/Licencas.h"
#include "calculation/LicencasLoads.h"
#include "platform/db/Db.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace calculation;

namespace {

using namespace benchentidade;

// The events: code, category, credit, operation, base type.
const Ev kEventos[] = {{1, "SB", true, "M", ""}, {2, "GR", true, "M", ""}, {3, "IN", false, "P", "03"},
                       {6, "FA", false, "M", ""}, {8, "FE", true, "M", ""},  {9, "UT", true, "M", ""},
                       {11, "AP", true, "M", ""}};
const Ev kAuxilio[] = {{10, "XD", true, "M", ""}};

bool emLicenca(int b) { return b % 10 == 0; }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = numeroDeVinculos(argc, argv, 2000, "bench_licencas [N>0 [DIR]]");
    if (n == 0)
        return 2;
    QTemporaryDir dir;
    if (!prepararBancos(dir, argc, argv, 2))
        return 1;
    try {
        db::Attachment att = anexarSemAuditoria(dir);
        db::Transaction tx(att);
        inserirEstrutura(tx);
        tx.execute("UPDATE PARAMS_SYSTEM SET FALTA = '01', FERIASCHAR = '01', TERCOFERIAS = '02', AUX_DOENCA = '02'");
        inserirEventos(tx, kEventos);
        inserirEventos(tx, kAuxilio);
        tx.execute("UPDATE PROVENTOS SET AC_FERIAS = 'S', ACUM_3FERIAS = 'S' WHERE CPROV IN ('SB', 'GR', 'IN', 'FA')");
        {
            db::Query vinc(tx, QStringLiteral(
                "INSERT INTO VINCULOS_FUNCIONARIO (MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, SETOR, "
                "LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, PROCESSA, BANCO, AGENCIA, "
                "CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, "
                "DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL) VALUES (:MAT, :P, 1, 1, "
                "1, 1, 1, 1, 1, 1, 200, 40, :ADM, 'S', 'S', '001', '1', '1', 'S', '00', 'S', 'S', 'N', 'N', 'N', 'N', "
                "'N', 'S', '1')"));
            db::Query af(tx, QStringLiteral(
                "INSERT INTO AFASTAMENTO (CODIGO, CD_FUNCIONA, MATRICULA, COD_AFAST, T_AFAST, DATA_INICIAL, "
                "DATA_FINAL, PAG_INST) VALUES (:C, :P, :MAT, '01', 'Auxilio', '2024-03-01', :FIM, 'S')"));
            db::Query ins(tx, QString::fromLatin1(kInsert));
            for (int b = 1; b <= n; ++b) {
                const QString mat = QString::number(b).rightJustified(7, QLatin1Char('0'));
                // admitted between 2000 and 2024: some with less than a year
                vinc.bind("MAT", mat).bind("P", b).bind("ADM", QDate(2000 + b % 25, 1 + b % 12, 1 + b % 28)).executeUpdate();
                for (const char* mes : {"02", "03", "04", "05"}) {
                    inserirLinhas(ins, kEventos, b, mat, "2024", mes);
                    if (emLicenca(b) && QByteArray(mes) != "02")
                        inserirLinhas(ins, kAuxilio, b, mat, "2024", mes);
                }
                if (emLicenca(b))
                    af.bind("C", b).bind("P", b).bind("MAT", mat).bind("FIM", QDate(2024, 5, 1 + b % 31)).executeUpdate();
            }
        }
        tx.commit();

        // Items: loads plus routines.
        tx.start(att);
        const auto t0 = Clock::now();
        CargaItens carga(tx);
        const TabelasItens tabelas = carga.tabelas();
        const FolhasItens folhas = carga.folhas("2024", "05");
        const double segundosItens = secondsSince(t0);
        CargaLicencas cargaLicencas(tx);
        const DadosLicencas licencas = cargaLicencas.dados("2024", "05");
        const double segundosCarga = secondsSince(t0);
        std::int64_t linhas = 0;
        for (const auto& h : licencas.historico)
            linhas += std::int64_t(h.size());
        sys::Currency soma;
        std::int64_t dias = 0;
        for (const auto& v : tabelas.vinculos) {
            const ItemContext c{tabelas, folhas, v, "2024", "05", QChar('N'), "bench", QDate(2024, 5, 31)};
            const LicencaContext lc{c, licencas};
            for (const PayRow& r : c.linhas()) {
                ++linhas;
                if (r.mesRef != QLatin1String("05"))
                    continue;
                switch (r.cdProvento) {
                case 8:
                    soma += ValorFERIAS(lc, &r);
                    soma += Basecalculoferias(lc, r).base.value_or(sys::Currency());
                    break;
                case 9: soma += BAseCalculoS3FERIAS(lc, r).base.value_or(sys::Currency()); break;
                case 11: soma += calcula_Abono_Pecuniario(lc, r).valor; break;
                case 10: soma += BaseCalculoAuxDoenca(lc, r).base.value_or(sys::Currency()); break;
                default: break;
                }
            }
            dias += DiasRestantesLicencaComp(lc);
        }
        const double segundosTotal = secondsSince(t0);
        tx.commit();

        // Raw: as many rows by one prepared insert, in a competence the loads do not read.
        tx.start(att);
        const auto t1 = Clock::now();
        {
            db::Query ins(tx, QString::fromLatin1(kInsert));
            const std::int64_t porVinculo = std::int64_t(std::size(kEventos));
            for (std::int64_t feitas = 0, b = 1; feitas < linhas; feitas += porVinculo, ++b)
                inserirLinhas(ins, kEventos, int(b), QString::number(b).rightJustified(7, QLatin1Char('0')), "2020",
                              "01");
        }
        const double segundosRaw = secondsSince(t1);
        tx.rollback();

        std::printf("bonds                           %d (%lld rows loaded, %d + %d statements)\n", n,
                    static_cast<long long>(linhas), carga.comandos(), cargaLicencas.comandos());
        std::printf("checksum                        %s, %lld days\n", qPrintable(soma.toString(2)),
                    static_cast<long long>(dias));
        std::printf("raw prepared inserts            %.3f s  (%.0f rows/s)\n", segundosRaw, linhas / segundosRaw);
        std::printf("loads (of them item loads)      %.3f s  (%.3f s)\n", segundosCarga, segundosItens);
        std::printf("loads + routines                %.3f s  (%.0f bonds/s)\n", segundosTotal, n / segundosTotal);
        std::printf("ratio items/raw                 %.3f  (target <= 0.25)\n", segundosTotal / segundosRaw);
        std::printf("  of which vacation and leave   %.3f  (their loads and routines, without the item loads)\n",
                    (segundosTotal - segundosItens) / segundosRaw);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
