// Employee movements and collective dismissal over the synthetic entity,
// against the raw prepared write of the rows each changes, measured in the
// same run, once with the audit triggers of the bonds and the pay rows on and
// once with them off:
//   movement:  every bond moved to another posting (the value checked, one
//              prepared update per bond, one commit), against one prepared
//              update of the same column per bond and one commit. Target <= 1.5.
//   dismissal: every bond dismissed with its pay rows of the latest payroll
//              deleted (one commit), against the raw prepared delete of as
//              many pay rows per bond and update of the bond, one commit.
//              Target <= 1.5.
// The selections (filter and search) are timed apart.
//
//   bench_movimentos [N [DIR]]
//       N bonds (default 50000); DIR holds folha.fdb and auditoria.fdb to copy
//       ("-" or none: created from schema/)

#include "BenchEntidade.h"
#include "EntidadeSintetica.h"

#include "data/PayRowStore.h"
#include "payroll/DesligamentoColetivo.h"
#include "payroll/MovimentacaoFuncionarios.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

using namespace benchentidade;

void auditoria(db::Attachment& att, bool ativa)
{
    db::Transaction ddl(att);
    for (const char* t : {"LOG_FOLHA", "LOG_VINCULOS_FUNCIONARIO"})
        ddl.executeImmediate(QStringLiteral("ALTER TRIGGER %1 %2").arg(QLatin1String(t), ativa ? "ACTIVE" : "INACTIVE"));
    ddl.commit();
}

// The normal payroll's rows of one competence copied into another (not timed).
void copiarFolha(db::Transaction& tx, const char* de, const char* para)
{
    QStringList colunas = calculation::payRowSelectList().split(QStringLiteral(", "));
    colunas.removeAll(QStringLiteral("CODIGO"));
    QStringList origem = colunas;
    origem.replaceInStrings(QStringLiteral("ANO_REF"), QStringLiteral("'%1'").arg(QLatin1String(para).left(4)));
    origem.replaceInStrings(QStringLiteral("MES_REF"), QStringLiteral("'%1'").arg(QLatin1String(para).mid(4, 2)));
    tx.execute(QStringLiteral("INSERT INTO FOLHA (%1) SELECT %2 FROM FOLHA WHERE ANO_REF || MES_REF = :C")
                   .arg(colunas.join(QStringLiteral(", ")), origem.join(QStringLiteral(", "))),
               {{QStringLiteral("C"), QString::fromLatin1(de)}});
}

// Reads every row of the written tables in a transaction of its own (not
// timed): the versions an earlier step left are collected here, so each
// timed step starts from the same state of its rows.
void recolher(db::Attachment& att)
{
    // Twice, with a pause: the engine's background collector finishes what
    // the first pass handed it before the timed step begins.
    for (int i = 0; i < 2; ++i) {
        db::Transaction t(att);
        for (const char* sql : {"SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO WHERE LOTACAO >= 0",
                                "SELECT COUNT(*) FROM FOLHA WHERE QUANTIDADE IS NULL OR QUANTIDADE >= 0"})
            (void)db::scalar(t, QString::fromLatin1(sql));
        t.commit();
        QThread::msleep(500);
    }
}

