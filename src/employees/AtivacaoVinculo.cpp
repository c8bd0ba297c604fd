/*
 * Adds or removes the base-salary row of an employee's bond in the FOLHA table after the bond is
 * switched on or off. VinculoDoRegistro copies the record into a plain value, and IncluirAtivo and
 * ExcluirInativo work from it with the transactions, dialogs and messages of the environment. Both
 * test whether there is anything to do, ask the operator, write, and report the outcome as a
 * result code. A std::exception in the writing step is shown as a message and rolled back, while
 * one from the earlier checks reaches the caller. ParametrosAtivacao carries what differs between
 * the two forms that add the row.
 */
#include "employees/AtivacaoVinculo.h"

#include "calculation/ManutencaoFolha.h"
#include "data/PayRowStore.h"
#include "platform/dataset/Dataset.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace employees {

namespace {

// A field that is missing and one that is null both give the empty text, so the flags read through
// here are then neither "S" nor "N".
QString texto(const ds::Dataset& d, const char* campo)
{
    const ds::Field* f = d.findField(QString::fromLatin1(campo));
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

// Gives 0 for a missing or null field, which callers cannot tell apart from a stored 0.
std::int64_t inteiro(const ds::Dataset& d, const char* campo)
{
    const ds::Field* f = d.findField(QString::fromLatin1(campo));
    return f && !f->isNull() ? f->asInt() : 0;
}

// Each rollback has its own try, so a failure in the payroll transaction does not stop the audit
// one from being undone. The retaining form leaves the transactions open for further use.
void desfazer(AmbienteAtivacao& a)
{
    // Each transaction back to its last commit; a failure here must not hide the first.
    try {
        if (a.db.tx.isActive())
            a.db.tx.rollbackRetaining();
    } catch (const std::exception&) {
    }
    try {
        if (a.auditoria && a.auditoria->isActive())
            a.auditoria->rollbackRetaining();
    } catch (const std::exception&) {
    }
}

// The audit trail is committed first: if that fails, the exception leaves before the payroll
// changes are made permanent.
void confirmar(AmbienteAtivacao& a)
{
    if (a.auditoria && a.auditoria->isActive())
        a.auditoria->commitRetaining();
    a.db.tx.commitRetaining();
}

// competencia is year and month joined, such as "202403", to match ANO_REF || MES_REF. A null
// scalar means that no row was found.
bool temLinhasNormais(db::Transaction& tx, const QString& matricula, const QString& competencia)
{
    return !db::scalar(tx,
                       QStringLiteral("SELECT FIRST 1 CODIGO FROM FOLHA WHERE MATRICULA = :MATRICULA AND "
                                      "ANO_REF || MES_REF = :COMP AND TIPOFOLHA = 'N'"),
                       {{QStringLiteral("MATRICULA"), matricula}, {QStringLiteral("COMP"), competencia}})
                .isNull();
}

} // namespace

VinculoAtivacao VinculoDoRegistro(const ds::Dataset& v)
{
    VinculoAtivacao b;
    b.matricula = texto(v, "MATRICULA");
    b.cdFunciona = inteiro(v, "CD_FUNCIONA");
    b.ativo = texto(v, "ATIVO");
    b.processa = texto(v, "PROCESSA");
    b.cdNivsal = texto(v, "CD_NIVSAL");
    b.orgao = inteiro(v, "ORGAO");
    b.unidOrc = inteiro(v, "CD_UNID_ORC");
    b.setor = inteiro(v, "SETOR");
    b.lotacao = inteiro(v, "LOTACAO");
    b.departamento = inteiro(v, "DEPARTAMENTO");
    b.fonte = inteiro(v, "FONTE");
    b.cargo = inteiro(v, "CARGO");
    b.vinculo = inteiro(v, "VINCULO");
    // A null admission date leaves datAdmiss at its default instead of storing a converted null.
    if (const ds::Field* f = v.findField(QStringLiteral("DAT_ADMISS")); f && !f->isNull())
        b.datAdmiss = f->asDate();
    return b;
}

// Sets only the maintenance object; the three switches keep their defaults.
ParametrosAtivacao ParametrosAtivacao::primeiroCadastro(calculation::ManutencaoFolha* manutencao)
{
    ParametrosAtivacao p;
    p.manutencao = manutencao;
    return p;
}

// Turns on three rules: days counted from the admission date, bonds marked in NOT_SB left out, and
// the warning about a missing normal payroll given before any other test.
ParametrosAtivacao ParametrosAtivacao::segundoCadastro()
{
    ParametrosAtivacao p;
    p.diasPelaAdmissao = true;
    p.respeitarNotSb = true;
    p.semCompetenciaAntes = true;
    return p;
}

// The largest text is also the latest month, because the year comes first: "202312" sorts before
// "202401". Without normal payroll rows the result is empty, which callers detect by a length
// under 6.
QString CompetenciaNormalAtual(db::Transaction& tx)
{
    return db::scalar(tx, QStringLiteral("SELECT MAX(ANO_REF || MES_REF) FROM FOLHA WHERE TIPOFOLHA = 'N'"))
        .toString()
        .trimmed();
}

// Days of base salary in a 30-day month, counting the admission day. For "202403", admission on
// the 1st gives 30, on the 10th 31 - 10 = 21, and on the 31st 0, raised to 1. An earlier month or
// an invalid date gives the full 30.
int DiasSalarioBase(const QDate& admissao, const QString& competencia)
{
    if (!admissao.isValid())
        return 30;
    const QString mesAdmissao = admissao.toString(QStringLiteral("yyyyMM"));
    if (mesAdmissao < competencia)
        return 30;
    return std::clamp(31 - admissao.day(), 1, 30);
}

// The order of the tests decides which message the operator sees, and nothing is written until the
// question is answered with yes.
ResultadoAtivacao IncluirAtivo(AmbienteAtivacao& a, const VinculoAtivacao& v, const ParametrosAtivacao& p)
{
    db::Transaction& tx = a.db.tx;
    const QString competencia = CompetenciaNormalAtual(tx);
    const auto semCompetencia = [&] {
        a.mensagens.show(data::kAttentionTitle, kMsgSemFolhaNormal, data::MessageSink::Icon::Warning);
        return ResultadoAtivacao::SemCompetencia;
    };
    // Runs before the bond's own flags are looked at, so the warning also appears for a bond that
    // would need no row.
    if (competencia.size() < 6 && p.semCompetenciaAntes)
        return semCompetencia();

    if (v.processa != QLatin1String("S") || v.ativo != QLatin1String("S"))
        return ResultadoAtivacao::NadaAFazer;
    if (p.respeitarNotSb
        && db::scalar(tx, QStringLiteral("SELECT NOT_SB FROM VINCULOS WHERE CODIGO = :CODIGO"),
                      {{QStringLiteral("CODIGO"), v.vinculo}})
                   .toString()
                   .trimmed()
               == QLatin1String("S"))
        return ResultadoAtivacao::NadaAFazer;
    // No normal payroll at all: no competence to give the row; nothing is added.
    // The first form says nothing then: opening the first normal payroll offers
    // the base salary to every such bond.
    if (competencia.size() < 6)
        return p.semCompetenciaAntes ? semCompetencia() : ResultadoAtivacao::SemCompetencia;

    // Any normal row of the bond in this month stops the inclusion, so repeating the activation
    // does not add a second base salary.
    if (temLinhasNormais(tx, v.matricula, competencia))
        return ResultadoAtivacao::NadaAFazer;
    // An environment without a question dialog counts as a refusal.
    if (!a.dialogos.perguntar || !a.dialogos.perguntar(kMsgPerguntaSalarioBase))
        return ResultadoAtivacao::Recusado;

    QList<EventoSalarioBase> eventos;
    try {
        db::Query q(tx, QStringLiteral("SELECT CODIGO, NOME FROM PROVENTOS WHERE CPROV = 'SB' ORDER BY NOME"));
        q.execute();
        while (q.next())
            eventos.append({q.value(0).toInt(), q.value(1).toString()});
    } catch (const std::exception&) {
        a.mensagens.show(data::kAppTitle, kMsgErroSalarioBase, data::MessageSink::Icon::Error);
        desfazer(a);
        return ResultadoAtivacao::Falhou;
    }
    if (eventos.isEmpty()) {
        a.mensagens.show(data::kAppTitle, kMsgSemEventoSalarioBase, data::MessageSink::Icon::Warning);
        return ResultadoAtivacao::SemEvento;
    }

    // Lives until the function returns, so it spans the choice of event, the insertion and the
    // calculation.
    calculation::Ocupada ocupada(p.manutencao);
    try {
        int escolhido = 0;
        // A single event is taken without asking. The dialog answers with a position in eventos,
        // not an event code; no answer or a position out of range is thrown, so it ends in the
        // same message and rollback as a database error.
        if (eventos.size() > 1) {
            const std::optional<int> e = a.dialogos.escolherEvento ? a.dialogos.escolherEvento(eventos) : std::nullopt;
            if (!e || *e < 0 || *e >= eventos.size())
                throw std::runtime_error("base-salary event not chosen");
            escolhido = *e;
        }

        calculation::PayRowStore store(tx);
        calculation::PayRow r;
        r.datGerar = a.hoje;
        // "202403" is split into year "2024" and month "03".
        r.anoRef = competencia.left(4);
        r.mesRef = competencia.mid(4, 2);
        r.usuario = a.usuario;
        r.cdFunciona = v.cdFunciona;
        r.matricula = v.matricula;
        r.cdProvento = eventos.at(escolhido).codigo;
        r.cprov = QStringLiteral("SB");
        r.tipoProv = QChar(calculation::kProvento);
        r.operacao = QChar(calculation::kOperacaoValor);
        r.fixo = QChar(calculation::kFixo);
        r.acao = QChar(calculation::kAcaoCalculada);
        r.tipoFolha = QChar(calculation::kFolhaNormal);
        r.tipoDecimo = QChar(calculation::kDecimoNenhum);
        r.tipoCalculo = QChar(calculation::kTipoCalculoEngine);
        r.quantidade = sys::Currency::fromUnits(p.diasPelaAdmissao ? DiasSalarioBase(v.datAdmiss, competencia) : 30);
        // The amounts start at zero; only the quantity of days is given here, and the calculation
        // runs once the row is stored.
        r.baseCalculo = sys::Currency();
        r.vlTotalPro = sys::Currency();
        r.cdOrgao = v.orgao;
        r.cdUnidOrc = v.unidOrc;
        r.cdSetor = v.setor;
        r.cdLota = v.lotacao;
        r.cdDepto = v.departamento;
        r.cdFonte = v.fonte;
        r.cdCargo = v.cargo;
        r.vinculo = v.vinculo;
        store.add(r);
        // Makes the row permanent before the engine starts. A rollback after this point returns to
        // here, so it undoes the calculation and not the row.
        tx.commitRetaining();

        const calculation::ConfiguracaoCalculo configuracao = calculation::lerConfiguracaoCalculo(tx);
        calculation::ContextoCalculo contexto{a.db, store, configuracao, a.usuario, a.hoje, a.mensagens};
        std::unique_ptr<calculation::CalculoFolha> motor = calculation::EscolherCalculo(a.motores, contexto);
        // The keys of this one bond and the normal payroll type are passed.
        motor->Calcula(r.anoRef, r.mesRef, QString::number(v.cdFunciona), v.matricula, v.cdNivsal,
                       QString::number(v.cargo), QStringLiteral("N"), calculation::tdNone);
        // Commits what the calculation changed, together with the audit trail.
        confirmar(a);
    } catch (const std::exception&) {
        a.mensagens.show(data::kAppTitle, kMsgErroSalarioBase, data::MessageSink::Icon::Error);
        desfazer(a);
        return ResultadoAtivacao::Falhou;
    }
    a.mensagens.show(data::kAppTitle, kMsgSalarioBaseIncluido, data::MessageSink::Icon::Information);
    return ResultadoAtivacao::Feito;
}

ResultadoAtivacao ExcluirInativo(AmbienteAtivacao& a, const VinculoAtivacao& v)
{
    // One flag at "N" is enough here, while the inclusion needs both at "S". With one "S" and the
    // other blank, neither function does anything.
    if (v.processa != QLatin1String("N") && v.ativo != QLatin1String("N"))
        return ResultadoAtivacao::NadaAFazer;
    db::Transaction& tx = a.db.tx;
    // The latest competence of any payroll type; only its normal rows go.
    static const QString kUltima = QStringLiteral("(SELECT MAX(ANO_REF || MES_REF) FROM FOLHA)");
    const bool tem = !db::scalar(tx,
                                 QStringLiteral("SELECT FIRST 1 CODIGO FROM FOLHA WHERE MATRICULA = :MATRICULA AND "
                                                "ANO_REF || MES_REF = ")
                                     + kUltima + QStringLiteral(" AND TIPOFOLHA = 'N'"),
                                 {{QStringLiteral("MATRICULA"), v.matricula}})
                          .isNull();
    if (!tem)
        return ResultadoAtivacao::NadaAFazer;
    // When both flags are "N", the question about the deactivated bond is the one asked.
    const QString pergunta = v.ativo == QLatin1String("N") ? kMsgPerguntaDesativado : kMsgPerguntaNaoProcessa;
    if (!a.dialogos.perguntar || !a.dialogos.perguntar(pergunta))
        return ResultadoAtivacao::Recusado;
    try {
        tx.execute(QStringLiteral("DELETE FROM FOLHA WHERE MATRICULA = :MATRICULA AND ANO_REF || MES_REF = ") + kUltima
                       + QStringLiteral(" AND TIPOFOLHA = 'N'"),
                   {{QStringLiteral("MATRICULA"), v.matricula}});
        confirmar(a);
    } catch (const std::exception&) {
        a.mensagens.show(data::kAppTitle, kMsgErroExcluirVencimentos, data::MessageSink::Icon::Error);
        desfazer(a);
        return ResultadoAtivacao::Falhou;
    }
    a.mensagens.show(data::kAppTitle, kMsgVencimentosExcluidos, data::MessageSink::Icon::Information);
    return ResultadoAtivacao::Feito;
}

} // namespace employees
