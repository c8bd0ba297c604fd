/*
 * Calculates a bond's rescission into the rows of its normal payroll and reads those rows back for
 * display. The free functions hold the rules on periods due, days of salary, competence and
 * message texts. The run in calcular applies them in order: it checks cause and competence, adds
 * or removes rows category by category, adjusts the salary days, has the bond recomputed, stamps
 * the rescission and commits. Rows must be settled before the recompute, which comes last so that
 * it sees them all. A repeated run keeps the rows still due and does not add them twice.
 */
#include "leave/CalculoRescisao.h"

#include "calculation/MotorFolhaCarga.h"
#include "calculation/Rescisao.h"
#include "calculation/TabelasImpostos.h"
#include "data/PayRowStore.h"
#include "platform/db/Db.h"
#include "registers/Proventos.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace leave {

namespace calculo_rescisao_detail {

using calculation::PayRow;
using sys::Currency;

// Null and blank both become an empty string, so callers can compare with "S" or "2" without a
// test of their own.
QString textoColuna(const db::Value& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Null becomes 0, so an empty organ or sector cannot be told from a stored 0 after this.
std::int64_t inteiroColuna(const db::Value& v)
{
    return v.isNull() ? 0 : v.toInt();
}

// The bond as the rows of the rescission copy it.
struct VinculoRescisao
{
    calculation::BondOfRow bond;
    // Needed only by the engine's arguments in calcular, so it stays outside the bond data given
    // to new rows.
    QString cdNivsal;
};

// Throws when no bond has the matricula; calcular calls it inside its try, so the run ends with
// false. The value indexes below follow the order of the select list, and a column inserted in the
// middle would shift them all.
VinculoRescisao lerVinculo(db::Transaction& tx, const QString& matricula)
{
    db::Query q(tx, QStringLiteral("SELECT CD_FUNCIONA, DEPARTAMENTO, SETOR, ORGAO, LOTACAO, FONTE, VINCULO, CARGO, "
                                   "CD_UNID_ORC, CD_NIVSAL FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M"));
    q.bind(QStringLiteral("M"), FuncaoGeral::ParamTexto(matricula, 8)).execute();
    if (!q.next())
        throw std::runtime_error("Vínculo não encontrado.");
    VinculoRescisao v;
    v.bond.cdFunciona = inteiroColuna(q.value(0));
    v.bond.departamento = inteiroColuna(q.value(1));
    v.bond.setor = inteiroColuna(q.value(2));
    v.bond.orgao = inteiroColuna(q.value(3));
    v.bond.lotacao = inteiroColuna(q.value(4));
    v.bond.fonte = inteiroColuna(q.value(5));
    v.bond.vinculo = inteiroColuna(q.value(6));
    v.bond.cargo = inteiroColuna(q.value(7));
    v.bond.unidOrc = inteiroColuna(q.value(8));
    v.cdNivsal = textoColuna(q.value(9));
    return v;
}

// Whether the bond's rows of the payroll sit on a bond type of the scheme:
// the own scheme (REG_PREV 2, or 3 with the bond's option) or the general one.
bool temLinhasDoRegime(db::Transaction& tx, const calculation::PayrollKey& folha, bool proprio)
{
    // The condition is one of two constants, so it can be joined to the statement while bond and
    // competence are bound. A bond type with REG_PREV 3 and no option "S" meets neither. The type
    // is taken from each row, so one payroll may hold rows of both schemes.
    const QString regime =
        proprio ? QStringLiteral("(T.REG_PREV = '2' OR (T.REG_PREV = '3' AND VF.OPT_PM = 'S'))")
                : QStringLiteral("T.REG_PREV = '1'");
    // The query yields the constant 1 for the first matching row, so a null answer means that
    // there is none.
    return !db::scalar(tx,
                       QStringLiteral("SELECT FIRST 1 1 FROM FOLHA F JOIN VINCULOS T ON T.CODIGO = F.VINCULO "
                                      "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
                                      "WHERE F.MATRICULA = :M AND F.ANO_REF = :A AND F.MES_REF = :MES "
                                      "AND F.TIPOFOLHA = 'N' AND ") +
                           regime,
                       {{QStringLiteral("M"), FuncaoGeral::ParamTexto(folha.matricula, 8)},
                        {QStringLiteral("A"), folha.ano},
                        {QStringLiteral("MES"), folha.mes}})
                .isNull();
}

// The year's thirteenth-salary balance: advances (DS) and proportional
// thirteenth (DP) paid earlier in the year up to the receipt month, minus the
// advance discounts (DT) made, every payroll type but the receipt month's normal one.
Currency saldoDecimo(db::Transaction& tx, const calculation::PayrollKey& folha)
{
    // For month "06" the excluded key is "06N": the normal payroll of June stays out, other
    // payrolls of June count. Without this, the DT row that calcular writes into that payroll
    // would lower its own base on the next run. Months compare correctly as text because they have
    // two digits.
    db::Query q(tx, QStringLiteral(
                        "SELECT COALESCE(SUM(VL_TOTAL_PRO), 0), COALESCE(SUM(VL_TOTAL_DSP), 0) FROM FOLHA "
                        "WHERE MATRICULA = :M AND ANO_REF = :A AND MES_REF <= :MES AND CPROV IN ('DS', 'DP', 'DT') "
                        "AND MES_REF || TIPOFOLHA <> :MESN"));
    q.bind(QStringLiteral("M"), FuncaoGeral::ParamTexto(folha.matricula, 8))
        .bind(QStringLiteral("A"), folha.ano)
        .bind(QStringLiteral("MES"), folha.mes)
        .bind(QStringLiteral("MESN"), folha.mes + QLatin1Char(calculation::kFolhaNormal))
        .execute();
    if (!q.next())
        return {};
    // Advances of 1000 with 200 already discounted leave 800. With no rows at all both sums are 0,
    // and so is the balance.
    return q.value(0).toCurrency() - q.value(1).toCurrency();
}

} // namespace calculo_rescisao_detail

using namespace calculo_rescisao_detail;

// Puts one category on each line. The text makes sense only with at least one, which calcular
// checks before it asks for the message.
QString mensagemSemEventosRescisao(const QStringList& categorias)
{
    return QStringLiteral("Não há evento cadastrado para as categorias abaixo, e a rescisão foi calculada sem "
                          "elas:\r\r")
        + categorias.join(QLatin1Char('\r'))
        + QStringLiteral("\r\rCadastre um evento de cada uma em Cadastros > Eventos (campo \"Categoria do "
                         "Evento\") e calcule a rescisão novamente.");
}

// Each chained arg fills the lowest place still open, so the order must stay paid days, days
// worked, date.
QString mensagemSaldoDigitado(int diasLinha, int diasTrabalhados, const QDate& dataDeslig)
{
    return QStringLiteral("O salário base digitado na folha paga %1 dias, e o servidor trabalhou %2 dias no mês "
                          "até o desligamento em %3. A quantidade digitada foi mantida: corrija-a na manutenção "
                          "da folha se for o caso.")
        .arg(diasLinha)
        .arg(diasTrabalhados)
        .arg(dataDeslig.toString(QStringLiteral("dd/MM/yyyy")));
}

QString mensagemSemFeriasVencidas(const QDate& dataDeslig)
{
    return QStringLiteral("\"Férias Vencidas\" está marcado na rescisão, mas o cadastro de férias não tem período "
                          "aquisitivo completo até o desligamento em %1 que não tenha sido gozado (ou perdido por "
                          "afastamento): nenhuma férias vencida foi paga. Confira os períodos em Cadastros > Férias "
                          "e calcule a rescisão novamente.")
        .arg(dataDeslig.toString(QStringLiteral("dd/MM/yyyy")));
}

// A whole period of 30 days gives 12, or 24 in double; 10 days give 4. The multiplication comes
// before the division so that whole-number arithmetic does not drop the fraction. The result is
// stored as the row's quantity and compared exactly by calcular on the next run, so a change here
// makes earlier rows be replaced.
Currency PeriodoVencido::dozeAvos() const
{
    // 12/30 of a twelfth a day, exact to the column's three places (0,4 a day).
    return Currency::fromRaw(Currency::Scale * calculation::kMesesPeriodoVencido * dias * (dobro ? 2 : 1)
                             / kDiasFeriasPeriodo);
}

// Returns the periods with days still owed, in the order periodosAquisitivos gives them. Without a
// valid dismissal date there are none.
std::vector<PeriodoVencido> periodosVencidos(const DadosFerias& dados, const QDate& dataDeslig)
{
    std::vector<PeriodoVencido> r;
    if (!dataDeslig.isValid())
        return r;
    // Complete on the day after the last day worked.
    const SituacaoFerias s = periodosAquisitivos(dados, dataDeslig.addDays(1), RegraPerda::Cadastro);
    for (const PeriodoAquisitivo& p : s.periodos) {
        // A period not enjoyed owes all 30 days and one registered as enjoyed owes the rest: 20
        // days registered leave 10, and 30 leave 0. In any other situation the count stays 0 and
        // the period is skipped.
        int dias = 0;
        if (p.situacao == Situacao::AGozar)
            dias = kDiasFeriasPeriodo;
        else if (p.situacao == Situacao::Gozado)
            dias = kDiasFeriasPeriodo - diasRegistrados(dados, p);
        if (dias <= 0)
            continue;
        PeriodoVencido v;
        v.periodo = p;
        v.dias = dias;
        v.fimConcessivo = fimConcessivo(dados.admissao, p.numero);
        // The comparison is strict: a concession period that ends on the day of dismissal is still
        // paid once, one that ended the day before is paid in double.
        v.dobro = v.fimConcessivo.isValid() && v.fimConcessivo < dataDeslig;
        r.push_back(v);
    }
    return r;
}

// Each whole period replaces the one before, so the last in list order is returned. Periods owed
// only in part are passed over, and with no whole one the result is empty.
std::optional<PeriodoAquisitivo> periodoVencido(const DadosFerias& dados, const QDate& dataDeslig)
{
    // The calculation then paid whole periods only.
    std::optional<PeriodoAquisitivo> ultimo;
    for (const PeriodoVencido& v : periodosVencidos(dados, dataDeslig))
        if (!v.parcial())
            ultimo = v.periodo;
    return ultimo;
}

// This text is the row's key: calcular uses it to find the row of a period in a later run, and
// periodoDaRef reads it back with the same format. Rows already stored depend on it.
QString refPeriodoVencido(const PeriodoAquisitivo& p)
{
    return p.inicio.toString(QStringLiteral("dd/MM/yyyy"));
}

// The reverse of refPeriodoVencido. A missing REF or a text that is not such a date gives no
// period; otherwise periodoQueComeca looks for the period of this admission that begins on that
// day.
std::optional<PeriodoAquisitivo> periodoDaRef(const QDate& admissao, const std::optional<QString>& ref)
{
    if (!ref)
        return std::nullopt;
    const QDate inicio = QDate::fromString(ref->trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!inicio.isValid())
        return std::nullopt;
    return periodoQueComeca(admissao, inicio);
}

// Writes one line per period, with notes only where they apply. A period with 10 days owed, in
// double, reads "01/02/2022 a 31/01/2023 (10 dias; em dobro: concessivo vencido em 31/01/2024)".
// Lines are parted by carriage returns, as in the other messages here.
QString textoPeriodosVencidos(const std::vector<PeriodoVencido>& periodos)
{
    const QString f = QStringLiteral("dd/MM/yyyy");
    QStringList linhas;
    for (const PeriodoVencido& v : periodos) {
        QStringList notas;
        if (v.parcial())
            notas << QStringLiteral("%1 dias").arg(v.dias);
        if (v.dobro)
            notas << QStringLiteral("em dobro: concessivo vencido em %1").arg(v.fimConcessivo.toString(f));
        QString t = v.periodo.inicio.toString(f) + QStringLiteral(" a ") + v.periodo.fim.toString(f);
        if (!notas.isEmpty())
            t += QStringLiteral(" (") + notas.join(QStringLiteral("; ")) + u')';
        linhas << t;
    }
    return linhas.join(QLatin1Char('\r'));
}

namespace {

// What the periods lack: their vacation, or for some of them part of it.
QString semFeriasRegistradas(const std::vector<PeriodoVencido>& periodos)
{
    // One period owed in part changes the wording for the whole list. The comma at the end of that
    // phrase belongs to it, because the sentences continue right after the insertion.
    const bool parcial =
        std::any_of(periodos.begin(), periodos.end(), [](const PeriodoVencido& v) { return v.parcial(); });
    return parcial ? QStringLiteral("sem férias registradas, no todo ou em parte,")
                   : QStringLiteral("sem férias registradas");
}

} // namespace

// An empty list gives an empty text, so the heading never stands without periods below it.
QString textoFormPeriodosVencidos(const std::vector<PeriodoVencido>& periodos)
{
    if (periodos.empty())
        return {};
    QString t = textoPeriodosVencidos(periodos);
    // The shared text uses carriage returns for the messages; the form's text uses line feeds.
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return QStringLiteral("Períodos aquisitivos completos %1 até o desligamento (pagos com "
                          "\"Férias Vencidas\" marcado):\n")
               .arg(semFeriasRegistradas(periodos))
        + t;
}

// Place numbers follow the order of the arguments, not of the sentence, so %5 comes right after
// %1. The list must not be empty: calcular asks for this text only when periods are due.
QString mensagemPeriodosNaoPagos(const std::vector<PeriodoVencido>& periodos, const QDate& dataDeslig)
{
    return QStringLiteral("O vínculo tem %1 %5 até o desligamento em %2:\r\r%3\r\r\"Férias "
                          "Vencidas\" não está marcado na rescisão: %4. Marque-o para pagá-los (ou registre as "
                          "férias gozadas em Cadastros > Férias) e calcule a rescisão novamente.")
        .arg(periodos.size() == 1 ? QStringLiteral("1 período aquisitivo completo")
                                  : QStringLiteral("%1 períodos aquisitivos completos").arg(periodos.size()),
             dataDeslig.toString(QStringLiteral("dd/MM/yyyy")), textoPeriodosVencidos(periodos),
             periodos.size() == 1 ? QStringLiteral("ele não foi pago") : QStringLiteral("nenhum deles foi pago"),
             semFeriasRegistradas(periodos));
}

// Needs both the kind, "2" or "4", and the notice type "2". When it is false for kinds "1" to "4",
// calcular removes the notice rows of an earlier run.
bool pagaAvisoIndenizado(const QString& tipo, const QString& tAvisoPrevio)
{
    const QString t = tipo.trimmed();
    return (t == QLatin1String("2") || t == QLatin1String("4")) && tAvisoPrevio.trimmed() == QLatin1String("2");
}

// Only kind "3", which calcular treats as just cause, loses the proportional amounts; an empty or
// unknown kind still pays them.
bool pagaProporcionais(const QString& tipo)
{
    return tipo.trimmed() != QLatin1String("3");
}

QString textoEscolhaEvento(const QString& nomeCategoria)
{
    return QStringLiteral("Existem mais de um evento cadastrado como ") + nomeCategoria + QStringLiteral(",\r") +
           QStringLiteral(" selecione o evento desejado");
}

// An empty result means that no rescission has the code. Null dates become invalid dates, for
// which the salary days and the periods due have an answer of their own. Anything but "S" leaves
// the vacation due unmarked.
std::optional<RescisaoCalculo> lerRescisao(db::Transaction& tx, std::int64_t codigo)
{
    db::Query q(tx, QStringLiteral("SELECT MATRICULA, DTA_ADMISS, DATA_DESLIG, TIPO, TAVISOPREVIO, FERIAS_VENCIDAS "
                                   "FROM RESCISAO WHERE CODIGO = :C"));
    q.bind(QStringLiteral("C"), codigo).execute();
    if (!q.next())
        return std::nullopt;
    RescisaoCalculo r;
    r.codigo = codigo;
    r.matricula = textoColuna(q.value(0));
    r.dtaAdmiss = q.value(1).isNull() ? QDate() : q.value(1).toDate();
    r.dataDeslig = q.value(2).isNull() ? QDate() : q.value(2).toDate();
    r.tipo = textoColuna(q.value(3));
    r.tAvisoPrevio = textoColuna(q.value(4));
    r.feriasVencidas = textoColuna(q.value(5)) == QLatin1String("S");
    return r;
}

// Has three kinds of answer: none when the dismissal falls after the payroll's month, so the
// salary rows are left alone; 0 when it falls in an earlier month; otherwise the days worked, on a
// month of 30 days.
std::optional<int> diasSaldoSalario(const QDate& dataDeslig, const QString& ano, const QString& mes)
{
    if (!dataDeslig.isValid())
        return std::nullopt;
    // Year and month as "yyyyMM" text sort in date order, so plain string comparison works as long
    // as mes has two digits.
    const QString desligamento = dataDeslig.toString(QStringLiteral("yyyyMM"));
    const QString competencia = ano + mes;
    if (desligamento > competencia)
        return std::nullopt;
    if (desligamento < competencia)
        return 0;
    // The last day of any month counts as a full month: 28/02/2025 gives 30, while 27/02/2025
    // gives 27. Likewise 31/01 gives 30.
    if (dataDeslig.day() == dataDeslig.daysInMonth())
        return 30;
    return std::min(dataDeslig.day(), 30);
}

// With "202507" as the latest competence, a rescission into "202506" is closed and one into
// "202508" is not open yet. When no pay row exists, maxcomp is empty, sorts before everything and
// gives NaoAberta.
PortaoRescisao portaoCompetencia(const QString& maxcomp, const QString& ano, const QString& mes)
{
    const QString recebimento = ano + mes;
    const QString ultima = maxcomp.trimmed();
    if (ultima > recebimento)
        return PortaoRescisao::Fechada;
    if (ultima < recebimento)
        return PortaoRescisao::NaoAberta;
    return PortaoRescisao::Aberta;
}

// A missing amount counts as zero, so a row holding only a discount of 50 gives -50.
Currency LinhaRescisao::liquido() const
{
    return linha.vlTotalPro.value_or(Currency()) - linha.vlTotalDsp.value_or(Currency());
}

// Passes the rows to TotaisLista rather than adding them up here, and keeps each row's acumLiquido
// flag beside it.
calculation::Totais totaisRescisao(const std::vector<LinhaRescisao>& linhas)
{
    std::vector<calculation::ItemLista> itens;
    itens.reserve(linhas.size());
    for (const LinhaRescisao& l : linhas)
        itens.push_back({l.linha, l.nome, l.acumLiquido});
    return calculation::TotaisLista(itens);
}

// The event chooser may be left empty; retornacod_evento then takes the first event by code.
CalculoRescisao::CalculoRescisao(AmbienteRescisao ambiente, EscolhaEventoRescisao escolha)
    : m_amb(std::move(ambiente)), m_escolha(std::move(escolha))
{
}

// Without a message sink the text is dropped and the run goes on, so callers must judge the
// outcome by the value calcular returns.
void CalculoRescisao::mensagem(const QString& titulo, const QString& texto, data::MessageSink::Icon icone)
{
    if (m_amb.mensagens)
        m_amb.mensagens->show(titulo, texto, icone);
}

// Finds the event to pay a category with. With no event it notes the category and returns nothing;
// with one event, or no chooser, it returns the lowest code; with several it returns what the
// chooser answers. Callers add no row without an event.
std::optional<std::int64_t> CalculoRescisao::retornacod_evento(const QString& cprov, const QString& nome)
{
    db::Query q(m_amb.db.tx, QStringLiteral("SELECT CODIGO, NOME FROM PROVENTOS WHERE CPROV = :C ORDER BY CODIGO"));
    q.bind(QStringLiteral("C"), cprov).execute();
    std::vector<EventoRescisao> eventos;
    while (q.next())
        eventos.push_back({q.value(0).toInt(), textoColuna(q.value(1))});
    if (eventos.empty()) {
        const QString texto = registers::textoCategoria(cprov);
        // A category can be looked up twice in one run, as FI is for the notice and for the
        // periods due; the test keeps it from being listed twice in the final message.
        if (!m_semEvento.contains(texto))
            m_semEvento << texto;
        return std::nullopt;
    }
    if (eventos.size() == 1 || !m_escolha)
        return eventos.front().codigo;
    ++m_escolhas;
    return m_escolha(nome, eventos);
}

// Limits the salary rows (SB) to the days worked. For a dismissal on 12/05 in the May payroll, a
// calculated row of 30 days becomes 12. A row typed by the user is not changed: 10 days pass in
// silence, 15 give a warning.
void CalculoRescisao::diasDoSaldo(calculation::PayRowStore& store, const calculation::PayrollKey& folha,
                                  const RescisaoCalculo& rescisao)
{
    const std::optional<int> dias = diasSaldoSalario(rescisao.dataDeslig, folha.ano, folha.mes);
    if (!dias)
        return;
    const Currency quantidade = Currency::fromUnits(*dias);
    // Each row is a copy, so a changed quantity reaches the database only through store.update.
    for (PayRow l : store.load(folha)) {
        if (l.cprov.trimmed() != QLatin1String("SB"))
            continue;
        if (l.acao == QLatin1Char(calculation::kAcaoCalculada)) {
            if (l.quantidade != quantidade) {
                l.quantidade = quantidade;
                store.update(l);
            }
        } else if (l.quantidade > quantidade) {
            mensagem(data::kAttentionTitle,
                     mensagemSaldoDigitado(int(l.quantidade.toScaled(0)), *dias,
                                           rescisao.dataDeslig),
                     data::MessageSink::Icon::Warning);
        }
    }
}

// Returns true only after the commit. A cause that does not fit the kind, or a competence that is
// not the open one, ends the run before any row is written. After that, each category is either
// kept, added once or removed, so the user can correct the rescission and run it again.
bool CalculoRescisao::calcular(const RescisaoCalculo& rescisao, const QString& ano, const QString& mes)
{
    db::Transaction& tx = m_amb.db.tx;
    // The list belongs to the object, so without this a second run would report the categories of
    // the first.
    m_semEvento.clear();
    // One message for every category the run found no event for, whatever the run's end.
    struct AvisoSemEventos
    {
        CalculoRescisao& c;
        // The object is declared before the try, so this runs on every way out of calcular, also
        // after a handled exception, and its message follows those shown inside.
        ~AvisoSemEventos()
        {
            if (!c.m_semEvento.isEmpty())
                c.mensagem(data::kAttentionTitle, mensagemSemEventosRescisao(c.m_semEvento),
                           data::MessageSink::Icon::Warning);
        }
    } aviso{*this};
    try {
        // 1. The bond; a kind that pays another cause than the bond declares is not computed.
        const VinculoRescisao vinculo = lerVinculo(tx, rescisao.matricula);
        // Used twice: here to compare the declared cause with the kind, and at the end as part of
        // the stamp. A bond without a dismissal skips the comparison.
        const std::optional<DesligamentoVinculo> desligamento = lerDesligamento(tx, rescisao.matricula);
        if (const std::optional<DesligamentoVinculo>& d = desligamento) {
            const QString divergencia = divergenciaTipoCausa(rescisao.tipo, d->codDeslig);
            if (!divergencia.isEmpty()) {
                mensagem(data::kAttentionTitle, divergencia, data::MessageSink::Icon::Warning);
                return false;
            }
        }
        // Every row read, added or removed below belongs to this one payroll: the bond's normal
        // one of the receipt month.
        const calculation::PayrollKey folha{rescisao.matricula, ano, mes, QChar(calculation::kFolhaNormal)};

        // 2. Only into the latest competence present in the pay rows.
        const QString maxcomp = textoColuna(db::scalar(
            tx, QStringLiteral("SELECT FIRST 1 ANO_REF || MES_REF FROM FOLHA ORDER BY ANO_REF || MES_REF DESC")));
        // The latest competence is sought among the rows of all bonds, so one row of a later month
        // is enough to close this one.
        switch (portaoCompetencia(maxcomp, ano, mes)) {
        case PortaoRescisao::Fechada:
            mensagem(data::kAttentionTitle, kMsgCompetenciaRescisaoFechada, data::MessageSink::Icon::Warning);
            return false;
        case PortaoRescisao::NaoAberta:
            mensagem(data::kAttentionTitle, kMsgCompetenciaRescisaoNaoAberta, data::MessageSink::Icon::Warning);
            return false;
        case PortaoRescisao::Aberta:
            break;
        }

        // The inputs of the rescission bases, read once for the bond.
        calculation::CargaVinculo carga(tx);
        const calculation::CargaVinculo::Vinculo carregado = carga.carregar(rescisao.matricula, ano, mes);
        const calculation::RegistrosMotor& registros = carga.registros();
        // Built in rescission mode, the same mode that the recompute at the end asks for, so bases
        // and final values follow one set of arguments.
        const calculation::ContextoMotor contexto{
            registros,
            carregado.competencia,
            *carregado.vinculo,
            calculation::ArgumentosCalculo::de(ano, mes, QString::number(vinculo.bond.cdFunciona), rescisao.matricula,
                                               vinculo.cdNivsal, QString::number(vinculo.bond.cargo),
                                               QStringLiteral("N"), calculation::tdRescisao),
            m_amb.usuario,
            m_amb.hoje()};
        const calculation::VinculoItem vinculoItem = contexto.vinculoItem();
        const calculation::ItemContext item{registros.itens, carregado.folhas,  vinculoItem,  ano, mes,
                                            QChar(calculation::kFolhaNormal), m_amb.usuario, m_amb.hoje()};
        const calculation::RescisaoContext rescisaoCtx{item, carregado.competencia.rescisao};
        const calculation::ImpostoContext imposto{item, registros.impostos};

        calculation::PayRowStore store(tx);
        // An FI row of a period due (whole or the rest of one taken in part) is
        // the vacation due, not the notice's twelfth: each is present, added
        // and removed on its own.
        auto vencida = [](const PayRow& l) { return calculation::linhaPeriodoVencido(l.cprov, l.quantidade, l.ref); };
        // Holds the categories that already have a row, kept up to date by tratar and remover;
        // this is what stops a second row on a repeated run. Rows of periods due are listed apart
        // by code, because several of them share the category FI.
        std::set<QString> presentes;
        std::vector<std::int64_t> linhasVencidas;
        for (const PayRow& l : store.load(folha)) {
            if (vencida(l))
                linhasVencidas.push_back(*l.codigo);
            else
                presentes.insert(l.cprov.trimmed());
        }
        // Removes every row of the category except those of periods due, whatever their acao, so a
        // typed row goes too. The category also leaves presentes, which lets a later step add it
        // again.
        auto remover = [&](const QString& cprov) {
            for (const PayRow& l : store.load(folha))
                if (l.cprov.trimmed() == cprov && !vencida(l))
                    store.remove(*l.codigo);
            presentes.erase(cprov);
        };

        // A row of the rescission the calculation values: its event, quantity and base.
        auto linhaCalculada = [&](std::int64_t evento, const QString& cprov, Currency quantidade, Currency base,
                                  char tipoProv) {
            PayRow r = calculation::newPayRow(folha, QChar(calculation::kDecimoRescisao), vinculo.bond, evento, cprov,
                                              m_amb.usuario, m_amb.hoje());
            r.quantidade = quantidade;
            r.baseCalculo = base;
            // The total is left empty and the row marked as calculated; quantity and base are what
            // the later recompute has to work with.
            r.vlTotalPro.reset();
            r.tipoCalculo = QChar(calculation::kTipoCalculoEngine);
            r.operacao = QChar(calculation::kOperacaoValor);
            r.acao = QChar(calculation::kAcaoCalculada);
            r.fixo = QChar(calculation::kNaoFixo);
            r.tipoProv = QChar(tipoProv);
            r.depIr = 0;
            return r;
        };

        // Handling a category: its event, no second row, the row appended.
        auto tratar = [&](const QString& cprov, const QString& nome, char tipoProv,
                          const std::function<std::optional<Currency>()>& base) {
            // The event is looked up before the presence test, so a category without an event is
            // reported even when its row already exists.
            const std::optional<std::int64_t> evento = retornacod_evento(cprov, nome);
            if (!evento || presentes.count(cprov))
                return;
            // The base comes as a function so that it is calculated only when a row will really be
            // added. An empty answer means that nothing is due.
            const std::optional<Currency> b = base();
            if (!b)
                return;
            PayRow r = linhaCalculada(*evento, cprov, Currency::fromUnits(1), *b, tipoProv);
            // The advance discount gets its amount at once, because it is the balance itself; the
            // other rows added here carry only their base.
            if (cprov == QLatin1String("DT"))
                r.vlTotalDsp = *b;
            store.add(r);
            presentes.insert(cprov);
        };
        // Returns a function for tratar to call later. The three arguments are captured by value
        // because the outer call has already ended by then.
        auto baseRescisao = [&](char regime, bool ferias, bool s13) {
            return [&, regime, ferias, s13]() -> std::optional<Currency> {
                return calculation::base_rescisao(rescisaoCtx, QChar(regime), ferias, s13);
            };
        };
        // Serves the contribution row PS only; the vacation third TP takes its base from
        // base_terco_ferias instead.
        auto baseTerco = [&]() -> std::optional<Currency> { return calculation::base_terco_prop(item); };
        const char P = calculation::kProvento;
        const char D = calculation::kDesconto;

        // 4. Notice-period categories, for the kinds the register offers.
        const bool proporcionais = pagaProporcionais(rescisao.tipo);
        // For any other kind the whole block is skipped, so notice rows already in the payroll are
        // neither added to nor removed.
        if (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}.contains(
                rescisao.tipo.trimmed())) {
            if (!pagaAvisoIndenizado(rescisao.tipo, rescisao.tAvisoPrevio)) {
                // FI rows of periods due survive this, since remover passes them over.
                for (const char* c : {"FI", "DI", "AV"})
                    remover(QString::fromLatin1(c));
            } else {
                tratar(QStringLiteral("AV"), QStringLiteral("Aviso Prévio"), P, baseRescisao('G', false, false));
                // The notice projects the contract's end into the thirteenth and the
                // vacation: a row for each that gains a month by it, as the engine counts them.
                const calculation::MesesRescisao meses = calculation::mesesAvisoIndenizado(rescisaoCtx);
                // The notice itself may add no month: with feriasAviso 1 and decimoAviso 0, FI is
                // paid and a DI row from an earlier run is removed.
                if (meses.feriasAviso > 0)
                    tratar(QStringLiteral("FI"), QStringLiteral("Férias Indenizadas"), P,
                           baseRescisao('G', true, false));
                else
                    remover(QStringLiteral("FI"));
                if (meses.decimoAviso > 0)
                    tratar(QStringLiteral("DI"), QStringLiteral("13º Salário Indenizado"), P,
                           baseRescisao('G', false, true));
                else
                    remover(QStringLiteral("DI"));
            }
        }
        // Said once the run is through: the periods left unpaid.
        QString naoPagos;
        // The vacation due of every completed period not enjoyed whole, whatever
        // the kind of rescission (CLT art. 146): an FI row each, its REF the
        // period's first day, its QUANTIDADE the twelfths of the days owed (a
        // whole period's 12, or the rest of one registered in part), in double
        // when the concession period ended before the dismissal (art. 137);
        // their third paid by TP with the other vacation rows. Rows of periods
        // no longer due, or of a period now owed otherwise, go; the others stay
        // as they are.
        {
            const std::optional<DadosFerias> dadosFerias = lerDadosFerias(tx, rescisao.matricula);
            const std::vector<PeriodoVencido> devidos =
                dadosFerias ? periodosVencidos(*dadosFerias, rescisao.dataDeslig) : std::vector<PeriodoVencido>{};
            // Points into devidos, which does not change and lives to the end of this block, so
            // the pointers stay valid.
            std::vector<const PeriodoVencido*> faltam;
            std::set<std::int64_t> manter;
            const std::vector<PayRow> atuais = store.load(folha);
            if (rescisao.feriasVencidas) {
                for (const PeriodoVencido& v : devidos) {
                    const QString ref = refPeriodoVencido(v.periodo);
                    // A row answers for a period only if both REF and quantity agree, and for one
                    // period only. A row of 12 for a period now due in double, 24, is not matched:
                    // it is removed below and a new one takes its place.
                    const auto linha = std::find_if(atuais.begin(), atuais.end(), [&](const PayRow& l) {
                        return vencida(l) && l.codigo && !manter.count(*l.codigo) && l.ref
                               && l.ref->trimmed() == ref && l.quantidade == v.dozeAvos();
                    });
                    if (linha != atuais.end())
                        manter.insert(*linha->codigo);
                    else
                        faltam.push_back(&v);
                }
            }
            // Goes through the rows found before this step, so those added below are not touched.
            // With the vacation due unmarked, manter is empty and all of them go.
            for (std::int64_t codigo : linhasVencidas)
                if (!manter.count(codigo))
                    store.remove(codigo);
            if (!rescisao.feriasVencidas) {
                // Only stored here and shown after the commit, so a run that fails does not
                // announce periods as unpaid.
                if (!devidos.empty())
                    naoPagos = mensagemPeriodosNaoPagos(devidos, rescisao.dataDeslig);
            } else if (devidos.empty()) {
                mensagem(data::kAttentionTitle, mensagemSemFeriasVencidas(rescisao.dataDeslig),
                         data::MessageSink::Icon::Warning);
            } else if (!faltam.empty()) {
                if (const std::optional<std::int64_t> evento =
                        retornacod_evento(QStringLiteral("FI"), QStringLiteral("Férias Indenizadas"))) {
                    // The base is the same for every period and is calculated once; days owed and
                    // doubling enter through the quantity alone.
                    const Currency base = calculation::base_rescisao(rescisaoCtx, QLatin1Char('G'), true, false);
                    for (const PeriodoVencido* v : faltam) {
                        PayRow r = linhaCalculada(*evento, QStringLiteral("FI"), v->dozeAvos(), base, P);
                        // Without this REF the next run could not match the row to its period and
                        // would replace it.
                        r.ref = refPeriodoVencido(v->periodo);
                        store.add(r);
                    }
                }
            }
        }

        // 5 to 7. Just cause pays no proportional thirteenth or vacation: rows
        // of an earlier run go; the third stays only for a vacation due.
        if (proporcionais)
            tratar(QStringLiteral("DP"), QStringLiteral("13º Salário Proporcional"), P,
                   baseRescisao('G', false, true));
        else
            remover(QStringLiteral("DP"));
        // The advance paid is discounted whatever the kind.
        tratar(QStringLiteral("DT"), QStringLiteral("Desc. Adiant. 13º Salário"), D, [&]() -> std::optional<Currency> {
            const Currency saldo = saldoDecimo(tx, folha);
            // A balance of zero or less means that the advances were already discounted in full,
            // so no DT row is added.
            if (saldo <= Currency())
                return std::nullopt;
            return saldo;
        });
        if (proporcionais)
            tratar(QStringLiteral("FP"), QStringLiteral("Férias Proporcionais"), P, baseRescisao('G', true, false));
        else
            remover(QStringLiteral("FP"));
        // Read again from the store because the step above may have added or removed such rows,
        // and presentes does not record them.
        bool temVencida = false;
        for (const PayRow& l : store.load(folha))
            temVencida = temVencida || vencida(l);
        if (proporcionais || temVencida)
            tratar(QStringLiteral("TP"), QStringLiteral("Terço Proporcional"), P, [&]() -> std::optional<Currency> {
                return calculation::base_terco_ferias(item);
            });
        else
            remover(QStringLiteral("TP"));

        // 8. The contribution on the thirteenth salary, by the scheme of the
        // bond's rows; just cause pays no thirteenth to bear it.
        if (!proporcionais) {
            // Contribution rows left by a run under another kind must go as well, or they would be
            // discounted with no thirteenth behind them.
            remover(QStringLiteral("ID"));
            remover(QStringLiteral("PS"));
        } else if (temLinhasDoRegime(tx, folha, true)) {
            tratar(QStringLiteral("PS"), QStringLiteral("Previdência Municipal 13º Salário"), D, baseTerco);
            remover(QStringLiteral("ID"));
        }
        // This test comes second on purpose of order: when the payroll holds rows of both schemes,
        // the PS row handled above is removed here and the general scheme's ID row remains.
        if (proporcionais && temLinhasDoRegime(tx, folha, false)) {
            if (!presentes.count(QStringLiteral("ID"))) {
                // This row does not pass through tratar, so its presence is tested before and
                // noted after by hand.
                if (std::optional<PayRow> id = calculation::insere_inss_dec(imposto, Currency())) {
                    store.add(*id);
                    presentes.insert(QStringLiteral("ID"));
                }
            }
            remover(QStringLiteral("PS"));
        }

        // The balance of salary: the days worked up to the dismissal.
        diasDoSaldo(store, folha, rescisao);

        // 9. The bond recomputed in rescission mode, as it stands now.
        const VinculoRescisao atual = lerVinculo(tx, rescisao.matricula);
        // Must follow every addition and removal, so that the engine works on the final set of
        // rows, and precede the stamp, which is then written only for a recompute that returned
        // without an exception.
        recalcularVinculoRescisao(m_amb, ano, mes, atual.bond.cdFunciona, rescisao.matricula, atual.bond.cargo,
                                  calculation::tdRescisao);
        // What this run read, by which the term and the TRCT know its rows are the rescission's.
        if (rescisao.codigo) {
            const EntradasCalculoRescisao lidas{rescisao.tipo,      rescisao.tAvisoPrevio, rescisao.feriasVencidas,
                                                {ano, mes},         rescisao.dataDeslig,   rescisao.dtaAdmiss,
                                                desligamento};
            // The stamp holds the inputs as this run used them, so changing one of these after the
            // calculation makes the record differ from what the rows were based on.
            tx.execute(QStringLiteral("UPDATE RESCISAO SET DADOS_CALCULO = :D WHERE CODIGO = :C"),
                       {{QStringLiteral("D"), carimboCalculoRescisao(lidas)},
                        {QStringLiteral("C"), *rescisao.codigo}});
        }
        // Makes the work permanent and keeps the transaction context open, so the same transaction
        // can go on serving, for instance to exibir.
        tx.commitRetaining();
        if (!naoPagos.isEmpty())
            mensagem(data::kAttentionTitle, naoPagos, data::MessageSink::Icon::Warning);
        return true;
    } catch (const std::exception& e) {
        // Also receives the missing bond thrown by lerVinculo. The caller sees only false, the
        // same answer as for a refused competence.
        falhaRescisao(m_amb, e);
        return false;
    }
}

