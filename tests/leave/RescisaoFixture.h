#pragma once
// A dismissed bond's payroll for the rescission tests: the engines' small
// entity with an event for each rescission category, base salary counted in
// the vacation bases, rows of the month before the dismissal (April 2024) and
// of the receipt month (May 2024), and the rescission records.

#include "../calculation/MotorFixture.h"

#include "leave/CalculoRescisao.h"
#include "leave/Rescisao.h"

namespace rescisaotest {

namespace ev = calctest::ev;

// The rescission categories' events (beside the engines' fixture's).
enum : int { AV = 60, FI, DI, FP, TP, DP2 };

// An engine that fails on the database, for the one-unit tests.
struct MotorComFalha : calculation::CalculoFolha
{
    db::Transaction& tx;
    explicit MotorComFalha(db::Transaction& t) : tx(t) {}
    void Calcula(const QString&, const QString&, const QString&, const QString&, const QString&, const QString&,
                 const QString&, calculation::TTipoDecimo) override
    {
        tx.execute("INSERT INTO TABELA_QUE_NAO_EXISTE (X) VALUES (1)");
    }
};

// An engine that leaves the rows as they are, to see what the rescission itself writes.
struct MotorNulo : calculation::CalculoFolha
{
    void Calcula(const QString&, const QString&, const QString&, const QString&, const QString&, const QString&,
                 const QString&, calculation::TTipoDecimo) override
    {
    }
};

struct RescisaoFixture : calctest::MotorFixture
{
    enum class Motor { Programa, Nulo, Falha } motor = Motor::Programa;

    RescisaoFixture()
    {
        evento(AV, "AV", '+', 'M', false, false, false, false, nullptr, "062");
        evento(FI, "FI", '+', 'M', false, false, false, false, nullptr, "063");
        evento(DI, "DI", '+', 'M', false, false, false, false, nullptr, "064");
        evento(FP, "FP", '+', 'M', false, false, false, false, nullptr, "065");
        evento(TP, "TP", '+', 'M', false, false, false, false, nullptr, "066");
        tx.execute("UPDATE PROVENTOS SET ACUM_3FERIAS = 'S' WHERE CPROV = 'SB'");
        tx.execute("UPDATE PARAMS_SYSTEM SET DEC_PROPORCIONAL = '01'");
        tx.commitRetaining();
    }

    // A dismissed bond: SB 3000 in April (typed) and SB in May, dismissed on `deslig`, every
    // acquisition period complete by then registered as taken (no vacation due).
    void dispensado(const QString& mat, int pessoa, int tipo, const char* deslig, const char* optPm = "N")
    {
        vinculo(mat, pessoa, tipo, "N", "N", optPm);
        const QDate d = QDate::fromString(QString::fromLatin1(deslig), Qt::ISODate);
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = :D WHERE MATRICULA = :M", {{"D", d}, {"M", mat}});
        feriasGozadas(mat, pessoa, QDate(2010, 3, 4), d);
        linha(mat, pessoa, {ev::SB, "30", "3000", "3000", 'D', "2024", "04"});
        linha(mat, pessoa, {ev::SB, "15", "3000", "1500"});
    }

    // Every acquisition period of the bond admitted on `admissao` complete by `deslig` registered as
    // taken: thirty days each.
    void feriasGozadas(const QString& mat, int pessoa, const QDate& admissao, const QDate& deslig)
    {
        for (QDate i = admissao; i.addYears(1) <= deslig; i = i.addYears(1))
            tx.execute("INSERT INTO FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM) "
                       "VALUES (GEN_ID(GEN_FERIAS_ID, 1), :P, :M, :I, :F, :G, :GF)",
                       {{"P", pessoa}, {"M", mat}, {"I", i}, {"F", i.addYears(1).addDays(-1)}, {"G", i.addYears(1)},
                        {"GF", i.addYears(1).addDays(29)}});
    }

    // A rescission record; its CODIGO.
    std::int64_t rescisao(const QString& mat, const char* tipo, const char* aviso, const char* ano = nullptr,
                          const char* mes = nullptr)
    {
        db::Query q(tx, QStringLiteral(
                            "INSERT INTO RESCISAO (CODIGO, MATRICULA, DATA_DESLIG, DTA_ADMISS, TIPO, TAVISOPREVIO, "
                            "FERIAS_VENCIDAS, ANO_REF, MES_REF) SELECT GEN_ID(GEN_RESCISAO_ID, 1), MATRICULA, "
                            "DATA_DESLIG, DAT_ADMISS, :T, :A, 'N', :ANO, :MES FROM VINCULOS_FUNCIONARIO "
                            "WHERE MATRICULA = :M RETURNING CODIGO"));
        q.bind("T", QString::fromLatin1(tipo))
            .bind("A", QString::fromLatin1(aviso))
            .bind("ANO", ano ? db::Value(QString::fromLatin1(ano)) : db::Value())
            .bind("MES", mes ? db::Value(QString::fromLatin1(mes)) : db::Value())
            .bind("M", mat);
        q.execute();
        q.next();
        const std::int64_t c = q.value(0).toInt();
        q.close();
        tx.commitRetaining();
        return c;
    }

    leave::AmbienteRescisao ambiente()
    {
        leave::AmbienteRescisao a{FuncaoGeral::DbCtx{tx, env}, {}, QStringLiteral("ADMIN"), &sink};
        const calculation::FabricaCalculo falha =
            [](calculation::ContextoCalculo& c) -> std::unique_ptr<calculation::CalculoFolha> {
            return std::make_unique<MotorComFalha>(c.db.tx);
        };
        const calculation::FabricaCalculo nulo =
            [](calculation::ContextoCalculo&) -> std::unique_ptr<calculation::CalculoFolha> {
            return std::make_unique<MotorNulo>();
        };
        if (motor == Motor::Falha)
            a.motores = calculation::Motores{falha, falha};
        else if (motor == Motor::Nulo)
            a.motores = calculation::Motores{nulo, nulo};
        else
            a.motores = calculation::Motores{&calculation::criarCalculadorFolha, &calculation::criarUCalculosFolha};
        a.hoje = [] { return QDate(2024, 5, 31); };
        return a;
    }

    // The categories of the bond's rows of a payroll, sorted, one letter pair per row ("AV DP FP ...").
    QString categorias(const QString& mat, const char* mes = "05")
    {
        QStringList c;
        for (const calculation::PayRow& l : folha(mat, "2024", mes))
            c << l.cprov.trimmed();
        c.sort();
        return c.join(QLatin1Char(' '));
    }
};

} // namespace rescisaotest
