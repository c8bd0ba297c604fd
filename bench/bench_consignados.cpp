// The consignment movement import over the synthetic entity: a Zetra file of K fixed-amount
// instalments of event 4 (made a PD deduction, as a partner's event must be) imported into
// the normal payroll of N bonds, against the raw rate of the same rows written by prepared
// inserts in the same run. The pay-row audit trigger stays active on both sides.
//
//   bench_consignados [N [K [DIR]]]     N bonds (default 50000), K instalments (default 20000),
//                                        DIR holds folha.fdb and auditoria.fdb to copy ("-": fresh)

#include "BenchEntidade.h"
#include "EntidadeSintetica.h"

#include "loans/ImportaConsignados.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

// Writes texto into a fixed-width record at pos, a column counted from 1, over whatever stands
// there. The text is not clipped to a field width, so one too long would run into the next
// columns.
QString campo(QString linha, int pos, const QString& texto)
{
    // Pads with spaces up to the last column needed: "H" with six characters at 77 grows from 1 to
    // 82, and the text then fills indexes 76 to 81.
    if (linha.size() < pos - 1 + texto.size())
        linha.resize(pos - 1 + texto.size(), u' ');
    linha.replace(pos - 1, texto.size(), texto);
    return linha;
}

// Offset so that the number has eleven digits, which exactly fill columns 11 to 21 of the detail
// record, just before the name at 22.
QString cpfDe(int v) { return QString::number(10000000000LL + entidade::Perfil::pessoa(v)); }
// Amounts cycle every 50 bonds from 10.00 to 77.13; bond 1 gets 1000 + 137 cents, 11.37. The file
// and the raw inserts both take their values from here.
sys::Currency valorDe(int v) { return sys::Currency::fromCents(1000 + (v % 50) * 137); }

using benchentidade::cargaMedia;

} // namespace

