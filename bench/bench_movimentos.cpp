// Employee movements and collective dismissal over the synthetic entity,
// against the raw prepared write of the rows each changes, once with the
// audit triggers of the bonds and the pay rows on and once with them off:
//   movement:  every bond moved to another posting (the value checked, one
//              prepared update per bond, one commit), against one prepared
//              update of the same column per bond and one commit. Target <= 1.5.
//   dismissal: every bond dismissed with its pay rows of the latest payroll
//              deleted (one commit), against the raw prepared delete of the
//              same pay rows and update of the bond per bond, one commit.
//              Target <= 1.5.
// Every timed step starts from its own copy of the database as generated
// (same rows, no record versions left by another step; the copy's tables read
// once before the clock starts), so raw and run meet the same state. The
// selections (filter and search) are timed apart.
//
//   bench_movimentos [N [DIR]]
//       N bonds (default 50000); DIR holds folha.fdb and auditoria.fdb to copy
//       ("-" or none: created from schema/)

#include "BenchEntidade.h"
#include "EntidadeSintetica.h"

#include "payroll/DesligamentoColetivo.h"
#include "payroll/MovimentacaoFuncionarios.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

using namespace benchentidade;

const char* const kArquivos[] = {"folha.fdb", "auditoria.fdb"};

// A fresh copy of the generated databases in `trabalho`, attached, with the
// audit triggers as asked and every row of the written tables read once.
db::Attachment copiaDoGerado(const QString& gerado, const QString& trabalho, bool auditoria)
{
    for (const char* f : kArquivos) {
        const QString destino = QDir(trabalho).filePath(QString::fromLatin1(f));
        QFile::remove(destino);
        if (!QFile::copy(QDir(gerado).filePath(QString::fromLatin1(f)), destino))
            throw std::runtime_error("cannot copy the generated database");
    }
    db::ConnectParams cp;
    cp.database = QDir(trabalho).filePath(QStringLiteral("folha.fdb"));
    db::Attachment att = db::Attachment::attach(cp);
    db::Transaction t(att);
    for (const char* trg : {"LOG_FOLHA", "LOG_VINCULOS_FUNCIONARIO"})
        t.executeImmediate(QStringLiteral("ALTER TRIGGER %1 %2").arg(QLatin1String(trg), auditoria ? "ACTIVE" : "INACTIVE"));
    t.commit();
    t.start(att);
    for (const char* sql : {"SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO WHERE LOTACAO >= 0",
                            "SELECT COUNT(*) FROM FOLHA WHERE QUANTIDADE IS NULL OR QUANTIDADE >= 0"})
        (void)db::scalar(t, QString::fromLatin1(sql));
    t.commit();
    return att;
}

