// The return-file reader over a whole entity: a PASEP FOPAG answer naming every person of the
// synthetic entity (one accepted line each, found by CPF) imported as PASEP pay rows, against
// the raw rate of the same FOLHA rows written by one prepared insert, measured in the same run:
//   R  the rows (already in memory) inserted by one prepared statement in one transaction,
//      rolled back; run before and after T, the faster pass counts;
//   T  the whole OK of the mode: the file read and checked, the event and closed-payroll
//      checks, the bonds and persons read once, the lookups in memory, the rows written
//      through the pay-row store's prepared insert, the commit.
// The pay-row audit trigger is active on both sides (every FOLHA row is audited).
// Target: T <= 2 x R.
//
// Then the Banco do Brasil consignment return over the same entity: a file of 20,000 detail
// lines of the entity's persons (found by CPF) for its "EC" event, with the margin critique:
//   RB the same FOLHA rows and their RETORNO_MARGEM rows (in memory) inserted by two prepared
//      statements in one transaction, rolled back; run before and after TB, the faster counts;
//   TB the whole OK of the mode (file read and checked, event and closed-payroll checks, the
//      bonds, persons, first pay rows and nets read once, the rows written, the not-imported
//      list, the commit).
// Target: TB <= 3 x RB.
//
//   bench_retornos [N [DIR]]
//       the number of bonds (default 50000); DIR holds folha.fdb and auditoria.fdb to copy
//       ("-": created from schema/).

#include "BenchEntidade.h"
#include "EntidadeSintetica.h"

#include "bank/RetornoBanco.h"
#include "bank/RetornoDescontos.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

using benchentidade::Clock;
using benchentidade::secondsSince;

using benchentidade::cargaMedia;

struct Linha
{
    QString matricula;
    qint64 pessoa = 0;
    qint64 depto = 0, setor = 0, orgao = 0, lotacao = 0, fonte = 0, unidOrc = 0, cargo = 0, vinculo = 0;
    qint64 cents = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = benchentidade::numeroDeVinculos(argc, argv, 50000, "bench_retornos [N [DIR]]");
    if (n == 0)
        return 2;
    QTemporaryDir dir;
    if (!benchentidade::prepararBancos(dir, argc, argv, 2))
        return 1;
    std::printf("load average at start: %s\n", qPrintable(cargaMedia()));
    db::Attachment att = benchentidade::anexarSemAuditoria(dir); // the entity goes in unaudited
    {
        db::Transaction tx(att);
        entidade::Parametros p;
        p.vinculos = n;
        const entidade::Resumo r = entidade::gerar(tx, p);
        tx.commit();
        std::printf("entity: %d persons, %d bonds, %d pay rows of %s/%s\n", r.pessoas, r.vinculos, r.linhasFolha,
                    qPrintable(p.mes), qPrintable(p.ano));
    }
    benchentidade::atualizarEstatisticas(att);
    {
        db::Transaction ddl(att);
        ddl.executeImmediate(QStringLiteral("ALTER TRIGGER LOG_FOLHA ACTIVE"));
        ddl.commit();
    }

    // The event, the answer file and the rows it gives (each person's lowest registration).
    db::Transaction tx(att);
    const qint64 evento =
        db::scalar(tx, QStringLiteral("SELECT MIN(CODIGO) FROM PROVENTOS WHERE TIPO = '+' AND CPROV <> 'SB'")).toInt();
    std::vector<Linha> linhas;
    {
        db::Query q(tx, QStringLiteral("SELECT VF.MATRICULA, VF.CD_FUNCIONA, VF.DEPARTAMENTO, VF.SETOR, VF.ORGAO, "
                                       "VF.LOTACAO, VF.FONTE, VF.CD_UNID_ORC, VF.CARGO, VF.VINCULO, F.CPF FROM "
                                       "FUNCIONARIO F JOIN VINCULOS_FUNCIONARIO VF ON VF.CD_FUNCIONA = F.MATRICULA "
                                       "ORDER BY VF.MATRICULA"));
        q.execute();
        QSet<QString> cpfs;
        QFile f(dir.filePath(QStringLiteral("FOPAG.RET")));
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        while (q.next()) {
            const QString cpf = q.value(10).toString();
            if (cpfs.contains(cpf))
                continue;
            cpfs.insert(cpf);
            Linha l;
            l.matricula = q.value(0).toString();
            l.pessoa = q.value(1).toInt();
            l.depto = q.value(2).toInt();
            l.setor = q.value(3).toInt();
            l.orgao = q.value(4).toInt();
            l.lotacao = q.value(5).toInt();
            l.fonte = q.value(6).toInt();
            l.unidOrc = q.value(7).toInt();
            l.cargo = q.value(8).toInt();
            l.vinculo = q.value(9).toInt();
            l.cents = 10000 + qint64(linhas.size() % 9000);
            QString texto(117, u' ');
            texto.replace(22, 11, cpf.leftJustified(11, u' ').left(11));
            texto.replace(33, 11, QStringLiteral("00000000000"));
            texto.replace(85, 1, QStringLiteral("1"));
            texto.replace(106, 11, QString::number(l.cents).rightJustified(11, u'0'));
            f.write(texto.toLatin1() + "\r\n");
            linhas.push_back(l);
        }
    }
    tx.commit();
    std::printf("answer file: %zu accepted lines, event %lld\n", linhas.size(), static_cast<long long>(evento));

