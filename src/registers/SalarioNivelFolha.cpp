/*
 * Pushes a salary level's salary into the latest normal payroll and recalculates the bonds
 * concerned. The checks come first and return early without writing: the SALBASE setting, the
 * operator's answer, then whether the payroll is closed. After that the rows are collected into a
 * list, and for each entry the base salary is updated before the engine runs. Everything shares
 * the caller's transaction, which is committed once at the end or rolled back as a whole.
 */
#include "registers/SalarioNivelFolha.h"

#include "calculation/TipoDecimo.h"
#include "data/FuncaoGeralCompetencia.h"
#include "data/PayRowStore.h"

#include <exception>
#include <memory>
#include <vector>

namespace registers {

namespace {

// One selected base-salary row: the arguments of the bond's calculation.
struct LinhaSb
{
    QString ano, mes, cdFunciona, matricula, cdCargo, tipoFolha;
    calculation::TTipoDecimo tipoDecimo = calculation::tdNone;
};

} // namespace

ResultadoSalarioNivel CarregarSalarioNivel(AmbienteSalarioNivel& a, std::int64_t nivel)
{
    db::Transaction& tx = a.db.tx;
    if (db::scalar(tx, QStringLiteral("SELECT FIRST 1 SALBASE FROM PARAMS_SYSTEM")).toString().trimmed()
        != QLatin1String("03"))
        return ResultadoSalarioNivel::NaoSeAplica;
    // Without a `perguntar` callback the run counts as refused, so payroll is not changed unless
    // someone has confirmed it.
    if (!a.perguntar || !a.perguntar(kMsgReajustarSalarios))
        return ResultadoSalarioNivel::Recusado;

    // Year comes before month, so the largest text is the latest competence: "202401" sorts after
    // "202312".
    const QString competencia =
        db::scalar(tx, QStringLiteral("SELECT MAX(ANO_REF || MES_REF) FROM FOLHA WHERE TIPOFOLHA = 'N'"))
            .toString()
            .trimmed();
    // With no normal payroll there is no six-character competence; the closed test is skipped, the
    // selection below finds no rows and the run ends as Feito.
    if (competencia.size() == 6 && FuncaoGeral::VerificaFolhaFechada(a.db, competencia, QStringLiteral("N"))) {
        // "202403" is shown as "03/2024".
        a.mensagens.show(data::kAttentionTitle,
                         kMsgFolhaFechadaSalarioNivel.arg(competencia.mid(4, 2) + QLatin1Char('/') + competencia.left(4)),
                         data::MessageSink::Icon::Warning);
        return ResultadoSalarioNivel::FolhaFechada;
    }

    const db::Value salario =
        db::scalar(tx, QStringLiteral("SELECT SALARIO FROM NIVEL_SALARIO WHERE CODIGO = :NIVEL"),
                   {{QStringLiteral("NIVEL"), nivel}});

    // The level's bonds' SB rows of that competence, one entry per row (a bond
    // with two rows is computed twice).
    std::vector<LinhaSb> linhas;
    {
        // The rows are copied out and the query ends with this block, before the loop starts to
        // change FOLHA, the table it reads.
        db::Query q(tx, QStringLiteral(
            "SELECT F.ANO_REF, F.MES_REF, F.CD_FUNCIONA, F.MATRICULA, F.CD_CARGO, F.TIPOFOLHA, F.TIPODECIMO "
            "FROM FOLHA F WHERE F.CPROV = 'SB' AND F.TIPOFOLHA = 'N' AND F.ANO_REF || F.MES_REF = :COMP "
            "AND F.MATRICULA IN (SELECT DISTINCT MATRICULA FROM VINCULOS_FUNCIONARIO WHERE CD_NIVSAL = :NIVEL) "
            "ORDER BY F.CODIGO"));
        q.bind(QStringLiteral("COMP"), competencia).bind(QStringLiteral("NIVEL"), nivel).execute();
        while (q.next()) {
            LinhaSb l;
            l.ano = q.value(0).toString().trimmed();
            l.mes = q.value(1).toString().trimmed();
            l.cdFunciona = q.value(2).toString().trimmed();
            l.matricula = q.value(3).toString().trimmed();
            l.cdCargo = q.value(4).toString().trimmed();
            l.tipoFolha = q.value(5).toString().trimmed();
            // 'F' final, 'A' advance; any other letter (a rescission's 'R' too) none.
            const QString decimo = q.value(6).toString().trimmed();
            l.tipoDecimo = decimo == QLatin1String("F")   ? calculation::tdFinal
                           : decimo == QLatin1String("A") ? calculation::tdAdiantamento
                                                          : calculation::tdNone;
            linhas.push_back(l);
        }
    }

    // Counts rows, not bonds, and may be 0; the status window is then still opened and closed.
    const int total = static_cast<int>(linhas.size());
    if (a.abrirStatus)
        a.abrirStatus(total);
    struct Fecha
    {
        // Refers to the caller's callback, whose environment outlives this guard. The destructor
        // closes the status window on return and on an exception alike, after the commit or
        // rollback below.
        const std::function<void()>& f;
        ~Fecha()
        {
            if (f)
                f();
        }
    } fecha{a.fecharStatus};

    try {
        // The bond's first SB row of the competence gets the level's salary.
        // ("+ 0": sorting the bond's few rows, rather than walking the whole key index in order for
        // each bond.)
        db::Query atualiza(tx, QStringLiteral(
            "UPDATE FOLHA SET BASE_CALCULO = :SALARIO WHERE CODIGO = (SELECT FIRST 1 CODIGO FROM FOLHA "
            "WHERE CPROV = 'SB' AND TIPOFOLHA = 'N' AND ANO_REF = :ANO AND MES_REF = :MES AND MATRICULA = :MAT "
            "ORDER BY CODIGO + 0)"));
        calculation::PayRowStore store(tx);
        const calculation::ConfiguracaoCalculo configuracao = calculation::lerConfiguracaoCalculo(tx);
        calculation::ContextoCalculo contexto{a.db, store, configuracao, a.usuario, a.hoje, a.mensagens};
        calculation::Motores motores;
        motores.antigo = a.antigo;
        // Declared after the store, settings and context it is built from, so it is destroyed
        // before them. One engine serves the whole list.
        std::unique_ptr<calculation::CalculoFolha> motor =
            calculation::EscolherCalculo(motores, contexto, calculation::Motor::Antigo);
        const QString nivsal = QString::number(nivel);
        int n = 0;
        for (const LinhaSb& l : linhas) {
            // The row is found by bond and competence, not by the list entry. If a bond has SB
            // rows with CODIGO 10 and 15, both turns write to row 10.
            atualiza.bind(QStringLiteral("SALARIO"), salario)
                .bind(QStringLiteral("ANO"), l.ano)
                .bind(QStringLiteral("MES"), l.mes)
                .bind(QStringLiteral("MAT"), l.matricula)
                .executeUpdate();
            // The new BASE_CALCULO is already written in the same transaction when the engine
            // starts. With two passes per entry, a bond with two SB rows is calculated four times.
            for (int vez = 0; vez < 2; ++vez)
                motor->Calcula(l.ano, l.mes, l.cdFunciona, l.matricula, nivsal, l.cdCargo, l.tipoFolha,
                               l.tipoDecimo);
            ++n;
            if (a.avancarStatus)
                a.avancarStatus(n, total);
        }
        // Anything the caller had left uncommitted in this transaction is committed too, and would
        // likewise be lost in the rollback below.
        tx.commitRetaining();
    } catch (const std::exception&) {
        try {
            if (tx.isActive())
                tx.rollbackRetaining();
        } catch (const std::exception&) {
        }
        throw;
    }
    return ResultadoSalarioNivel::Feito;
}

} // namespace registers
