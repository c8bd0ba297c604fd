/*
 * Builds a payroll listing grouped by organ, sector and lotação, by organ and sector, by SIOPE
 * modality, or ungrouped, with its leave and termination lists, event summary and employer
 * charges. One set of options feeds two filters, over pay rows and over bonds. The main
 * statement's order brings an employee's rows together; the cursor gathers them, linhasFuncionario
 * pairs credits with debits into lines, and a queue hands those out one by one. Charges are
 * figures kept by name per group: the constructor sums and derives them, and linhas refers to them
 * by the same names.
 */
#include "reports/listings/FolhaAgrupamento.h"

#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Format.h"
#include "reports/listings/FigurasListagem.h"
#include "reports/listings/FolhaLotacao.h"

#include <deque>
#include <memory>

namespace listings {

namespace {
namespace agrupamento_impl {

using data::ExibirLinha;
using data::Figura;
using data::LinhaFechamento;
using data::MontanteFigura;
using data::RegimeFigura;
using data::SelecaoFigura;
using data::ValoresGrupo;
using sys::Currency;

const QString kMascaraTotais = QStringLiteral("###,###,###,##0.00");
// References longer than this are cut.
constexpr int kTamanhoReferencia = 7;

// Works on a copy, so the caller's options stay as given. Both filters below go through here,
// which keeps the pay-row parts and the bond lists on the same adjusted options.
data::OpcoesFiltroFolha opcoesFiltro(const OpcoesFolhaAgrupamento& o)
{
    data::OpcoesFiltroFolha f = o.filtro;
    // The bank typed applies with the basic selection; the advanced bank list replaces it.
    f.bancoDigitado = data::BancoDigitado::ComFiltroBasico;
    // These settings are fixed for this listing and override whatever the caller put in the filter
    // options, the benefit type included.
    f.soLiquido = true;
    f.comTipoFolha = true;
    f.tipoBeneficio.clear();
    return f;
}

// The pay-row columns a group breaks on, in the lines' names.
QStringList colunasFolha(AgrupamentoFlexivel a)
{
    QStringList l;
    for (const QString& c : camposAgrupamento(a))
        l << QStringLiteral("F.") + c;
    return l;
}

// Binds, runs and counts in one place. A null counter is accepted, and a statement that throws is
// not counted.
void executar(db::Query& q, const FuncaoGeral::SqlParams& params, int* comandos)
{
    for (const auto& [nome, valor] : params)
        q.bind(nome, valor);
    q.execute();
    if (comandos)
        ++*comandos;
}

// Pads but never cuts: 0 gives "00", 3 gives "03", and 100 stays "100".
QString doisDigitos(int n) { return QString::number(n).rightJustified(2, u'0'); }

// The employee's data of line n (0 to 4; none after).
void dadosDaLinha(const FuncionarioAgrupamento& f, int n, LinhaAgrupamento& l)
{
    switch (n) {
    case 1:
        l.inf1 = f.cargo;
        l.inf2 = f.horas;
        break;
    case 2:
        // An admission date that could not be read is invalid and prints as blank.
        l.inf1 = f.admissao.isValid() ? f.admissao.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        l.inf2 = f.tipoVinculo;
        break;
    case 3:
        l.inf1 = doisDigitos(f.dependentesIr);
        l.inf2 = doisDigitos(f.dependentesSf);
        l.inf3 = f.nivel;
        break;
    case 4:
        l.inf1 = f.agencia;
        l.inf2 = f.conta;
        break;
    default: break;
    }
}

// An absent value becomes an empty report value, not zero, so the unused credit or debit side of a
// line stays blank.
report::Value valorOpcional(const std::optional<Currency>& v) { return v ? report::Value(*v) : report::Value(); }
report::Value codigoOpcional(const std::optional<std::int64_t>& v) { return v ? report::Value(*v) : report::Value(); }

report::Value valorDb(const db::Value& v) { return data::valorRelatorio(v); }

// The columns of the main statement, in the order the cursor reads them.
enum Coluna {
    // Positions must match the SELECT list of consultaFolhaAgrupamento one for one: a column added
    // or moved there has to be added or moved here, or later fields are read from the wrong place.
    cMatricula, cPessoa, cNome, cOrgao, cSetor, cLota, cUnidOrc, cModalidade, cDescModalidade, cONome, cSNome,
    cLNome, cNumOrgao, cNumUo, cNumSetor, cCargo, cSalarioBase, cHoras, cAdmissao, cAgencia, cConta, cNivel, cTipoNome,
    cTipoVinculo, cTipo, cEvento, cCodigo, cPro, cDsp, cRef, cCprov, cQuantidade, cBase, cOperacao, cTipoFalta,
    cTipoDecimo, cAno, cMes
};

// "Nív.:": the salary level's REF, " - ", its salary; empty for an unknown level.
QString nivelSalarialAgrupamento(payslips::FigurasContraCheque& cc, std::int64_t nivel)
{
    const auto salario = cc.salarioNivel(nivel);
    const QString ref = cc.refNivel(nivel);
    // A level counts as unknown only when it has neither salary nor REF; with a REF alone the
    // salary prints as zero.
    if (!salario && ref.isEmpty())
        return {};
    return ref + QStringLiteral(" - ") + report::formatNumber(salario.value_or(Currency()), QStringLiteral("###,###,##0.00"));
}

} // namespace agrupamento_impl
} // namespace

// Columns of FOLHA, from the outermost group inwards, without the table alias. The ungrouped
// listing gives an empty list, which callers must accept as "no grouping columns".
QStringList camposAgrupamento(AgrupamentoFlexivel a)
{
    using namespace agrupamento_impl;
    switch (a) {
    case AgrupamentoFlexivel::OrgaoSetorLotacao:
        return {QStringLiteral("CD_ORGAO"), QStringLiteral("CD_SETOR"), QStringLiteral("CD_LOTA")};
    case AgrupamentoFlexivel::OrgaoSetor: return {QStringLiteral("CD_ORGAO"), QStringLiteral("CD_SETOR")};
    case AgrupamentoFlexivel::Geral: return {};
    case AgrupamentoFlexivel::ModalidadeSiope: return {QStringLiteral("CD_ORGAO"), QStringLiteral("CODIGO_MOD_SIOPE")};
    }
    return {};
}

// The bond's names for the same groups, position by position with camposAgrupamento: CD_LOTA there
// is LOTACAO here, while CODIGO_MOD_SIOPE has the same name in both. A change to one list needs
// the matching change in the other.
QStringList camposVinculoAgrupamento(AgrupamentoFlexivel a)
{
    using namespace agrupamento_impl;
    switch (a) {
    case AgrupamentoFlexivel::OrgaoSetorLotacao:
        return {QStringLiteral("ORGAO"), QStringLiteral("SETOR"), QStringLiteral("LOTACAO")};
    case AgrupamentoFlexivel::OrgaoSetor: return {QStringLiteral("ORGAO"), QStringLiteral("SETOR")};
    case AgrupamentoFlexivel::Geral: return {};
    case AgrupamentoFlexivel::ModalidadeSiope: return {QStringLiteral("ORGAO"), QStringLiteral("CODIGO_MOD_SIOPE")};
    }
    return {};
}

// The filter over the pay rows (alias F), shared by the main statement, the event summary and the
// charges, so their amounts come from the same selection.
data::CondicaoFiltro filtroPagamentosAgrupamento(const OpcoesFolhaAgrupamento& o)
{
    using namespace agrupamento_impl;
    return data::filtroFolha(o.escolhas, opcoesFiltro(o), data::FiltroSobre::Folha);
}

// The same choices applied to the bonds, for the lists that are not built from pay rows.
data::CondicaoFiltro filtroVinculosAgrupamento(const OpcoesFolhaAgrupamento& o)
{
    using namespace agrupamento_impl;
    return data::filtroFolha(o.escolhas, opcoesFiltro(o), data::FiltroSobre::Vinculo);
}

Consulta consultaFolhaAgrupamento(const OpcoesFolhaAgrupamento& o)
{
    using namespace agrupamento_impl;
    // Both variants add two modality columns, the second a typed NULL when the grouping is not
    // SIOPE, so every later column keeps its position. Only UNID_ORC is left-joined: a pay row
    // without a budget unit is still listed, while one lacking any other joined record drops out.
    // WHERE 1 = 1 gives the filter's conditions a clause to continue.
    const bool siope = o.agrupamento == AgrupamentoFlexivel::ModalidadeSiope;
    const data::CondicaoFiltro f = filtroPagamentosAgrupamento(o);
    Consulta c;
    // The modality of the pay row with the SIOPE grouping, the bond's own otherwise.
    c.sql = QStringLiteral("SELECT F.MATRICULA, F.CD_FUNCIONA, FUNC.NOME AS NFUNC, F.CD_ORGAO, F.CD_SETOR, F.CD_LOTA, "
                           "F.CD_UNID_ORC, ")
          + (siope ? QStringLiteral("F.CODIGO_MOD_SIOPE, MS.DESCRICAO AS MOD_SIOPE, ")
                   : QStringLiteral("VF.CODIGO_MOD_SIOPE, CAST(NULL AS VARCHAR(100)) AS MOD_SIOPE, "))
          + QStringLiteral("O.NOME AS ONOME, S.NOME AS NSETOR, L.NOME AS LNOME, O.NUM_ORGAO, UO.NUM_UO, S.NUM_SETOR, "
                           "C.NOME AS CNOME, C.SALARIO_BASE, VF.HORAS_TRAB, VF.DAT_ADMISS, VF.AGENCIA, VF.CONTA, VF.CD_NIVSAL, "
                           "V.NOME AS VNOME, F.VINCULO, P.TIPO, P.NOME AS NPROV, F.CD_PROVENTO, "
                           "COALESCE(F.VL_TOTAL_PRO, 0) AS TOTAL_PRO, COALESCE(F.VL_TOTAL_DSP, 0) AS TOTAL_DSP, F.REF, F.CPROV, F.QUANTIDADE, "
                           "F.BASE_CALCULO, P.OPERACAO, F.TIPOFALTA, F.TIPODECIMO, F.ANO_REF, F.MES_REF"
                           " FROM FOLHA F"
                           " JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA"
                           " JOIN SETOR S ON S.CODIGO = F.CD_SETOR")
          + (siope ? QStringLiteral(" JOIN MODALIDADE_SIOPE MS ON MS.CODIGO = F.CODIGO_MOD_SIOPE") : QString())
          + QStringLiteral(" JOIN DEPARTAMENTO D ON D.CODIGO = F.CD_DEPTO"
                           " JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO"
                           " JOIN FONTE FO ON FO.CODIGO = F.CD_FONTE"
                           " JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = F.CD_FUNCIONA"
                           " JOIN CARGOS C ON C.CODIGO = F.CD_CARGO"
                           " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                           " JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO"
                           " JOIN VINCULOS V ON V.CODIGO = F.VINCULO"
                           " LEFT JOIN UNID_ORC UO ON UO.CODIGO = F.CD_UNID_ORC"
                           " WHERE 1 = 1")
          + f.sql;
    // The order inside a group. The registration after the name keeps two employees of the same
    // name apart, and the event type before the event order keeps credits together and debits
    // together, as linhasFuncionario needs to pair them.
    const QString resto =
        QStringLiteral("FUNC.NOME, F.MATRICULA, F.CD_DEPTO, F.CD_FONTE, P.TIPO, P.ORDEM, ") + data::ordemPeriodosVencidos();
    // The group columns lead the order, so a group's rows arrive in one run.
    switch (o.agrupamento) {
    case AgrupamentoFlexivel::OrgaoSetorLotacao:
        c.sql += QStringLiteral(" ORDER BY F.CD_ORGAO, F.CD_SETOR, F.CD_LOTA, ") + resto;
        break;
    case AgrupamentoFlexivel::OrgaoSetor: c.sql += QStringLiteral(" ORDER BY F.CD_ORGAO, F.CD_SETOR, ") + resto; break;
    case AgrupamentoFlexivel::Geral: c.sql += QStringLiteral(" ORDER BY ") + resto; break;
    case AgrupamentoFlexivel::ModalidadeSiope:
        // The extra condition has to come before ORDER BY, which is why it is added here with the
        // ordering and not with the filter.
        c.sql += QStringLiteral(" AND F.CODIGO_MOD_SIOPE IS NOT NULL ORDER BY F.CD_ORGAO, F.CODIGO_MOD_SIOPE, ") + resto;
        break;
    }
    c.params = f.params;
    return c;
}

std::vector<LinhaAgrupamento> linhasFuncionario(const FuncionarioAgrupamento& f,
                                                const std::vector<EventoAgrupamento>& eventos)
{
    using namespace agrupamento_impl;
    std::vector<LinhaAgrupamento> linhas;
    Currency totalProv, totalDsp;
    int i = 0;
    // Opens a line and fills its employee data. The reference it returns points into the vector
    // and dies when the next line is added, so it must be used up before nova is called again.
    const auto nova = [&](int n) -> LinhaAgrupamento& {
        LinhaAgrupamento& l = linhas.emplace_back();
        l.indice = n;
        dadosDaLinha(f, n, l);
        return l;
    };
    for (const EventoAgrupamento& e : eventos) {
        // Cut to the column's width: "1234567890" prints as "1234567".
        const QString ref = e.referencia.left(kTamanhoReferencia);
        if (e.credito) {
            LinhaAgrupamento& l = nova(i++);
            l.provCodigo = e.codigo;
            l.provNome = e.nome;
            l.provValor = e.valor;
            l.provRef = ref;
            totalProv += e.valor;
            continue;
        }
        LinhaAgrupamento* l = nullptr;
        // A free debit side is one with no code set. The test is on the optional, so a debit whose
        // code is 0 still occupies its line.
        for (LinhaAgrupamento& x : linhas)
            if (!x.descCodigo) {
                l = &x;
                break;
            }
        if (!l)
            l = &nova(i++);
        l->descCodigo = e.codigo;
        l->descNome = e.nome;
        l->descValor = e.valor;
        l->descRef = ref;
        totalDsp += e.valor;
    }

    // Called once the loop has ended, as the sums are complete only then. The net is credits less
    // debits and can be negative.
    const auto totais = [&](LinhaAgrupamento& l) {
        l.inf3 = report::formatNumber(totalProv, kMascaraTotais);
        l.inf4 = report::formatNumber(totalDsp, kMascaraTotais);
        l.inf5 = report::formatNumber(totalProv - totalDsp, kMascaraTotais);
    };
    if (i < 5) {
        for (int n = i; n < 5; ++n)
            nova(n);
        for (LinhaAgrupamento& l : linhas)
            if (l.indice == 4) {
                totais(l);
                break;
            }
    } else {
        LinhaAgrupamento& l = linhas.emplace_back();
        l.indice = i + 1;
        totais(l);
    }
    return linhas;
}

// The column names of each row the cursor delivers: 16 that vary by line, MATRICULA to INDICE,
// then 18 repeated from the employee's first row, CD_ORGAO to DEP_IRRF. The order must follow the
// values v and cabeca are built with.
const QStringList& colunasLinhasAgrupamento()
{
    using namespace agrupamento_impl;
    static const QStringList colunas = {
        "MATRICULA", "NOME", "INF1", "INF2", "INF3", "INF4", "INF5", "PROV_COD", "PROV_NOME", "PROV_REF", "PROV_VALOR",
        "DESC_COD", "DESC_NOME", "DESC_REF", "DESC_VALOR", "INDICE", "CD_ORGAO", "CD_SETOR", "CD_LOTA", "CD_UNID_ORC",
        "CODIGO_MOD_SIOPE", "ONOME", "SNOME", "LNOME", "MOD_SIOPE", "NUM_ORGAO", "NUM_UO", "NUM_SETOR", "COMP",
        "CARGO", "SALARIO_BASE", "DAT_ADMISS", "DEP_SF", "DEP_IRRF"};
    return colunas;
}

report::DataSource cursorLinhasAgrupamento(db::Transaction& tx, const OpcoesFolhaAgrupamento& o,
                                           FigurasListagem& figuras, int* comandos)
{
    using namespace agrupamento_impl;
    const Consulta c = consultaFolhaAgrupamento(o);
    // Shared, because the reading step and the cursor's callback both hold the query after this
    // function has returned. The statement runs now; its rows are fetched as the report asks for
    // lines.
    auto q = std::make_shared<db::Query>(tx, c.sql);
    executar(*q, c.params, comandos);

    // The walk: the rows of one employee are gathered, then turned into its lines.
    struct Estado
    {
        // False at the start, when the query stands before its first row. Later it tells the
        // cursor not to call next() again, which would skip the row that ended the previous
        // employee.
        bool temLinha = false; // the query stands on a row not yet taken
        // Once set, the closed query is not touched again.
        bool fim = false;
        // Lines built and not yet delivered, all of the employee read last.
        std::deque<std::vector<report::Value>> prontas;
    };
    auto estado = std::make_shared<Estado>();
    // Held as a plain pointer, so the figures object must outlive the returned data source.
    FigurasListagem* fig = &figuras;
    const QString ano = o.escolhas.ano, mes = o.escolhas.mes;

    // Reads the employee whose first row is current, leaving the query on the next one.
    auto lerFuncionario = [q, estado, fig, ano, mes, siope = o.agrupamento == AgrupamentoFlexivel::ModalidadeSiope]() {
        // r is the live query, not a copy of the row: its values change at each next(). Everything
        // taken from the employee's first row therefore has to be read before the loop below.
        const db::Query& r = *q;
        FuncionarioAgrupamento f;
        f.matricula = r.value(cMatricula).toString();
        f.nome = r.value(cNome).toString();
        f.cargo = r.value(cCargo).toString();
        f.horas = report::keyText(valorDb(r.value(cHoras)));
        const report::Value adm = valorDb(r.value(cAdmissao));
        // A null or non-date value leaves the admission invalid instead of failing.
        if (const auto* d = std::get_if<QDate>(&adm))
            f.admissao = *d;
        f.tipoVinculo = r.value(cTipoNome).toString();
        // A row without a person is looked up as person 0.
        const std::int64_t pessoa = r.value(cPessoa).isNull() ? 0 : r.value(cPessoa).toInt();
        // The last argument picks the count: true for income-tax dependants, false for those of
        // the family allowance.
        f.dependentesIr = fig->contraCheque().dependentes(pessoa, ano, mes, true);
        f.dependentesSf = fig->contraCheque().dependentes(pessoa, ano, mes, false);
        if (!r.value(cNivel).isNull())
            f.nivel = nivelSalarialAgrupamento(fig->contraCheque(), r.value(cNivel).toInt());
        f.agencia = r.value(cAgencia).toString();
        f.conta = r.value(cConta).toString();
        const std::int64_t tipoVinculo = r.value(cTipoVinculo).toInt();

        // The group and heading columns, from the employee's first row.
        std::vector<report::Value> cabeca = {
            valorDb(r.value(cOrgao)),    valorDb(r.value(cSetor)),     valorDb(r.value(cLota)),
            valorDb(r.value(cUnidOrc)),  valorDb(r.value(cModalidade)), valorDb(r.value(cONome)),
            valorDb(r.value(cSNome)),    valorDb(r.value(cLNome)),     valorDb(r.value(cDescModalidade)),
            valorDb(r.value(cNumOrgao)), valorDb(r.value(cNumUo)),     valorDb(r.value(cNumSetor)),
            report::Value(r.value(cAno).toString() + r.value(cMes).toString()),
            f.cargo,                     valorDb(r.value(cSalarioBase)), valorDb(r.value(cAdmissao)),
            std::int64_t(f.dependentesSf), std::int64_t(f.dependentesIr)};
        // Compared as text. With the SIOPE grouping the modality stands in for sector and lotação,
        // so a change of sector alone does not split the employee there.
        const auto chave = [&](const db::Query& x) {
            // The employee ends where its registration or its group changes.
            QStringList k = {x.value(cMatricula).toString(), x.value(cOrgao).toString()};
            if (siope)
                k << x.value(cModalidade).toString();
            else
                k << x.value(cSetor).toString() << x.value(cLota).toString();
            return k;
        };
        const QStringList inicio = chave(r);

        std::vector<EventoAgrupamento> eventos;
        // The first row is already current, so the body runs before any next(). The loop stops on
        // the first row of the next employee, or with temLinha false at the end of the rows.
        do {
            EventoAgrupamento e;
            // Only "+" is a credit; any other type is taken as a debit and reads its amount from
            // the debit column.
            e.credito = r.value(cTipo).toString().trimmed() == u"+";
            e.codigo = r.value(cCodigo).toInt();
            // The vacation due of a period under its caption, as the listing by sector prints it.
            e.nome = fig->nomeEvento(r.value(cEvento).toString(), r.value(cCprov).toString(),
                                     r.value(cQuantidade).isNull() ? std::nullopt
                                                                    : std::optional(r.value(cQuantidade).toCurrency()),
                                     ano, mes, f.matricula,
                                     r.value(cRef).isNull() ? std::nullopt : std::optional(r.value(cRef).toString()));
            e.valor = e.credito ? r.value(cPro).toCurrency() : r.value(cDsp).toCurrency();
            // Null columns are left unset rather than read as zero or an empty text, so the
            // reference code can tell a missing quantity or base from a recorded zero.
            payslips::LinhaReferencia l;
            l.cprov = r.value(cCprov).toString().trimmed();
            if (!r.value(cRef).isNull())
                l.ref = r.value(cRef).toString();
            if (!r.value(cQuantidade).isNull())
                l.quantidade = r.value(cQuantidade).toCurrency();
            if (!r.value(cBase).isNull())
                l.base = r.value(cBase).toCurrency();
            l.tipoFalta = r.value(cTipoFalta).toString();
            l.operacao = r.value(cOperacao).toString().trimmed();
            l.tipoDecimo = r.value(cTipoDecimo).toString();
            e.referencia = fig->referencia(l, payslips::VarianteReferencia::ListagemAgrupamento, tipoVinculo, pessoa,
                                           f.matricula, ano, mes);
            eventos.push_back(std::move(e));
            estado->temLinha = q->next();
        } while (estado->temLinha && chave(*q) == inicio);

        // Registration, name and heading columns are repeated on every line, so a report can break
        // groups on any line without looking back.
        for (const LinhaAgrupamento& l : linhasFuncionario(f, eventos)) {
            std::vector<report::Value> v = {
                f.matricula, f.nome, l.inf1, l.inf2, l.inf3, l.inf4, l.inf5, codigoOpcional(l.provCodigo),
                l.provNome, l.provRef, valorOpcional(l.provValor), codigoOpcional(l.descCodigo), l.descNome,
                l.descRef, valorOpcional(l.descValor), std::int64_t(l.indice)};
            v.insert(v.end(), cabeca.begin(), cabeca.end());
            estado->prontas.push_back(std::move(v));
        }
    };

    // Delivers one line per call and reads another employee when the queue is empty. For an
    // employee with two events, one read queues five lines and the next four calls do not touch
    // the query.
    return report::DataSource::cursor(colunasLinhasAgrupamento(), [q, estado, lerFuncionario](std::vector<report::Value>& linha) {
        while (estado->prontas.empty()) {
            if (estado->fim)
                return false;
            // next() is called here only for the very first row; afterwards lerFuncionario has
            // already moved on to the next employee. An empty result ends at once.
            if (!estado->temLinha && !q->next()) {
                estado->fim = true;
                q->close();
                return false;
            }
            estado->temLinha = true;
            lerFuncionario();
            // The last employee has been read, so the query is closed at once, while its lines are
            // still waiting. They are delivered all the same, since the queue is tested before
            // fim.
            if (!estado->temLinha) {
                estado->fim = true;
                q->close();
            }
        }
        linha = std::move(estado->prontas.front());
        estado->prontas.pop_front();
        return true;
    });
}

// ---------------------------------------------------------------- lists and summary

report::DataSource afastadosAgrupamento(db::Transaction& tx, const OpcoesFolhaAgrupamento& o, int* comandos)
{
    using namespace agrupamento_impl;
    // The bond filter is used because the list is of bonds in the competence, not of pay rows.
    return afastadosCompetencia(tx, filtroVinculosAgrupamento(o), o.escolhas.ano, o.escolhas.mes, comandos);
}

report::DataSource desligadosAgrupamento(db::Transaction& tx, const OpcoesFolhaAgrupamento& o, int* comandos)
{
    using namespace agrupamento_impl;
    // Takes the bond filter too, so this list follows the same choices as the leave list.
    return desligadosCompetencia(tx, filtroVinculosAgrupamento(o), o.escolhas.ano, o.escolhas.mes, comandos);
}

// Sums each event inside its group. The group columns go first in SELECT, GROUP BY and ORDER BY
// alike, so the events of a group come out together and in the listing's event order.
report::DataSource resumoEventosAgrupamento(db::Transaction& tx, const OpcoesFolhaAgrupamento& o, int* comandos)
{
    using namespace agrupamento_impl;
    const data::CondicaoFiltro f = filtroPagamentosAgrupamento(o);
    const QStringList campos = camposAgrupamento(o.agrupamento);
    QStringList colunas;
    for (const QString& c : campos)
        colunas << QStringLiteral("F.") + c;
    // The trailing comma belongs to the prefix: organ and sector give "F.CD_ORGAO, F.CD_SETOR, ",
    // and the ungrouped listing gives an empty text, so the statement stays valid in both cases.
    const QString grupo = colunas.isEmpty() ? QString() : colunas.join(QStringLiteral(", ")) + QStringLiteral(", ");
    // COUNT counts pay rows, so a registration with two rows of the same event adds two. Rows with
    // neither amount are left out before counting. The name expression is repeated in GROUP BY
    // because SQL requires a selected column that is not aggregated to be grouped.
    const QString sql =
        QStringLiteral("SELECT ") + grupo
        + QStringLiteral("F.CD_PROVENTO, ") + nomeEventoResumo()
        + QStringLiteral(" AS NOME, COUNT(F.MATRICULA) AS QTDE_FUNC, "
                         "COALESCE(SUM(F.VL_TOTAL_PRO), 0) AS TOTAL_PRO, COALESCE(SUM(F.VL_TOTAL_DSP), 0) AS TOTAL_DSP "
                         "FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
                         "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
                         "WHERE (F.VL_TOTAL_PRO <> 0 OR F.VL_TOTAL_DSP <> 0)")
        + f.sql
        + (o.agrupamento == AgrupamentoFlexivel::ModalidadeSiope ? QStringLiteral(" AND F.CODIGO_MOD_SIOPE IS NOT NULL")
                                                         : QString())
        + QStringLiteral(" GROUP BY ") + grupo + QStringLiteral("P.TIPO, P.ORDEM, ") + nomeEventoResumo()
        + QStringLiteral(", F.CD_PROVENTO ORDER BY ") + grupo + QStringLiteral("P.TIPO, P.ORDEM, F.CD_PROVENTO, ")
        + nomeEventoResumo();
    db::Query q(tx, sql);
    executar(q, f.params, comandos);
    // The rows are copied into the data source, so the query can end with this function, unlike
    // the one behind the cursor.
    report::DataSource ds(data::colunasRelatorio(q));
    while (q.next())
        ds.appendRow(data::linhaRelatorio(q));
    return ds;
}

// ---------------------------------------------------------------- charges

sys::Currency percentualFatorQuatroCasas(sys::Currency base, sys::Currency percentual, sys::Currency fator)
{
    using namespace agrupamento_impl;
    // Each raw value carries Scale once, so the product carries it three times; dividing by Scale
    // twice and by 100 for the percentage leaves a raw result. Base 1000, 2 percent and factor 1.5
    // give 3000 x Scale^3 over 100 x Scale^2, that is 30 x Scale, or 30. The first cast widens the
    // whole product to 128 bits, as it could outgrow 64.
    const __int128 num = __int128(base.raw()) * percentual.raw() * fator.raw();
    const __int128 den = __int128(Currency::Scale) * Currency::Scale * 100;
    const __int128 abs = num < 0 ? -num : num;
    // Rounds once, half away from zero: half the divisor is added to the absolute value and the
    // sign put back after. Rounding after the percentage and again after the factor could give a
    // different last digit.
    const __int128 q = (abs + den / 2) / den;
    return Currency::fromRaw(std::int64_t(num < 0 ? -q : q));
}

// Works in a fixed order: sums and bases first, then the rates, then the figures derived from
// both. The names given to the figures are the keys that the later steps and linhas look them up
// by.
EncargosFolhaAgrupamento::EncargosFolhaAgrupamento(db::Transaction& tx, const OpcoesFolhaAgrupamento& o,
                                                   FuncaoGeral::MotorBases& motor, int* comandos)
{
    using namespace agrupamento_impl;
    // Pay rows without a modality are excluded here as in the listing and the summary, so the
    // charges cover the same rows.
    data::CondicaoFiltro filtro = filtroPagamentosAgrupamento(o);
    if (o.agrupamento == AgrupamentoFlexivel::ModalidadeSiope)
        filtro.sql += QStringLiteral(" AND F.CODIGO_MOD_SIOPE IS NOT NULL");
    m_figuras.emplace(tx, data::EscopoFiguras{filtro, colunasFolha(o.agrupamento)}, comandos);
    data::FigurasFolha& f = *m_figuras;

    const auto categorias = [](QStringList cprov, RegimeFigura regime) {
        SelecaoFigura s;
        s.categorias = std::move(cprov);
        s.regime = regime;
        return s;
    };
    // Shorthand for a selection by a single category.
    const auto categoria = [&categorias](const char* cprov, RegimeFigura regime) {
        return categorias({QString::fromLatin1(cprov)}, regime);
    };
    // The INSS base is selected by sign, not by category as most figures below are, so it needs a
    // selection of its own.
    SelecaoFigura inss;
    inss.sinais = {QStringLiteral("INSS")};
    inss.comDp = true;
    inss.regime = RegimeFigura::Geral;
    SelecaoFigura orc;
    orc.classificacao = QStringLiteral("O");
    // Credits, debits and selected sums, one set per group. Renaming a figure here means renaming
    // it in the derivations and in linhas.
    f.somar({
        {QStringLiteral("proventos"), SelecaoFigura{}, MontanteFigura::Creditos},
        {QStringLiteral("descontos"), SelecaoFigura{}, MontanteFigura::Debitos},
        {QStringLiteral("inss"), inss, MontanteFigura::Liquido},
        {QStringLiteral("salfam"), categoria("SF", RegimeFigura::Geral), MontanteFigura::Creditos},
        {QStringLiteral("salfamPm"), categoria("SF", RegimeFigura::Proprio), MontanteFigura::Creditos},
        // The employees' INSS and own-scheme contribution with the thirteenth's, as the guides count them.
        {QStringLiteral("empregados"), categorias(data::categoriasInssEmpregados(), RegimeFigura::PatronalRat),
         MontanteFigura::Debitos},
        {QStringLiteral("empregadosPm"), categorias(data::categoriasPrevidenciaPropriaEmpregados(), RegimeFigura::Todos),
         MontanteFigura::Debitos},
        {QStringLiteral("salmatPm"), categoria("LM", RegimeFigura::Proprio), MontanteFigura::Creditos},
        {QStringLiteral("orc"), orc, MontanteFigura::Creditos},
    });
    // These three add figures that the simple sums do not give. They must run before the
    // derivations, which read "salmat" and "pm".
    f.lerFgts(QStringLiteral("fgts"));
    f.lerMaternidade(QStringLiteral("salmat"), data::MaternidadeGeral::Decimo);
    f.lerBasePropria(QStringLiteral("pm"), motor, data::DecimoRescisao::ComoE);

    // The rates: the competence's row is required only when a group has an INSS base.
    bool comBase = false;
    // A first pass that changes nothing and only finds out whether any group has a positive INSS
    // base, which decides below whether missing rates are an error.
    f.completar([&](const QStringList&, ValoresGrupo& v) {
        if (v.valor(QStringLiteral("inss")) > Currency())
            comBase = true;
    });
    try {
        m_taxas = data::lerTaxasPatronais(tx, o.escolhas.ano, o.escolhas.mes, comandos);
    } catch (const data::TaxasAusentes&) {
        // With an INSS base the employer's charge cannot be worked out without rates, so the
        // exception goes on to the caller.
        if (comBase)
            throw;
        // No INSS line prints: the own-scheme rates of a row without FAP, or none.
        db::Query q(tx, QStringLiteral("SELECT CAST(COALESCE(SUM(PERC_PMSS), 0) AS NUMERIC(10, 2)), "
                                       "CAST(COALESCE(SUM(PM_FUND_RESERVA), 0) AS NUMERIC(10, 2)) FROM FAP_COMPETENCIA "
                                       "WHERE ANO = :ANO AND MES = :MES"));
        executar(q, {{QStringLiteral("ANO"), o.escolhas.ano}, {QStringLiteral("MES"), o.escolhas.mes}}, comandos);
        // A sum without GROUP BY returns a row even when nothing matches, and COALESCE makes it
        // zero, so a competence with no row at all leaves both own-scheme rates at zero.
        if (q.next()) {
            m_taxas.percPmss = q.value(0).toCurrency();
            m_taxas.fundoReserva = q.value(1).toCurrency();
        }
    }

    const data::TaxasPatronais t = m_taxas;
    // The second pass derives the charges from each group's own figures, so it must follow the
    // rates. Within it, patronal and rat come before gps, which adds them.
    f.completar([&](const QStringList&, ValoresGrupo& v) {
        const Currency b = v.valor(QStringLiteral("inss"));
        const Currency patronal = data::percentualQuatroCasas(b, t.inssEmpresa);
        // With a FAP, base 10000, RAT 2 and FAP 1.5 give 300, rounded once. A FAP of zero means
        // none was given and RAT applies alone, giving 200; multiplying by it would wipe the
        // charge out.
        const Currency rat = t.fap > Currency() ? percentualFatorQuatroCasas(b, t.rat, t.fap)
                                                : data::percentualQuatroCasas(b, t.rat);
        v.definir(QStringLiteral("patronal"), patronal);
        v.definir(QStringLiteral("rat"), rat);
        // What is owed on the guide: employer's part, RAT and the employees' contributions, less
        // the maternity and family allowances. With 2000, 300 and 900 less 0 and 100 it comes to
        // 3100.
        v.definir(QStringLiteral("gps"), patronal + rat + v.valor(QStringLiteral("empregados"))
                                             - v.valor(QStringLiteral("salmat")) - v.valor(QStringLiteral("salfam")));
        const Currency pm = v.valor(QStringLiteral("pm"));
        // Worked out for every group, with or without an INSS base, which is why the fallback
        // above still reads these two rates.
        v.definir(QStringLiteral("ptrPm"), data::percentualQuatroCasas(pm, t.percPmss));
        v.definir(QStringLiteral("reservaPm"), data::percentualQuatroCasas(pm, t.fundoReserva));
        const Currency liquido = v.valor(QStringLiteral("proventos")) - v.valor(QStringLiteral("descontos"));
        v.definir(QStringLiteral("liquido"), liquido);
        // The net without the family and maternity allowances of both regimes: credits of 5000 and
        // debits of 1200 leave 3800, and a family allowance of 100 brings it to 3700.
        v.definir(QStringLiteral("liquidoSemSfLm"),
                  liquido
                      - (v.valor(QStringLiteral("salmatPm")) + v.valor(QStringLiteral("salfamPm"))
                         + v.valor(QStringLiteral("salmat")) + v.valor(QStringLiteral("salfam"))));
    });
}

// Describes the closing lines in print order; the amounts stay in the figures and are found by
// name for each group. The rate texts come from m_taxas, so the lines suit the competence this
// object was built for.
std::vector<data::LinhaFechamento> EncargosFolhaAgrupamento::linhas() const
{
    using namespace agrupamento_impl;
    // Labels carry accents and are read as UTF-8; figure names are plain ASCII keys.
    const auto linha = [](const char* rotulo, const char* nome, ExibirLinha exibir = ExibirLinha::Sempre) {
        return LinhaFechamento::figura(QString::fromUtf8(rotulo), QString::fromLatin1(nome), exibir);
    };
    // Adds a second condition to a line: besides its own display rule, the group must have a
    // positive INSS base. The employer and RAT lines depend on it, since their rates may be absent
    // when no group has such a base.
    const auto comBase = [](LinhaFechamento l) {
        l.tambem = [](const ValoresGrupo& v) { return v.valor(QStringLiteral("inss")) > Currency(); };
        return l;
    };
    // The wrappers take a line by value, set one field each and return it, so they can be nested
    // in any order.
    const auto curta = [](LinhaFechamento l) {
        l.mascara = QStringLiteral("###,###,#0.00");
        return l;
    };
    // The text is moved into the callback, which is called after this method has returned and so
    // cannot refer to a local.
    const auto taxa = [](LinhaFechamento l, QString texto) {
        l.taxa = [texto = std::move(texto)](const ValoresGrupo&) { return texto; };
        return l;
    };
    std::vector<LinhaFechamento> l;
    l.push_back(linha("Total de Proventos", "proventos"));
    l.push_back(linha("Total de Descontos", "descontos"));
    l.push_back(linha("Total Líquido", "liquido"));
    l.push_back(comBase(linha("Base P/Cálculo do INSS", "inss")));
    l.push_back(linha("Total S. Mat. Prev. Municipal", "salmatPm", ExibirLinha::MaiorQueZero));
    l.push_back(curta(linha("Total Empregados INSS", "empregados", ExibirLinha::MaiorQueZero)));
    l.push_back(curta(linha("Total S. Maternidade INSS", "salmat", ExibirLinha::MaiorQueZero)));
    l.push_back(curta(linha("Total S. Família. INSS", "salfam", ExibirLinha::MaiorQueZero)));
    l.push_back(taxa(comBase(linha("INSS Empresa", "patronal")),
                     QStringLiteral("(") + data::textoTaxa(m_taxas.inssEmpresa) + QStringLiteral("%)")));
    l.push_back(taxa(comBase(linha("Alíquota RAT X FAP", "rat")), data::rotuloRat(m_taxas)));
    l.push_back(comBase(linha("Total GPS", "gps")));
    l.push_back(linha("Base P/Cálculo Prev. Municipal", "pm", ExibirLinha::MaiorQueZero));
    // Has no display condition, so it prints even at zero, along with its rate; the reserve fund
    // line below does the same.
    l.push_back(taxa(linha("Valor Patronal Prev. Municipal", "ptrPm"),
                     QStringLiteral("( ") + data::textoTaxa(m_taxas.percPmss) + QStringLiteral("% )")));
    l.push_back(linha("Fundo Reserva Prev. Municipal", "reservaPm"));
    l.push_back(linha("Total Empregados Prev. Municipal", "empregadosPm", ExibirLinha::MaiorQueZero));
    // Shown by the INSS base and not by its own amount, so a group with a base and no FGTS prints
    // a zero.
    l.push_back(comBase(linha("Total FGTS", "fgts")));
    l.push_back(linha("Total S. Família Prev. Municipal", "salfamPm", ExibirLinha::MaiorQueZero));
    l.push_back(linha("Total Líquido sem SF e LM", "liquidoSemSfLm"));
    // Hidden only at exactly zero, so a negative amount still prints, unlike the lines that ask
    // for more than zero.
    l.push_back(linha("Total orçamentário", "orc", ExibirLinha::DiferenteDeZero));
    return l;
}

} // namespace listings