    const auto raw = [&]() {
        db::Transaction t(att);
        const auto t0 = Clock::now();
        db::Query ins(t, QStringLiteral(
                             "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                             "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, "
                             "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, "
                             "CD_CARGO, VINCULO) VALUES ('2024-06-03', '2024', '05', 'bench', :P, :M, :E, 'PS', 'P', 'M', "
                             "'N', 1, :V, :V, 'C', 'P', 'N', '1', :O, :U, :S, :L, :F, :D, :C, :VI)"));
        for (const Linha& l : linhas) {
            const sys::Currency v = sys::Currency::fromCents(l.cents);
            ins.bind(QStringLiteral("P"), l.pessoa).bind(QStringLiteral("M"), l.matricula).bind(QStringLiteral("E"), evento);
            ins.bind(QStringLiteral("V"), v).bind(QStringLiteral("O"), l.orgao).bind(QStringLiteral("U"), l.unidOrc);
            ins.bind(QStringLiteral("S"), l.setor).bind(QStringLiteral("L"), l.lotacao).bind(QStringLiteral("F"), l.fonte);
            ins.bind(QStringLiteral("D"), l.depto).bind(QStringLiteral("C"), l.cargo).bind(QStringLiteral("VI"), l.vinculo);
            ins.executeUpdate();
        }
        const double s = secondsSince(t0);
        t.rollback();
        return s;
    };

    const double r1 = raw();
    std::printf("R  pass 1: %zu rows in %.2f s (%.0f rows/s)\n", linhas.size(), r1, linhas.size() / r1);