// Times one step on its own copy: `preparar` untimed, `passo` timed (its own
// commit included).
double medir(const QString& gerado, const QString& trabalho, bool auditoria,
             const std::function<void(db::Transaction&)>& preparar, const std::function<void(db::Transaction&)>& passo)
{
    db::Attachment att = copiaDoGerado(gerado, trabalho, auditoria);
    db::Transaction tx(att);
    if (preparar)
        preparar(tx);
    tx.commit();
    tx.start(att);
    const auto t0 = Clock::now();
    passo(tx);
    tx.commit();
    const double s = secondsSince(t0);
    att.detach();
    return s;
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
    const QString gerado = dir.path();
    const QString trabalho = dir.filePath(QStringLiteral("trabalho"));
    QDir().mkpath(trabalho);
    try {
        {
            db::ConnectParams cp;
            cp.database = dir.filePath(QStringLiteral("folha.fdb"));
            db::Attachment att = db::Attachment::attach(cp);
            db::Transaction tx(att);
            entidade::gerar(tx, p);
            tx.execute("UPDATE PARAMS_SYSTEM SET UF = 'PA'");
            tx.commit();
            att.detach();
        }
        std::printf("%d bonds, normal payroll %s/%s\n", p.vinculos, qPrintable(p.ano), qPrintable(p.mes));

        for (const bool ativa : {true, false}) {
            std::printf("\naudit LOG_FOLHA, LOG_VINCULOS_FUNCIONARIO %s\n", ativa ? "active" : "inactive");
            std::vector<QString> matriculas;
            double selecao = 0;
            const auto selecionar = [&](db::Transaction& tx) {
                const auto t0 = Clock::now();
                payroll::FiltroMovimentacao f;
                f.escolhas.vinculos = {1, 2, 3, 4};
                matriculas.clear();
                for (const auto& v : payroll::selecionarMovimentacao(tx, f))
                    matriculas.push_back(v.matricula);
                selecao = secondsSince(t0);
            };

            // ---- movement: every bond to another posting
            const double brutoMov = medir(gerado, trabalho, ativa, selecionar, [&](db::Transaction& tx) {
                db::Query up(tx, QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET LOTACAO = :V WHERE MATRICULA = :M"));
                up.bind(QStringLiteral("V"), 2);
                for (const QString& m : matriculas)
                    up.bind(QStringLiteral("M"), m).executeUpdate();
            });
            std::printf("raw update of %zu bonds: %.2f s (%.0f rows/s)\n", matriculas.size(), brutoMov,
                        matriculas.size() / brutoMov);
            const double mov = medir(gerado, trabalho, ativa, selecionar, [&](db::Transaction& tx) {
                const auto destino = payroll::resolverDestino(tx, payroll::movLotacao, false, QStringLiteral("2"));
                payroll::executarMovimentacao(tx, destino, matriculas, [](int, int) { return true; });
            });
            std::printf("movement selection: %zu bonds, %.2f s\n", matriculas.size(), selecao);
            std::printf("movement: %zu bonds, %.2f s (%.0f bonds/s)\n", matriculas.size(), mov, matriculas.size() / mov);
            std::printf("ratio movement/raw update: %.2f (target <= 1.5); with its selection %.2f\n", mov / brutoMov,
                        (mov + selecao) / brutoMov);

            // ---- dismissal: every bond, its pay rows of the latest payroll deleted
            std::vector<QString> alvo;
            double pesquisa = 0;
            long linhas = 0;
            const auto pesquisar = [&](db::Transaction& tx) {
                const auto t0 = Clock::now();
                payroll::FiltroDesligamento fd;
                fd.tipoFolha = QStringLiteral("N");
                fd.escolhas.vinculos = {1, 2, 3, 4};
                alvo.clear();
                for (const auto& l : payroll::pesquisarDesligamento(tx, fd))
                    alvo.push_back(l.matricula);
                pesquisa = secondsSince(t0);
                linhas = long(db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE ANO_REF || MES_REF = "
                                                            "(SELECT MAX(ANO_REF || MES_REF) FROM FOLHA)"))
                                  .toInt());
            };
            const double brutoDes = medir(gerado, trabalho, ativa, pesquisar, [&](db::Transaction& tx) {
                db::Query del(tx, QStringLiteral("DELETE FROM FOLHA WHERE MATRICULA = :M AND ANO_REF = :A AND "
                                                 "MES_REF = :MS AND TIPOFOLHA = 'N'"));
                del.bind(QStringLiteral("A"), p.ano).bind(QStringLiteral("MS"), p.mes);
                db::Query up(tx, QStringLiteral(
                    "UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = :D, COD_DESLIG = :C, MOTIV_AFAST = :MO, "
                    "ATIVO = 'N', PROCESSA = 'N' WHERE MATRICULA = :M"));
                up.bind(QStringLiteral("D"), QDate(2024, 5, 31)).bind(QStringLiteral("C"), QStringLiteral("11"))
                    .bind(QStringLiteral("MO"), QStringLiteral("BENCH"));
                for (const QString& m : alvo) {
                    del.bind(QStringLiteral("M"), m).executeUpdate();
                    up.bind(QStringLiteral("M"), m).executeUpdate();
                }
            });
            std::printf("raw delete of %ld pay rows and update of %zu bonds: %.2f s (%.0f bonds/s)\n", linhas,
                        alvo.size(), brutoDes, alvo.size() / brutoDes);
            int desligados = 0;
            const double des = medir(gerado, trabalho, ativa, pesquisar, [&](db::Transaction& tx) {
                payroll::DadosDesligamento d;
                d.dataDeslig = QDate(2024, 5, 31);
                d.codDeslig = QStringLiteral("11");
                d.motivo = QStringLiteral("bench");
                payroll::OpcoesDesligamento o;
                o.tipoFolha = QStringLiteral("N");
                o.excluirEventos = true;
                desligados = payroll::executarDesligamento(tx, d, o, alvo, [](int, int) { return true; }).desligados;
            });
            std::printf("dismissal search: %zu bonds, %.2f s\n", alvo.size(), pesquisa);
            std::printf("dismissal: %d bonds, %ld pay rows deleted, %.2f s (%.0f bonds/s)\n", desligados, linhas, des,
                        desligados / des);
            std::printf("ratio dismissal/raw write: %.2f (target <= 1.5); with its search %.2f\n", des / brutoDes,
                        (des + pesquisa) / brutoDes);
        }
        std::printf("\npeak memory %ld MiB\n", picoMiB());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
