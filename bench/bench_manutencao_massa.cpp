// The mass payroll maintenance over every bond of the synthetic entity,
// against the raw Firebird rate of the rows each operation changes, measured
// in the same run, once with the pay-row audit trigger on and once with it off:
//   '4' recompute:      every bond recomputed, against the raw prepared
//                       insert of as many pay rows as the payroll holds (the
//                       rows a recomputation rewrites). Target <= 3.
//   '2' insert event:   one overtime row per bond, then every bond recomputed,
//                       against the raw prepared insert of those rows plus the
//                       raw rewrite above. Target <= 3.
//   '1' delete event:   the overtime rows of every bond deleted, then every
//                       bond recomputed, against the raw prepared delete of as
//                       many rows by bond and event plus the raw rewrite.
//                       Target <= 3.
//   '6' leave:          a leave per bond and its processing stopped (the
//                       payroll kept), against the raw prepared insert of the
//                       leaves and update of the bonds. Target <= 1.5.
//   '3' delete bond:    every bond's rows of the payroll deleted, against the
//                       raw prepared delete of the same rows by bond (on a
//                       copy). Target <= 1.5.
//
//   bench_manutencao_massa [N [DIR]]
//       N bonds (default 50000); DIR holds folha.fdb and auditoria.fdb to copy
//       ("-" or none: created from schema/)

#include "BenchFolha.h"
#include "EntidadeSintetica.h"

#include "payroll/ManutencaoMassa.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using namespace benchentidade;

const char* const kColunas =
    "DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, "
    "QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, "
    "CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO";

// Ends the transaction and reads the tables a step has deleted from, so that
// the old record versions are collected before the next timing (not timed).
void recolher(db::Transaction& tx)
{
    db::Attachment& att = tx.attachment();
    tx.commit();
    tx.start(att);
    for (const char* t : {"FOLHA", "AFASTAMENTO", "VINCULOS_FUNCIONARIO"})
        (void)db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(t)));
}

// The payroll's rows copied into another competence (not timed).
void copiar(db::Transaction& tx, const QString& ano, const QString& mes, const char* paraAno, const char* paraMes)
{
    QString cols = QString::fromLatin1(kColunas);
    QString sel = cols;
    sel.replace(QStringLiteral("ANO_REF, MES_REF"), QStringLiteral("'%1', '%2'").arg(paraAno, paraMes));
    tx.execute(QStringLiteral("INSERT INTO FOLHA (%1) SELECT %2 FROM FOLHA WHERE ANO_REF = :A AND MES_REF = :M AND "
                              "TIPOFOLHA = 'N'")
                   .arg(cols, sel),
               {{"A", ano}, {"M", mes}});
    tx.commitRetaining();
}

// The raw prepared insert of `linhas` overtime rows, as the runs here write
// them; the old record versions collected afterwards (not timed).
double insercaoBrutaMassa(db::Transaction& tx, long linhas, int vinculos)
{
    const double s = insercaoBrutaFolha(tx, linhas, vinculos, {6, "HE", true, "M", ""});
    recolher(tx);
    return s;
}

// The raw prepared delete, bond by bond, of the rows of a competence (of an
// event when given), one commit.
double exclusaoBruta(db::Transaction& tx, int vinculos, const char* ano, const char* mes, int evento)
{
    QString sql = QStringLiteral("DELETE FROM FOLHA WHERE MATRICULA = :M AND ANO_REF = :A AND MES_REF = :MM AND "
                                 "TIPOFOLHA = 'N'");
    if (evento)
        sql += QStringLiteral(" AND CD_PROVENTO = :E");
    db::Query del(tx, sql);
    const auto t0 = Clock::now();
    for (int b = 1; b <= vinculos; ++b) {
        del.bind("M", entidade::Perfil::matricula(b)).bind("A", ano).bind("MM", mes);
        if (evento)
            del.bind("E", evento);
        del.executeUpdate();
    }
    tx.commitRetaining();
    return secondsSince(t0);
}