// Returns 2 for arguments out of range, 1 when a step fails or the import falls short, and 0 once
// the figures are printed.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = benchentidade::numeroDeVinculos(argc, argv, 50000, "bench_consignados [N [K [DIR]]]");
    // Text that is not a number becomes 0 here and is refused below.
    const int k = argc > 2 ? std::atoi(argv[2]) : 20000;
    // Instalment v belongs to bond v, so there cannot be more instalments than bonds.
    if (n <= 0 || k <= 0 || k > n)
        return 2;
    // Declared before the attachment so that it is destroyed after it; the databases and the
    // movement file go with the directory, on the early returns too.
    QTemporaryDir dir;
    if (!benchentidade::prepararBancos(dir, argc, argv, 3))
        return 1;
    try {
        db::ConnectParams p;
        p.database = dir.path() + "/folha.fdb";
        db::Attachment att = db::Attachment::attach(p);
        db::Transaction tx(att);
        entidade::Parametros ep;
        ep.vinculos = n;
        entidade::gerar(tx, ep);
        tx.execute(QStringLiteral("UPDATE PROVENTOS SET CPROV = 'PD' WHERE CODIGO = :C"), {{"C", int(entidade::evConsignado)}});
        // Committed before either side is measured, so that the rollback after R leaves the entity
        // and the changed event in place.
        tx.commit();
        benchentidade::atualizarEstatisticas(att);

        // The movement file.
        const QString caminho = dir.filePath(QStringLiteral("zetra.txt"));
        {
            // The inner block closes the file, which flushes it, before the import opens it by
            // name.
            QFile f(caminho);
            if (!f.open(QIODevice::WriteOnly))
                return 1;
            f.write(campo(QStringLiteral("H"), 77, QStringLiteral("202405")).toLatin1() + "\r\n");
            for (int v = 1; v <= k; ++v) {
                QString l = QStringLiteral("D");
                l = campo(l, 4, entidade::Perfil::matricula(v));
                l = campo(l, 11, cpfDe(v));
                l = campo(l, 22, QStringLiteral("SERVIDOR %1").arg(v));
                l = campo(l, 78, QStringLiteral("0004"));
                // A decimal comma, right-aligned over columns 82 to 91: 11.37 is written as five
                // spaces and "11,37".
                l = campo(l, 82, valorDe(v).toString(2).replace(u'.', u',').rightJustified(10));
                // The total of instalments comes before the current one; the raw rows carry the
                // same pair the other way round, as '003/024'.
                l = campo(l, 92, QStringLiteral("024"));
                l = campo(l, 95, QStringLiteral("003"));
                // Latin-1 gives one byte per character, which keeps columns and byte offsets
                // equal.
                f.write(l.toLatin1() + "\r\n");
            }
        }

        // R: the same rows by prepared inserts, in one transaction (rolled back).
        tx.start(att);
        // R's time includes preparing the three statements and reading the bonds, not just the
        // inserts.
        const auto t0 = benchentidade::Clock::now();
        {
            // Picks the first K bonds by comparing registrations, so it relies on their sorting in
            // bond order.
            db::Query vinc(tx, QStringLiteral("SELECT VF.MATRICULA, VF.CD_FUNCIONA, VF.ORGAO, VF.CD_UNID_ORC, VF.SETOR, "
                                              "VF.LOTACAO, VF.FONTE, VF.DEPARTAMENTO, VF.CARGO, VF.VINCULO FROM "
                                              "VINCULOS_FUNCIONARIO VF WHERE VF.MATRICULA <= :M"));
            vinc.bind("M", entidade::Perfil::matricula(k));
            vinc.execute();
            db::Query folha(tx, QStringLiteral(
                "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
                "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, TIPODECIMO, "
                "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, REF, DEP_IR) "
                "VALUES (:D, '2024', '05', 'BENCH', :F, :M, 4, 'PD', 'D', 'M', 'N', 1, :V, :V, 'C', 'N', 'N', '0', :O, :U, "
                ":S, :L, :FO, :DE, :C, :VI, '003/024', 0)"));
            db::Query ret(tx, QStringLiteral(
                "INSERT INTO RETORNO_MARGEM (CPF, STATUS, COMPETENCIA, VALOR, MATRICULA, VALOR_TOTAL_PAGAR, PARCELAATUAL, "
                "PARCELATOTAL, PROVENTO, MOTIVO, NOME, ORGAO, CD_FUNCIONA) VALUES (:CPF, 'S', '202405', :V, :M, 0, '003', "
                "'024', 4, 'H0IMPORTADO', :N, :O, :F)"));
            // Counts rows as fetched. The select sets no order, so v serves to spread the values,
            // not to identify the bond.
            int v = 0;
            while (vinc.next()) {
                ++v;
                const sys::Currency valor = valorDe(v);
                folha.bind("D", QDate(2024, 5, 20)).bind("F", vinc.value(1)).bind("M", vinc.value(0)).bind("V", valor)
                    .bind("O", vinc.value(2)).bind("U", vinc.value(3)).bind("S", vinc.value(4)).bind("L", vinc.value(5))
                    .bind("FO", vinc.value(6)).bind("DE", vinc.value(7)).bind("C", vinc.value(8)).bind("VI", vinc.value(9));
                folha.executeUpdate();
                ret.bind("CPF", cpfDe(v)).bind("V", valor).bind("M", vinc.value(0))
                    .bind("N", QStringLiteral("SERVIDOR %1").arg(v)).bind("O", vinc.value(2)).bind("F", vinc.value(1));
                ret.executeUpdate();
            }
        }
        const double r = benchentidade::secondsSince(t0);
        // Removes the raw rows, so the import starts from the same committed data as R did.
        tx.rollback();

        // T: the whole import (reading, checks, deletions, rows, outcomes, commit).
        tx.start(att);
        benchentidade::SemMensagens mensagens;
        FuncaoGeral::SqlEnv env;
        env.root = dir.path();
        env.mensagens = &mensagens;
        loans::OpcoesImportacao o;
        // The same user and date that the raw rows carry.
        o.usuario = QStringLiteral("BENCH");
        o.hoje = QDate(2024, 5, 20);
        const auto t1 = benchentidade::Clock::now();
        // The first callback returns true whatever text it is handed, so the run needs nobody to
        // answer; the second is left empty.
        const loans::ResultadoImportacao res = loans::importarMovimento(
            FuncaoGeral::DbCtx{tx, env}, loans::LayoutMovimento::Zetra, caminho, o,
            {[](const QString&) { return true; }, {}}, mensagens);
        const double t = benchentidade::secondsSince(t1);
        // A refused or partial import would have handled fewer rows than R, and its ratio would
        // mean nothing, so the run ends without figures.
        if (res.fim != loans::ResultadoImportacao::Fim::Importado || res.gravacao.importadas != k) {
            std::fprintf(stderr, "import did not import every instalment (%d of %d)\n", res.gravacao.importadas, k);
            return 1;
        }
        tx.commit();
        std::printf("bonds %d, instalments %d, audit trigger of FOLHA active on both sides, load %s\n", n, k,
                    qPrintable(cargaMedia()));
        // Each instalment counts as two rows, one in each table: 20000 instalments are 40000 rows,
        // on both sides.
        std::printf("R prepared inserts (FOLHA + RETORNO_MARGEM): %.2f s, %.0f rows/s\n", r, 2.0 * k / r);
        std::printf("T import:                                    %.2f s, %.0f rows/s\n", t, 2.0 * k / t);
        std::printf("T/R %.2f, peak %ld MiB\n", t / r, benchentidade::picoMiB());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