long linhasDe(db::Transaction& tx, const char* comp)
{
    return long(db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE ANO_REF || MES_REF = :C"),
                           {{QStringLiteral("C"), QString::fromLatin1(comp)}})
                    .toInt());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);   // figures as they come
    entidade::Parametros p;
    p.vinculos = numeroDeVinculos(argc, argv, 50000, "bench_movimentos [N [DIR]]");
    if (p.vinculos == 0)
        return 2;
    QTemporaryDir dir;
    if (!prepararBancos(dir, argc, argv, 2))
        return 1;
    try {
        db::ConnectParams cp;
        cp.database = dir.filePath(QStringLiteral("folha.fdb"));
        db::Attachment att = db::Attachment::attach(cp);
        db::Transaction tx(att);
        entidade::gerar(tx, p);
        tx.execute("UPDATE PARAMS_SYSTEM SET UF = 'PA'");
        tx.commit();
        std::printf("%d bonds, normal payroll %s/%s\n", p.vinculos, qPrintable(p.ano), qPrintable(p.mes));

        int rodada = 0;
        for (const bool ativa : {true, false}) {
            ++rodada;
            // The untimed copies: a payroll for the raw deletes (an older competence) and the
            // latest payroll kept aside for the next round.
            auditoria(att, false);
            tx.start(att);
            tx.execute("UPDATE VINCULOS_FUNCIONARIO SET ATIVO = 'S', PROCESSA = 'S', DATA_DESLIG = NULL, "
                       "COD_DESLIG = NULL, MOTIV_AFAST = NULL");
            if (rodada == 1)
                copiarFolha(tx, "202405", "202001");   // kept for the next round
            else
                copiarFolha(tx, "202001", "202405");
            for (const char* c : {"202404", "202312", "202311"})
                copiarFolha(tx, "202405", c);
            tx.commit();
            auditoria(att, ativa);
            tx.start(att);
            std::printf("\naudit LOG_FOLHA, LOG_VINCULOS_FUNCIONARIO %s\n", ativa ? "active" : "inactive");

            // ---- movement: every bond to another posting
            auto t0 = Clock::now();
            payroll::FiltroMovimentacao f;
            f.escolhas.vinculos = {1, 2, 3, 4};
            const auto selecionados = payroll::selecionarMovimentacao(tx, f);
            std::vector<QString> matriculas;
            matriculas.reserve(selecionados.size());
            for (const auto& v : selecionados)
                matriculas.push_back(v.matricula);
            const double selecao = secondsSince(t0);
            std::printf("movement selection: %zu bonds, %.2f s\n", matriculas.size(), selecao);

            // Raw and run alternate (raw, run, run, raw), each from a fresh
            // transaction after the versions of the step before were collected:
            // whichever goes second over the same rows pays for the first one's versions.
            const auto bruto = [&](int valor) {
                tx.commit();
                recolher(att);
                tx.start(att);
                const auto t = Clock::now();
                {
                    db::Query up(tx, QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET LOTACAO = :V WHERE MATRICULA = :M"));
                    up.bind(QStringLiteral("V"), valor);
                    for (const QString& m : matriculas)
                        up.bind(QStringLiteral("M"), m).executeUpdate();
                }
                tx.commitRetaining();
                return secondsSince(t);
            };
            const auto movimento = [&](int valor) {
                tx.commit();
                recolher(att);
                tx.start(att);
                const auto t = Clock::now();
                const auto destino = payroll::resolverDestino(tx, payroll::movLotacao, false, QString::number(valor));
                payroll::executarMovimentacao(tx, destino, matriculas, [](int, int) { return true; });
                return secondsSince(t);
            };
            const double b1 = bruto(1);
            const double m1 = movimento(2);
            const double m2 = movimento(1);
            const double b2 = bruto(2);
            const double brutoMov = b1 + b2, mov = m1 + m2;
            std::printf("raw update of %zu bonds, twice: %.2f + %.2f s (%.0f rows/s)\n", matriculas.size(), b1, b2,
                        2 * matriculas.size() / brutoMov);
            std::printf("movement of %zu bonds, twice: %.2f + %.2f s (%.0f bonds/s)\n", matriculas.size(), m1, m2,
                        2 * matriculas.size() / mov);
            std::printf("ratio movement/raw update: %.2f (target <= 1.5); with its selection %.2f\n", mov / brutoMov,
                        (mov + 2 * selecao) / brutoMov);

            // ---- dismissal: every bond, its pay rows of the latest payroll deleted
            t0 = Clock::now();
            payroll::FiltroDesligamento fd;
            fd.tipoFolha = QStringLiteral("N");
            fd.escolhas.vinculos = {1, 2, 3, 4};
            const auto lista = payroll::pesquisarDesligamento(tx, fd);
            std::vector<QString> alvo;
            alvo.reserve(lista.size());
            for (const auto& l : lista)
                alvo.push_back(l.matricula);
            const double pesquisa = secondsSince(t0);
            std::printf("dismissal search: %zu bonds, %.2f s\n", alvo.size(), pesquisa);

            // Raw and run alternate again: raw over a copy of the payroll in an older
            // competence, the run over the latest (emptied by the first run, the
            // next one becomes the latest), run, raw over another copy.
            payroll::DadosDesligamento d;
            d.dataDeslig = QDate(2024, 5, 31);
            d.codDeslig = QStringLiteral("11");
            d.motivo = QStringLiteral("bench");
            payroll::OpcoesDesligamento o;
            o.tipoFolha = QStringLiteral("N");
            o.excluirEventos = true;
            long linhasBruto = 0, linhasRun = 0;
            const auto brutoDesl = [&](const char* ano, const char* mes) {
                linhasBruto += linhasDe(tx, (QByteArray(ano) + mes).constData());
                tx.commit();
                recolher(att);
                tx.start(att);
                const auto t = Clock::now();
                {
                    db::Query del(tx, QStringLiteral("DELETE FROM FOLHA WHERE MATRICULA = :M AND ANO_REF = :A AND "
                                                     "MES_REF = :MS AND TIPOFOLHA = 'N'"));
                    del.bind(QStringLiteral("A"), QString::fromLatin1(ano)).bind(QStringLiteral("MS"), QString::fromLatin1(mes));
                    db::Query up(tx, QStringLiteral(
                        "UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = :D, COD_DESLIG = :C, MOTIV_AFAST = :MO, "
                        "ATIVO = 'N', PROCESSA = 'N' WHERE MATRICULA = :M"));
                    up.bind(QStringLiteral("D"), QDate(2024, 4, 30)).bind(QStringLiteral("C"), QStringLiteral("12"))
                        .bind(QStringLiteral("MO"), QStringLiteral("BRUTO"));
                    for (const QString& m : alvo) {
                        del.bind(QStringLiteral("M"), m).executeUpdate();
                        up.bind(QStringLiteral("M"), m).executeUpdate();
                    }
                }
                tx.commitRetaining();
                return secondsSince(t);
            };
            int desligados = 0;
            const auto desligamento = [&] {
                linhasRun += linhasDe(tx, qPrintable(payroll::competenciaMaisRecente(tx)));
                tx.commit();
                recolher(att);
                tx.start(att);
                const auto t = Clock::now();
                desligados += payroll::executarDesligamento(tx, d, o, alvo, [](int, int) { return true; }).desligados;
                return secondsSince(t);
            };
            const double r1 = brutoDesl("2023", "12");
            const double d1 = desligamento();
            const double d2 = desligamento();
            const double r2 = brutoDesl("2023", "11");
            const double brutoDes = r1 + r2, des = d1 + d2;
            std::printf("raw delete of %ld pay rows and update of the bonds, twice: %.2f + %.2f s (%.0f bonds/s)\n",
                        linhasBruto, r1, r2, 2 * alvo.size() / brutoDes);
            std::printf("dismissal of %d bonds with %ld pay rows, twice: %.2f + %.2f s (%.0f bonds/s)\n", desligados,
                        linhasRun, d1, d2, desligados / des);
            std::printf("ratio dismissal/raw write: %.2f (target <= 1.5); with its search %.2f\n", des / brutoDes,
                        (des + 2 * pesquisa) / brutoDes);
            tx.commit();
        }
        std::printf("\npeak memory %ld MiB\n", picoMiB());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