// The raw prepared leave per bond and its processing stopped, one commit; undone afterwards (not timed).
double afastamentoBruto(db::Transaction& tx, int vinculos)
{
    db::Query ins(tx, QStringLiteral("INSERT INTO AFASTAMENTO (CD_FUNCIONA, T_AFAST, DATA_INICIAL, DATA_FINAL, COD_AFAST, "
                                     "MATRICULA, FERIAS, MES_INI, ANO_INI, MES_FIM, ANO_FIM, COD_MOV_SEFIP, COD_RET_SEFIP) "
                                     "VALUES (:P, ' LICENÇA MEDICA', '2030-01-01', '2030-02-28', '08', :M, 'N', '01', "
                                     "'2030', '02', '2030', 'P1', 'Z5')"));
    db::Query upd(tx, QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET PROCESSA = 'N' WHERE MATRICULA = :M"));
    const auto t0 = Clock::now();
    for (int b = 1; b <= vinculos; ++b) {
        const QString m = entidade::Perfil::matricula(b);
        ins.bind("P", b).bind("M", m).executeUpdate();
        upd.bind("M", m).executeUpdate();
    }
    tx.commitRetaining();
    const double s = secondsSince(t0);
    tx.execute(QStringLiteral("DELETE FROM AFASTAMENTO WHERE ANO_INI = '2030'"));
    tx.execute(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET PROCESSA = 'S'"));
    recolher(tx);
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);   // figures as they come
    entidade::Parametros p;
    p.vinculos = numeroDeVinculos(argc, argv, 50000, "bench_manutencao_massa [N [DIR]]");
    if (p.vinculos == 0)
        return 2;
    QTemporaryDir dir;
    if (!prepararBancos(dir, argc, argv, 2))
        return 1;
    SemMensagens sink;
    db::ConnectParams cp;
    cp.database = dir.filePath(QStringLiteral("folha.fdb"));
    db::Attachment att = db::Attachment::attach(cp);
    db::Transaction tx(att);
    p.impostos = true;
    entidade::gerar(tx, p);
    tx.execute("DELETE FROM AFASTAMENTO");
    tx.execute("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = 'S', INS_EVE_LIC_MED = 'N', CAD_FERIAS_AUTOMATICO = 'N', "
               "ABAT_IRRF = '01', DIG_PM_INSS_IR = 'N', SALARIO_FAMILIA = '01', FRM_FERIAS_AUTOMATICO = 'N'");
    valoresComoCalculados(tx);
    tx.commit();

    std::vector<payroll::ItemMassa> todos;
    for (int b = 1; b <= p.vinculos; ++b)
        todos.push_back({entidade::Perfil::matricula(b), {}, std::nullopt, std::nullopt});
    const payroll::AmbienteMassa amb{"BENCH", QDate(2024, 5, 31), payroll::calculoLote(tx, "BENCH", QDate(2024, 5, 31), sink)};
    const auto op = [](char codigo, int evento = 0) {
        payroll::OperacaoMassa o;
        o.codigo = QLatin1Char(codigo);
        o.tipo = "N";
        if (evento)
            o.evento = QString::number(evento);
        return o;
    };
    const auto rodar = [&](const payroll::OperacaoMassa& o, const char* nome, double bruto, double alvo) {
        const auto t0 = Clock::now();
        const payroll::ResultadoMassa r = payroll::executarManutencaoMassa(tx, amb, o, todos);
        const double s = secondsSince(t0);
        std::printf("operation '%c' %s: %d bonds handled, %zu failures, %.2f s (%.0f bonds/s); raw %.2f s; "
                    "ratio %.2f (target <= %.1f)\n",
                    o.codigo.toLatin1(), nome, r.tratados, r.falhas.size(), s, r.tratados / s, bruto, s / bruto, alvo);
    };
    const auto linhasDaFolha = [&] {
        return long(db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE ANO_REF = :A AND MES_REF = :M AND "
                                                  "TIPOFOLHA = 'N'"),
                               {{"A", p.ano}, {"M", p.mes}})
                        .toInt());
    };
    std::printf("%d bonds, normal payroll %s/%s; the machine is shared with other sessions\n", p.vinculos,
                qPrintable(p.ano), qPrintable(p.mes));

    for (const bool ativa : {true, false}) {
        auditoriaFolha(att, ativa);
        tx.start(att);
        const long linhas = linhasDaFolha();
        std::printf("\naudit LOG_FOLHA %s; %ld pay rows in the payroll\n", ativa ? "active" : "inactive", linhas);
        const double reescrita = insercaoBrutaMassa(tx, linhas, p.vinculos);
        std::printf("raw FOLHA insert of %ld rows (a recomputation's rewrite): %.2f s (%.0f rows/s)\n", linhas,
                    reescrita, linhas / reescrita);

        rodar(op('4'), "recompute", reescrita, 3);
        recolher(tx);

        const double novas = insercaoBrutaMassa(tx, p.vinculos, p.vinculos);
        payroll::OperacaoMassa inclui = op('2', entidade::evHoraExtra);
        inclui.quantidade = sys::Currency::fromUnits(2);
        rodar(inclui, "insert event", novas + reescrita, 3);
        recolher(tx);

        // The raw delete by bond and event, on a copy of the overtime rows.
        tx.execute(QStringLiteral("INSERT INTO FOLHA (%1) SELECT %2 FROM FOLHA WHERE ANO_REF = :A AND MES_REF = :M AND "
                                  "CD_PROVENTO = 6")
                       .arg(QString::fromLatin1(kColunas),
                            QString::fromLatin1(kColunas).replace("ANO_REF, MES_REF", "'2023', '03'")),
                   {{"A", p.ano}, {"M", p.mes}});
        tx.commitRetaining();
        const double apagadas = exclusaoBruta(tx, p.vinculos, "2023", "03", entidade::evHoraExtra);
        recolher(tx);
        rodar(op('1', entidade::evHoraExtra), "delete event", apagadas + reescrita, 3);

        // The raw leave is measured before and after the operation (each undone, not timed): the rows
        // the later one writes carry the record versions the earlier one left; the mean is the reference.
        payroll::OperacaoMassa afasta = op('6');
        afasta.afastamento = {QDate(2030, 1, 1), QDate(2030, 2, 28), "08 - LICENÇA MEDICA", "P1", "Z5", "01", "2030",
                              "02", "2030", false, false};
        const double afastAntes = afastamentoBruto(tx, p.vinculos);
        auto t0 = Clock::now();
        payroll::ResultadoMassa r6 = payroll::executarManutencaoMassa(tx, amb, afasta, todos);
        const double s6 = secondsSince(t0);
        tx.execute(QStringLiteral("DELETE FROM AFASTAMENTO WHERE ANO_INI = '2030'"));
        tx.execute(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET PROCESSA = 'S'"));
        recolher(tx);
        const double afastDepois = afastamentoBruto(tx, p.vinculos);
        std::printf("operation '6' leave: %d bonds handled, %.2f s (%.0f bonds/s); raw %.2f s before, %.2f s after; "
                    "ratio %.2f (target <= 1.5)\n",
                    r6.tratados, s6, r6.tratados / s6, afastAntes, afastDepois, s6 / ((afastAntes + afastDepois) / 2));

        // Delete every bond from the payroll. The raw delete takes the same rows back in the payroll (moved
        // from a copy, so that they too carry a back version, as recomputed rows do) and deletes them by bond;
        // a second copy restores the payroll (not timed).
        copiar(tx, p.ano, p.mes, "2023", "04");
        copiar(tx, p.ano, p.mes, "2023", "05");
        recolher(tx);
        const long antesDe3 = linhasDaFolha();
        t0 = Clock::now();
        const payroll::ResultadoMassa r3 = payroll::executarManutencaoMassa(tx, amb, op('3'), todos);
        const double s3 = secondsSince(t0);
        recolher(tx);
        const auto mover = [&](const char* mes) {
            tx.execute(QStringLiteral("UPDATE FOLHA SET ANO_REF = :A, MES_REF = :M WHERE ANO_REF = '2023' AND "
                                      "MES_REF = :DE"),
                       {{"A", p.ano}, {"M", p.mes}, {"DE", QString::fromLatin1(mes)}});
            recolher(tx);
        };
        mover("04");
        const double exclBruta = exclusaoBruta(tx, p.vinculos, qPrintable(p.ano), qPrintable(p.mes), 0);
        recolher(tx);
        mover("05");
        std::printf("operation '3' delete bond: %d bonds handled, %ld rows, %.2f s (%.0f bonds/s); raw %.2f s; "
                    "ratio %.2f (target <= 1.5)\n",
                    r3.tratados, antesDe3, s3, r3.tratados / s3, exclBruta, s3 / exclBruta);
        tx.commit();
        std::printf("peak memory %ld MiB\n", picoMiB());
    }
    return 0;
}