// Reads the whole normal payroll of the bond and month, not only the rescission's own rows, and
// changes nothing. With no rows the name stays empty and the totals come from an empty list.
ExibicaoRescisao CalculoRescisao::exibir(const QString& matricula, const QString& ano, const QString& mes)
{
    ExibicaoRescisao ex;
    // The acumLiquido flag comes from the event's history for that payroll when there is one, and
    // from the event itself otherwise. A row whose event is not registered does not appear, since
    // that join is not optional.
    db::Query q(m_amb.db.tx,
                QStringLiteral("SELECT ") + calculation::payRowSelectList(QStringLiteral("F")) +
                    QStringLiteral(", COALESCE(PH.ACUM_LIQUIDO, P.ACUM_LIQUIDO), P.NOME, P.INSS, P.TIPO, FUNC.NOME "
                                   "FROM FOLHA F "
                                   "JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
                                   "LEFT JOIN PROVENTOS_HISTORICOS PH ON PH.CD_PROVENTO = F.CD_PROVENTO "
                                   "AND PH.ANO_REF = F.ANO_REF AND PH.MES_REF = F.MES_REF "
                                   "AND PH.TIPOFOLHA = F.TIPOFOLHA "
                                   "LEFT JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = F.CD_FUNCIONA "
                                   "WHERE F.MATRICULA = :M AND F.ANO_REF = :A AND F.MES_REF = :MES "
                                   "AND F.TIPOFOLHA = 'N' ORDER BY P.TIPO, P.ORDEM, F.CODIGO"));
    q.bind(QStringLiteral("M"), FuncaoGeral::ParamTexto(matricula, 8))
        .bind(QStringLiteral("A"), ano)
        .bind(QStringLiteral("MES"), mes)
        .execute();
    // The extra columns start right after the pay row's own, so n is the flag, n + 1 the event's
    // name and n + 4 the person's. A new pay row column moves them along, but a change in the
    // order of the extras must be repeated in the loop.
    const int n = int(calculation::payRowColumns().size());
    while (q.next()) {
        LinhaRescisao l;
        l.linha = calculation::readPayRow(q);
        l.acumLiquido = textoColuna(q.value(n)) == QLatin1String("S");
        l.nome = textoColuna(q.value(n + 1));
        l.inss = textoColuna(q.value(n + 2)) == QLatin1String("S");
        l.tipoEvento = textoColuna(q.value(n + 3));
        // The person is joined optionally and may be missing on a row, so the first name that is
        // not empty is kept.
        if (ex.nomeFuncionario.isEmpty())
            ex.nomeFuncionario = textoColuna(q.value(n + 4));
        ex.linhas.push_back(std::move(l));
    }
    // Calculated from the very rows returned, so the totals shown agree with the list shown.
    ex.totais = totaisRescisao(ex.linhas);
    return ex;
}

} // namespace leave