    benchentidade::SemMensagens sink;
    bank::AmbienteRetorno amb;
    db::Transaction principal(att);
    amb.tx = &principal;
    amb.mensagens = &sink;
    amb.usuario = QStringLiteral("bench");
    amb.raiz = dir.path();
    amb.checarpermissoes = [](const QString&, const QString&) { return true; };
    amb.perguntar = [](const QString&) { return false; };
    bank::PedidoRetorno pedido;
    pedido.modo = bank::returns::ModoRetorno::PasepFopag;
    pedido.arquivo = dir.filePath(QStringLiteral("FOPAG.RET"));
    pedido.evento = QString::number(evento);
    const auto t0 = Clock::now();
    const auto listagem = bank::executarRetorno(amb, pedido);
    const double tt = secondsSince(t0);
    const qint64 escritas =
        db::scalar(principal, QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE TIPOFOLHA = 'P'")).toInt();
    std::printf("T  the mode's whole run: %lld rows in %.2f s (%.0f rows/s), %s, %d messages\n",
                static_cast<long long>(escritas), tt, escritas / tt, listagem ? "listing made" : "NO LISTING",
                sink.vistas);
    principal.execute(QStringLiteral("DELETE FROM FOLHA WHERE TIPOFOLHA = 'P'"));
    principal.commit();

    const double r2 = raw();
    std::printf("R  pass 2: %.2f s\n", r2);
    const double r = std::min(r1, r2);
    std::printf("\nN %d: R %.2f s (%.0f rows/s), T %.2f s (%.0f rows/s), T/R %.2f (target <= 2), audit trigger on both\n",
                n, r, linhas.size() / r, tt, escritas / tt, tt / r);
    const bool pasepOk = listagem && escritas == qint64(linhas.size());

    // ------------------------------------------------------------ Banco do Brasil consignments
    db::Transaction tc(att);
    const qint64 ec = db::scalar(tc, QStringLiteral("SELECT MIN(CODIGO) FROM PROVENTOS WHERE CPROV = 'EC'")).toInt();
    const std::size_t nConsig = std::min<std::size_t>(20000, linhas.size());
    {
        QHash<QString, QString> cpfDe;
        db::Query q(tc, QStringLiteral("SELECT VF.MATRICULA, F.CPF FROM FUNCIONARIO F JOIN VINCULOS_FUNCIONARIO VF ON "
                                       "VF.CD_FUNCIONA = F.MATRICULA"));
        q.execute();
        while (q.next())
            cpfDe.insert(q.value(0).toString(), q.value(1).toString());
        QFile f(dir.filePath(QStringLiteral("CONSIGBB.RET")));
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        for (std::size_t i = 0; i < nConsig; ++i) {
            QString texto(240, u' ');
            texto.replace(7, 1, QStringLiteral("3"));
            texto.replace(15, 30, QStringLiteral("SERVIDOR %1").arg(i).leftJustified(30));
            texto.replace(51, 11, cpfDe.value(linhas[i].matricula).leftJustified(11).left(11));
            texto.replace(105, 4, QStringLiteral("0306"));
            texto.replace(143, 9, QString::number(linhas[i].cents).rightJustified(9, u'0'));
            f.write(texto.toLatin1() + "\r\n");
        }
    }
    tc.commit();
    std::printf("\nconsignment file: %zu detail lines, event %lld\n", nConsig, static_cast<long long>(ec));

    const auto rawConsig = [&]() {
        db::Transaction t(att);
        const auto t0 = Clock::now();
        db::Query ins(t, QStringLiteral(
                             "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                             "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, "
                             "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, "
                             "CD_CARGO, VINCULO, REF) VALUES ('2024-06-03', '2024', '05', 'bench', :P, :M, :E, 'EC', 'D', "
                             "'M', 'N', 1, :V, :V, 'C', 'N', 'N', '1', :O, :U, :S, :L, :F, :D, :C, :VI, '03/6')"));
        db::Query rm(t, QStringLiteral("INSERT INTO RETORNO_MARGEM (CPF, LINHA, STATUS, COMPETENCIA, VALOR, MATRICULA, "
                                       "PROVENTO, MOTIVO, NOME, ORGAO, CD_FUNCIONA, ID_FOLHA) VALUES ('00000000000', :LI, "
                                       "'S', '202405', :V, :M, :E, 'H0', :N, :O, :P, NULL)"));
        const QString linhaTexto(230, u' ');
        for (std::size_t i = 0; i < nConsig; ++i) {
            const Linha& l = linhas[i];
            const sys::Currency v = sys::Currency::fromCents(l.cents);
            ins.bind(QStringLiteral("P"), l.pessoa).bind(QStringLiteral("M"), l.matricula).bind(QStringLiteral("E"), ec);
            ins.bind(QStringLiteral("V"), v).bind(QStringLiteral("O"), l.orgao).bind(QStringLiteral("U"), l.unidOrc);
            ins.bind(QStringLiteral("S"), l.setor).bind(QStringLiteral("L"), l.lotacao).bind(QStringLiteral("F"), l.fonte);
            ins.bind(QStringLiteral("D"), l.depto).bind(QStringLiteral("C"), l.cargo).bind(QStringLiteral("VI"), l.vinculo);
            ins.executeUpdate();
            rm.bind(QStringLiteral("LI"), linhaTexto).bind(QStringLiteral("V"), v).bind(QStringLiteral("M"), l.matricula);
            rm.bind(QStringLiteral("E"), ec).bind(QStringLiteral("N"), QStringLiteral("SERVIDOR"));
            rm.bind(QStringLiteral("O"), l.orgao).bind(QStringLiteral("P"), l.pessoa);
            rm.executeUpdate();
        }
        const double s = secondsSince(t0);
        t.rollback();
        return s;
    };
    const double rb1 = rawConsig();
    std::printf("RB pass 1: %zu FOLHA and %zu RETORNO_MARGEM rows in %.2f s (%.0f lines/s)\n", nConsig, nConsig, rb1,
                nConsig / rb1);

    db::Transaction consig(att);
    const qint64 antes = db::scalar(consig, QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE CD_PROVENTO = :E"),
                                    {{QStringLiteral("E"), ec}})
                             .toInt();
    amb.tx = &consig;
    pedido.modo = bank::returns::ModoRetorno::ConsigBB;
    pedido.arquivo = dir.filePath(QStringLiteral("CONSIGBB.RET"));
    pedido.evento = QString::number(ec);
    pedido.criticarMargem = true;
    const auto tb0 = Clock::now();
    const auto listagemBB = bank::executarRetorno(amb, pedido);
    const double tb = secondsSince(tb0);
    const qint64 novas = db::scalar(consig, QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE CD_PROVENTO = :E"),
                                    {{QStringLiteral("E"), ec}})
                             .toInt()
                         - antes;
    const qint64 margens = db::scalar(consig, QStringLiteral("SELECT COUNT(*) FROM RETORNO_MARGEM")).toInt();
    std::printf("TB the mode's whole run: %lld FOLHA and %lld RETORNO_MARGEM rows in %.2f s (%.0f lines/s), %s, %d "
                "messages\n",
                static_cast<long long>(novas), static_cast<long long>(margens), tb, nConsig / tb,
                listagemBB ? "listing made" : "NO LISTING", sink.vistas);
    consig.execute(QStringLiteral("DELETE FROM FOLHA WHERE CD_PROVENTO = :E AND USUARIO = 'bench'"), {{QStringLiteral("E"), ec}});
    consig.execute(QStringLiteral("DELETE FROM RETORNO_MARGEM"));
    consig.commit();
    const double rb2 = rawConsig();
    std::printf("RB pass 2: %.2f s\n", rb2);
    const double rb = std::min(rb1, rb2);
    std::printf("\nN %d, %zu lines: RB %.2f s (%.0f lines/s), TB %.2f s (%.0f lines/s), TB/RB %.2f (target <= 3), "
                "audit trigger on both\n",
                n, nConsig, rb, nConsig / rb, tb, nConsig / tb, tb / rb);
    std::printf("load average at end: %s\n", qPrintable(cargaMedia()));
    return pasepOk && listagemBB && novas > 0 ? 0 : 1;
}
