/*
 * Selects bonds and applies one operation to all of them within the current competence.
 * recusaSelecao and selecionarManutencaoMassa cover the choice of the bonds; recusaOperacao and
 * perguntasInclusao check the operation and gather what must be asked; executarManutencaoMassa
 * then runs it through Execucao. These steps each work out the competence again with
 * competenciaDaManutencao, so they agree as long as the payroll rows and COMP_ABERTA stay the
 * same. The run has one commit before it and one after it, and the failures it does not handle
 * bond by bond undo it whole.
 */
#include "payroll/ManutencaoMassa.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeralLookups.h"
#include "data/PayRowStore.h"
#include "platform/dataset/DatasetError.h"

#include <QHash>

#include <exception>
#include <stdexcept>

namespace payroll {

namespace {

// NULL and blank both become empty text, and the padding of fixed-width columns is dropped, so the
// results can be compared and used as keys.
QString textoMm(const db::Value& v) { return v.isNull() ? QString() : v.toString().trimmed(); }
std::int64_t inteiroMm(const db::Value& v) { return v.isNull() ? 0 : v.toInt(); }


// The latest competence of the payroll types other than the advance, vacation-advance and PASEP ones.
std::pair<QString, QString> competenciaSemAdiantamentos(db::Transaction& tx)
{
    db::Query q(tx, QStringLiteral("SELECT FIRST 1 ANO_REF, MES_REF FROM FOLHA WHERE TIPOFOLHA NOT IN ('A', 'F', 'P') "
                                   "ORDER BY ANO_REF DESC, MES_REF DESC"));
    q.execute();
    if (q.next())
        return {textoMm(q.value(0)), textoMm(q.value(1))};
    return {};
}

// A code typed into a field that must be a whole number: the value to bind,
// or a refusal naming the field.
db::Value codigoInteiro(const QString& valor, const QString& nome)
{
    // Blank text is not an error: the callers leave a condition out when the value is null. Text
    // that is present but not a whole number is refused, since treating it as blank would widen
    // the selection.
    const db::Value v = FuncaoGeral::ParamInteiro(valor);
    if (!valor.trimmed().isEmpty() && v.isNull())
        throw data::FiltroBaseErro(QStringLiteral("O código %1 \"%2\" não é válido.").arg(nome, valor.trimmed()));
    return v;
}

// The ticked bond types over a column, refused when none is ticked.
data::CondicaoFiltro tiposVinculo(const data::FiltroBaseEscolhas& e, const QString& coluna, const QString& prefixo)
{
    // The ticked types are an inclusion list. The prefix names its parameters, so two such lists
    // can stand in one statement, as happens with MM_FR and MM_VV in the register-based selection.
    data::FiltroLista l;
    l.excluir = false;
    for (std::int64_t v : e.vinculos)
        l.codigos << QString::number(v);
    return data::condicaoLista(coluna, l, prefixo, false);
}

// The operations that act on one event: delete it, include it or change it. recusaOperacao demands
// a valid event code for these.
bool temOperacaoComEvento(QChar c)
{
    return c == QLatin1Char('1') || c == QLatin1Char('2') || c == QLatin1Char('5');
}

} // namespace

// ---------------------------------------------------------------- selection

std::pair<QString, QString> competenciaMaisRecente(db::Transaction& tx)
{
    // Year and month are compared as text, which follows the calendar while both have fixed
    // widths. All payroll types count here, and an empty table gives two empty strings.
    db::Query q(tx, QStringLiteral("SELECT FIRST 1 ANO_REF, MES_REF FROM FOLHA ORDER BY ANO_REF DESC, MES_REF DESC"));
    q.execute();
    if (q.next())
        return {textoMm(q.value(0)), textoMm(q.value(1))};
    return {};
}

std::pair<QString, QString> competenciaDaManutencao(db::Transaction& tx)
{
    auto c = competenciaMaisRecente(tx);
    // The open competence (PARAMS_SYSTEM.COMP_ABERTA) once it is past every row:
    // a payroll opened but without a row yet (a new installation's first month).
    const QString aberta = textoMm(db::scalar(tx, QStringLiteral("SELECT FIRST 1 COMP_ABERTA FROM PARAMS_SYSTEM")));
    // Compared as year and month joined: "202502" is past "2025" + "01", so the result is 2025 and
    // 02. With no payroll rows the right side is empty and a six-character open competence wins.
    if (aberta.size() == 6 && aberta > c.first + c.second)
        return {aberta.left(4), aberta.mid(4, 2)};
    return c;
}

std::optional<QString> recusaSelecao(db::Transaction& tx, const FiltroManutencaoMassa& f)
{
    // The tests go from the cheapest to those that query the database, and the first one that
    // fails gives the message.
    if (f.operacao.isNull() || f.operacao < QLatin1Char('1') || f.operacao > QLatin1Char('6'))
        return kMsgSelecioneMovimento;
    if (f.tipo.trimmed().isEmpty())
        return kMsgManutencaoSemTipoFolha;
    const auto [ano, mes] = competenciaDaManutencao(tx);
    // The instalment already stored in the payroll's first row is set against the one chosen now.
    // A payroll without rows, or whose first row has none, passes a null character.
    if (f.linhaDecimo) {
        const db::Value td = db::scalar(tx,
                                        QStringLiteral("SELECT FIRST 1 TIPODECIMO FROM FOLHA WHERE ANO_REF = :A AND "
                                                       "MES_REF = :M AND TIPOFOLHA = :T ORDER BY CODIGO"),
                                        {{QStringLiteral("A"), ano}, {QStringLiteral("M"), mes}, {QStringLiteral("T"), f.tipo}});
        const QString t = textoMm(td);
        if (const auto recusa = verificarParcela(t.isEmpty() ? QChar() : t.at(0), f.parcelaFinal))
            return recusa;
    }
    // Looks for the closing of the whole body, the row without an organ. A closing of one organ
    // does not refuse the operation here.
    const db::Value fechada = db::scalar(
        tx,
        QStringLiteral("SELECT COUNT(*) FROM FP_GERADA WHERE ANO = :A AND MES = :M AND TIPOFOLHA = :T AND CD_ORGAO IS NULL"),
        {{QStringLiteral("A"), ano}, {QStringLiteral("M"), mes}, {QStringLiteral("T"), f.tipo}});
    if (inteiroMm(fechada) > 0)
        return kMsgFolhaFechada;
    const QString escolhas = data::validarEscolhas(f.escolhas);
    if (!escolhas.isEmpty())
        return escolhas;
    // Run for the refusal alone and the values discarded. selecionarManutencaoMassa converts the
    // same texts again and throws where this returns a message.
    try {
        codigoInteiro(f.funcao, QStringLiteral("do cargo comissionado"));
        codigoInteiro(f.nivSal, QStringLiteral("do nível salarial"));
        codigoInteiro(f.horas, QStringLiteral("da carga horária"));
        codigoInteiro(f.evento, QStringLiteral("do evento"));
        codigoInteiro(f.anoAdmissao, QStringLiteral("do ano de admissão"));
    } catch (const data::FiltroBaseErro& e) {
        return e.message();
    }
    return std::nullopt;
}

SelecaoMassa selecionarManutencaoMassa(db::Transaction& tx, const FiltroManutencaoMassa& f)
{
    const QString invalida = data::validarEscolhas(f.escolhas);
    if (!invalida.isEmpty())
        throw data::FiltroBaseErro(invalida);
    const db::Value funcao = codigoInteiro(f.funcao, QStringLiteral("do cargo comissionado"));
    const db::Value nivSal = codigoInteiro(f.nivSal, QStringLiteral("do nível salarial"));
    const db::Value horas = codigoInteiro(f.horas, QStringLiteral("da carga horária"));
    const db::Value evento = codigoInteiro(f.evento, QStringLiteral("do evento"));
    const db::Value anoAdm = codigoInteiro(f.anoAdmissao, QStringLiteral("do ano de admissão"));

    SelecaoMassa s;
    std::tie(s.ano, s.mes) = competenciaDaManutencao(tx);

    // The bond's own codes over VF; the bond types where each selection says.
    data::FiltroBaseEscolhas codigos = f.escolhas;
    // What remains in the copy are the bond's own codes. The type, year, month and payroll-type
    // filters are cleared because the branches below apply them to different tables; left in, they
    // would restrict the bonds a second time.
    codigos.filtrarVinculos = false;
    codigos.avancado = false;
    codigos.ano.clear();
    codigos.mes.clear();
    codigos.tipoFolha.clear();
    const data::CondicaoFiltro base = data::filtroBase(codigos, data::FiltroSobre::Vinculo, false);

    FuncaoGeral::SqlParams params = base.params;
    // Parameters are collected beside the text and bound by name at the end, so the order in which
    // conditions are added does not matter, but their names must differ.
    const auto param = [&params](const char* nome, const db::Value& v) { params.push_back({QString::fromLatin1(nome), v}); };
    // The joins are inner ones: a bond whose post, organ, sector or other joined code has no
    // matching row is not selected. "WHERE 1 = 1" lets every later condition start with AND.
    QString sql = QStringLiteral(
        "SELECT F.NOME, VF.MATRICULA FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO F ON F.MATRICULA = VF.CD_FUNCIONA "
        "JOIN CARGOS C ON C.CODIGO = VF.CARGO JOIN ORGAO O ON O.CODIGO = VF.ORGAO JOIN SETOR S ON S.CODIGO = VF.SETOR "
        "JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO JOIN FONTE FO ON FO.CODIGO = VF.FONTE "
        "JOIN DEPARTAMENTO D ON D.CODIGO = VF.DEPARTAMENTO WHERE 1 = 1");
    sql += base.sql;
    if (!funcao.isNull()) {
        sql += QStringLiteral(" AND VF.FUNCAO = :MM_FUNCAO");
        param("MM_FUNCAO", funcao);
    }
    if (!nivSal.isNull()) {
        sql += QStringLiteral(" AND VF.CD_NIVSAL = :MM_NIVSAL");
        param("MM_NIVSAL", nivSal);
    }
    if (!horas.isNull()) {
        sql += QStringLiteral(" AND VF.HORAS_TRAB = :MM_HORAS");
        param("MM_HORAS", horas);
    }
    if (!anoAdm.isNull()) {
        sql += QStringLiteral(" AND EXTRACT(YEAR FROM VF.DAT_ADMISS) = :MM_ANO_ADM");
        param("MM_ANO_ADM", anoAdm);
    }
    // Both ends must be given or the range is ignored. BETWEEN does not wrap around the year, so
    // months 11 to 2 would match nothing.
    if (f.mesAdmissaoIni > 0 && f.mesAdmissaoFim > 0) {
        sql += QStringLiteral(" AND EXTRACT(MONTH FROM VF.DAT_ADMISS) BETWEEN :MM_ADM_INI AND :MM_ADM_FIM");
        param("MM_ADM_INI", std::int64_t(f.mesAdmissaoIni));
        param("MM_ADM_FIM", std::int64_t(f.mesAdmissaoFim));
    }
    if (f.mesNascimento > 0) {
        sql += QStringLiteral(" AND EXTRACT(MONTH FROM F.DATANASC) = :MM_NASC");
        param("MM_NASC", std::int64_t(f.mesNascimento));
    }
    // The thirteenth-salary payroll takes inactive bonds too.
    if (f.tipo != QLatin1String("D") && !f.inativos)
        sql += QStringLiteral(" AND VF.ATIVO = 'S'");
    if (f.remuneracaoNoAno) {
        // The year comes from the latest competence that is not an advance, and a row of any
        // payroll type in that year is enough to keep the bond.
        const QString anoPago = competenciaSemAdiantamentos(tx).first;
        sql += QStringLiteral(" AND VF.MATRICULA IN (SELECT FA.MATRICULA FROM FOLHA FA WHERE FA.ANO_REF = :MM_ANO_PAGO)");
        param("MM_ANO_PAGO", anoPago);
    }

    const auto [anoFolha, mesFolha] = competenciaSemAdiantamentos(tx);
    // A payroll without any row yet has no bonds to select from: its bonds come from the register.
    const bool folhaVazia = s.ano + s.mes > anoFolha + mesFolha;
    // If COMP_ABERTA is 202502 and the last ordinary rows are of 202501, the subquery on pay rows
    // would describe the previous month, so the bonds come from the register with PROCESSA 'S'.
    // The event, payroll-type and salary filters rest on pay rows and play no part here.
    if (!f.listaDesligamento && folhaVazia) {
        const data::CondicaoFiltro tipos = tiposVinculo(f.escolhas, QStringLiteral("VF.VINCULO"), QStringLiteral("MM_VV"));
        sql += tipos.sql;
        params.insert(params.end(), tipos.params.begin(), tipos.params.end());
        if (f.tipo != QLatin1String("D") && !f.inativos)
            sql += QStringLiteral(" AND VF.PROCESSA = 'S'");
    } else if (!f.listaDesligamento) {
        // The payroll-based selection: bonds with pay rows of the latest competence.
        const data::CondicaoFiltro tipos = tiposVinculo(f.escolhas, QStringLiteral("FL.VINCULO"), QStringLiteral("MM_VF"));
        // This subquery stays open until the closing parenthesis below. The conditions on FL and P
        // added meanwhile pick the pay rows, and they also limit which rows the salary range adds
        // up.
        sql += QStringLiteral(" AND VF.MATRICULA IN (SELECT FL.MATRICULA FROM FOLHA FL JOIN PROVENTOS P ON P.CODIGO = "
                              "FL.CD_PROVENTO WHERE FL.ANO_REF = :MM_ANO AND FL.MES_REF = :MM_MES");
        sql += tipos.sql;
        params.insert(params.end(), tipos.params.begin(), tipos.params.end());
        param("MM_ANO", anoFolha);
        param("MM_MES", mesFolha);
        if (!evento.isNull()) {
            sql += QStringLiteral(" AND FL.CD_PROVENTO = :MM_EVENTO");
            param("MM_EVENTO", evento);
        }
        if (f.daFolha) {
            sql += QStringLiteral(" AND FL.TIPOFOLHA = :MM_TIPO");
            param("MM_TIPO", f.tipo);
        }
        if (f.tipoSalario == 2)
            sql += QStringLiteral(" AND P.ACUM_LIQUIDO = 'S'");
        else if (f.tipoSalario == 3)
            sql += QStringLiteral(" AND P.INSS = 'S'");
        else if (f.tipoSalario == 4)
            sql += QStringLiteral(" AND FL.CPROV = 'SB'");
        // A maximum of zero means no range. Kinds 1 and 4 test the earnings, the others earnings
        // less deductions: with 3000 earned and 500 deducted, kind 1 compares 3000 and kind 2,
        // over its own rows, 2500. The grouping makes the sums per bond, and COALESCE keeps empty
        // totals from turning a sum into NULL.
        if (f.salarioMaximo != sys::Currency() && f.tipoSalario > 0) {
            if (f.tipoSalario == 1 || f.tipoSalario == 4)
                sql += QStringLiteral(" GROUP BY FL.MATRICULA HAVING SUM(COALESCE(FL.VL_TOTAL_PRO, 0)) "
                                      "BETWEEN :MM_MIN AND :MM_MAX");
            else
                sql += QStringLiteral(" GROUP BY FL.MATRICULA HAVING SUM(COALESCE(FL.VL_TOTAL_PRO, 0)) - "
                                      "SUM(COALESCE(FL.VL_TOTAL_DSP, 0)) BETWEEN :MM_MIN AND :MM_MAX");
            param("MM_MIN", f.salarioMinimo);
            param("MM_MAX", f.salarioMaximo);
        }
        sql += QLatin1Char(')');
    } else {
        // The register-based selection: bonds by their own bond type, with or without pay rows.
        if (f.readmitidos) {
            // Matches by person, not by bond: it keeps the bonds of people who have pay rows in
            // the latest competence under one of the ticked types, whichever of their bonds those
            // rows belong to.
            const data::CondicaoFiltro tipos = tiposVinculo(f.escolhas, QStringLiteral("FR.VINCULO"), QStringLiteral("MM_FR"));
            sql += QStringLiteral(" AND VF.CD_FUNCIONA IN (SELECT FR.CD_FUNCIONA FROM FOLHA FR WHERE FR.ANO_REF = "
                                  ":MM_ANO AND FR.MES_REF = :MM_MES");
            sql += tipos.sql;
            params.insert(params.end(), tipos.params.begin(), tipos.params.end());
            param("MM_ANO", anoFolha);
            param("MM_MES", mesFolha);
            if (!evento.isNull()) {
                sql += QStringLiteral(" AND FR.CD_PROVENTO = :MM_EVENTO");
                param("MM_EVENTO", evento);
            }
            sql += QLatin1Char(')');
        }
        const data::CondicaoFiltro tipos = tiposVinculo(f.escolhas, QStringLiteral("VF.VINCULO"), QStringLiteral("MM_VV"));
        sql += tipos.sql;
        params.insert(params.end(), tipos.params.begin(), tipos.params.end());
        if (f.mesDesligIni > 0 && f.mesDesligFim > 0) {
            sql += QStringLiteral(" AND EXTRACT(MONTH FROM VF.DATA_DESLIG) BETWEEN :MM_DES_INI AND :MM_DES_FIM");
            param("MM_DES_INI", std::int64_t(f.mesDesligIni));
            param("MM_DES_FIM", std::int64_t(f.mesDesligFim));
        }
    }
    // The bonds are returned in this order, and the operations later walk their list in the order
    // received.
    sql += QStringLiteral(" ORDER BY VF.IRRF_BRUTO_2VINCULOS, VF.INSS_BRUTO_2VINCULOS, F.NOME, VF.MATRICULA");

    db::Query q(tx, sql);
    for (const auto& [nome, valor] : params)
        q.bind(nome, valor);
    q.execute();
    // The query gives the name first and the matrícula second; the item takes them the other way
    // round.
    while (q.next())
        s.vinculos.push_back({textoMm(q.value(1)), textoMm(q.value(0))});
    return s;
}

// ---------------------------------------------------------------- operations

QChar marcaDecimo(bool linhaDecimo, bool parcelaFinal)
{
    // The mark feeds OperacaoMassa::tipoDecimo, where folha() turns it into the calculation's kind
    // and the inclusion uses it for its guard. Without a thirteenth-salary line the choice of
    // instalment is ignored.
    if (!linhaDecimo)
        return QLatin1Char(calculation::kDecimoNenhum);
    return QLatin1Char(parcelaFinal ? calculation::kDecimoFinal : calculation::kDecimoAdiantamento);
}

std::optional<QString> recusaOperacao(db::Transaction& tx, const OperacaoMassa& op)
{
    if (temOperacaoComEvento(op.codigo)) {
        if (op.evento.trimmed().isEmpty())
            return kMsgSelecioneEvento;
        // A code that is not a number and one that is missing from PROVENTOS get the same message;
        // the first never reaches the query.
        const db::Value ev = FuncaoGeral::ParamInteiro(op.evento);
        if (ev.isNull() || inteiroMm(db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM PROVENTOS WHERE CODIGO = :E"),
                                              {{QStringLiteral("E"), ev}}))
                               == 0)
            return QStringLiteral("O código do evento \"%1\" não é válido.").arg(op.evento.trimmed());
    }
    if (op.codigo == QLatin1Char('6')) {
        const DadosAfastamento& a = op.afastamento;
        // The type needs at least two characters because afastar takes the leave code from them.
        bool ok = a.inicio.isValid() && a.fim.isValid() && a.tipo.trimmed().size() >= 2 && !a.codMov.trimmed().isEmpty()
                  && !a.codRet.trimmed().isEmpty();
        // Text that is not a number converts to 0 and fails the range. The fixed widths checked
        // here also make the text comparison of the two competences below follow the calendar.
        for (const QString* mes : {&a.mesIni, &a.mesFim}) {
            const int m = mes->toInt();
            ok = ok && mes->size() == 2 && m >= 1 && m <= 12;
        }
        for (const QString* ano : {&a.anoIni, &a.anoFim})
            ok = ok && ano->size() == 4 && ano->toInt() > 0;
        if (!ok)
            return kMsgPreenchaCampos;
        // The dates and the competences are separate inputs, so each pair is checked: an end of
        // 202502 against a start of 202503 is refused even when the dates are in order.
        if (a.fim < a.inicio || a.anoFim + a.mesFim < a.anoIni + a.mesIni)
            return QStringLiteral("O fim do afastamento não pode ser anterior ao início.");
    }
    return std::nullopt;
}

PerguntasInclusao perguntasInclusao(db::Transaction& tx, const OperacaoMassa& op, const std::vector<ItemMassa>& itens)
{
    PerguntasInclusao p;
    std::tie(p.ano, p.mes) = competenciaDaManutencao(tx);
    const QString cprov = textoMm(db::scalar(tx, QStringLiteral("SELECT CPROV FROM PROVENTOS WHERE CODIGO = :E"),
                                           {{QStringLiteral("E"), FuncaoGeral::ParamInteiro(op.evento)}}))
                              .left(2);
    // There is something to ask for events of kind UT alone. For the others the result carries
    // just the competence, and nothing is written in either case.
    if (cprov != QLatin1String("UT"))
        return p;
    QSet<QString> comTerco;
    db::Query q(tx, QStringLiteral("SELECT DISTINCT MATRICULA FROM FOLHA WHERE CPROV = 'UT' AND ANO_REF = :A AND "
                                   "MES_REF <> :M"));
    q.bind(QStringLiteral("A"), p.ano).bind(QStringLiteral("M"), p.mes);
    q.execute();
    while (q.next())
        comTerco.insert(textoMm(q.value(0)));
    // Lists the chosen bonds that already have such a row in another month of the same year, so
    // the operator can decline them. The declined ones come back in RespostasInclusao::recusados,
    // which incluirEvento passes over.
    for (const ItemMassa& i : itens)
        if (comTerco.contains(i.matricula))
            p.tercoEmOutra << i.matricula;
    p.perguntarFerias =
        textoMm(db::scalar(tx, QStringLiteral("SELECT FIRST 1 FRM_FERIAS_AUTOMATICO FROM PARAMS_SYSTEM"))) == QLatin1String("S");
    return p;
}

QString ResultadoMassa::mensagem() const
{
    QString m = kMsgOperacaoCompletada;
    // A section is added when its list has entries, so a run without exceptions shows the
    // completion text alone.
    const auto lista = [&m](const QString& titulo, const QStringList& matriculas) {
        if (!matriculas.isEmpty())
            m += QStringLiteral("\n\n") + titulo + QStringLiteral("\n") + matriculas.join(QStringLiteral(", "));
    };
    lista(QStringLiteral("Não incluídos (terço de férias já recebido em outra competência):"), recusadosTerco);
    lista(QStringLiteral("Não incluídos (13º salário já lançado em outra competência):"), puladosDecimo);
    lista(QStringLiteral("Já afastados no período (afastamento não gravado, processamento suspenso):"), comAfastamento);
    if (!falhas.empty()) {
        m += QStringLiteral("\n\nNão alterados:");
        for (const auto& f : falhas)
            m += QStringLiteral("\n") + kPrefixoErroMatricula + f.matricula + QStringLiteral(": ") + f.texto;
    }
    return m;
}

namespace {

// What the run reads of a bond.
struct DadosVinculo
{
    calculation::BondOfRow linha;
    QString nivSal;
};

// One run of one operation. It keeps references to the caller's arguments, so it must not outlive
// them, and it neither commits nor handles the final rollback: executarManutencaoMassa does both
// around it.
class Execucao
{
public:
    Execucao(db::Transaction& tx, const AmbienteMassa& amb, const OperacaoMassa& op, const std::vector<ItemMassa>& itens,
             const RespostasInclusao& respostas, const ProgressoLote& progresso)
        : tx(tx), amb(amb), op(op), itens(itens), respostas(respostas), progresso(progresso), store(tx)
    {
    }

    ResultadoMassa executar()
    {
        std::tie(r.ano, r.mes) = competenciaDaManutencao(tx);
        // With no competence or no bonds there is nothing to do, and the empty result is returned
        // before any query on the bonds.
        if (r.ano.isEmpty() || itens.empty())
            return r;
        // Has to come before the operations: they look bonds up in `vinculos` without testing
        // whether they are there.
        lerVinculos();
        switch (op.codigo.toLatin1()) {
        case '1': excluirEvento(); break;
        case '2': incluirEvento(); break;
        case '3': excluirDaFolha(); break;
        case '4': recalcular(); break;
        case '5': alterarEvento(); break;
        case '6': afastar(); break;
        default: throw std::invalid_argument("operação desconhecida");
        }
        return r;
    }

private:
    calculation::PayrollKey chave(const QString& matricula) const
    {
        // Just the first letter of the type is used, and a blank type stands for the normal
        // payroll.
        return {matricula, r.ano, r.mes, op.tipo.isEmpty() ? QChar(calculation::kFolhaNormal) : op.tipo.at(0)};
    }

    void passo(int n)
    {
        // Called at the start of a bond's turn, counted from 1. The exception leaves the operation
        // and reaches executarManutencaoMassa, which rolls the run back, so a cancel leaves
        // nothing half done.
        if (progresso && !progresso(n, int(itens.size())))
            throw data::Abort();
    }

    // Every bond's data read once; a bond of the list that no longer exists is an error.
    void lerVinculos()
    {
        QSet<QString> lista;
        for (const ItemMassa& i : itens)
            lista.insert(i.matricula);
        db::Query q(tx, QStringLiteral("SELECT MATRICULA, CD_FUNCIONA, ORGAO, CD_UNID_ORC, SETOR, LOTACAO, FONTE, "
                                       "DEPARTAMENTO, CARGO, VINCULO, CD_NIVSAL FROM VINCULOS_FUNCIONARIO"));
        // One pass over the whole register, keeping the bonds of the list, instead of one query
        // per bond.
        q.execute();
        while (q.next()) {
            const QString m = textoMm(q.value(0));
            if (!lista.contains(m))
                continue;
            DadosVinculo d;
            d.linha.cdFunciona = inteiroMm(q.value(1));
            d.linha.orgao = inteiroMm(q.value(2));
            d.linha.unidOrc = inteiroMm(q.value(3));
            d.linha.setor = inteiroMm(q.value(4));
            d.linha.lotacao = inteiroMm(q.value(5));
            d.linha.fonte = inteiroMm(q.value(6));
            d.linha.departamento = inteiroMm(q.value(7));
            d.linha.cargo = inteiroMm(q.value(8));
            d.linha.vinculo = inteiroMm(q.value(9));
            d.nivSal = textoMm(q.value(10));
            vinculos.insert(m, d);
        }
        // Checked before the first write, so a bond deleted since the selection stops the run with
        // nothing changed.
        for (const ItemMassa& i : itens)
            if (!vinculos.contains(i.matricula))
                throw std::runtime_error(QStringLiteral("Vínculo %1 não encontrado.").arg(i.matricula).toStdString());
    }

    VinculoRecalculo doVinculo(const QString& matricula) const
    {
        // Person, post and salary level as the register has them now. recalcular does not use
        // this: it takes person and post from the bond's first pay row.
        const DadosVinculo& d = vinculos[matricula];
        return {matricula, d.linha.cdFunciona, d.nivSal, QString::number(d.linha.cargo)};
    }

    FolhaRecalculo folha() const
    {
        // A mark other than the two instalments leaves the calculation without a thirteenth-salary
        // kind.
        calculation::TTipoDecimo td = calculation::tdNone;
        if (op.tipoDecimo == QLatin1Char(calculation::kDecimoAdiantamento))
            td = calculation::tdAdiantamento;
        else if (op.tipoDecimo == QLatin1Char(calculation::kDecimoFinal))
            td = calculation::tdFinal;
        return {r.ano, r.mes, op.tipo, td};
    }

    void recomputar(const std::vector<VinculoRecalculo>& lista, std::function<void(const QString&)> aoFalhar = {})
    {
        // Tested before the calculation function, so an operation that ends up with nothing to
        // recompute works even where none was supplied.
        if (lista.empty())
            return;
        if (!amb.calcular)
            throw std::logic_error("O cálculo da folha não está disponível.");
        FolhaRecalculo f = folha();
        // The callback receives the matrícula of the bond that failed. When an operation passes
        // none, the exception is all there is and it undoes the whole run.
        f.aoFalhar = std::move(aoFalhar);
        amb.calcular(f, lista, progresso);
    }

    // '1': the event's rows of each bond deleted, every bond recomputed (also
    // when nothing was deleted). A bond whose deletion or recomputation fails
    // is undone alone: the run starts again without it.
    void excluirEvento()
    {
        const db::Value evento = FuncaoGeral::ParamInteiro(op.evento);
        QSet<QString> fora;                                    // undone for a failing recomputation
        std::vector<data::PassoPorVinculo::Falha> doCalculo;  // their failures
        // Each turn is a full attempt. With bonds A, B and C, if B fails in the calculation,
        // everything is rolled back, B joins `fora`, and the next turn deletes and recomputes A
        // and C; the result has two bonds handled and B among the failures. Progress starts again
        // from 1 at each attempt.
        for (;;) {
            // Created anew in each attempt, so the deletion failures of an abandoned attempt are
            // not reported twice. Those of the calculation are kept outside the loop because their
            // bonds are not tried again.
            data::PassoPorVinculo passoVinculo(tx, QStringLiteral("MANUTENCAO_MASSA"));
            db::Query apagar(tx, QStringLiteral("DELETE FROM FOLHA WHERE MATRICULA = :M AND ANO_REF = :A AND "
                                                "MES_REF = :MM AND TIPOFOLHA = :T AND CD_PROVENTO = :E"));
            std::vector<VinculoRecalculo> lista;
            int n = 0;
            for (const ItemMassa& i : itens) {
                passo(++n);
                if (fora.contains(i.matricula))
                    continue;
                // One statement: a failing deletion undoes itself.
                const bool ok = passoVinculo.executarComando(i.matricula, [&] {
                    apagar.bind(QStringLiteral("M"), i.matricula)
                        .bind(QStringLiteral("A"), r.ano)
                        .bind(QStringLiteral("MM"), r.mes)
                        .bind(QStringLiteral("T"), op.tipo)
                        .bind(QStringLiteral("E"), evento);
                    apagar.executeUpdate();
                });
                // A bond whose deletion failed is not recomputed, as its rows are still there.
                if (ok)
                    lista.push_back(doVinculo(i.matricula));
            }
            QString falhou;
            try {
                recomputar(lista, [&falhou](const QString& m) { falhou = m; });
            } catch (...) {
                const std::exception_ptr e = std::current_exception();
                // Without a failing bond named, the error belongs to the run itself; without a
                // text for it, it is not one that can be listed against a bond. Either way it is
                // thrown on and ends the operation.
                const std::optional<QString> txt = falhou.isEmpty() ? std::nullopt : textoDoCalculo(e);
                if (!txt)
                    throw;
                // Everything of this attempt undone; again without the failing bond.
                tx.rollbackRetaining();
                // Leaving the bond out is what lets the loop end: it is skipped in the next
                // attempt, so the same failure cannot repeat.
                fora.insert(falhou);
                doCalculo.push_back({falhou, *txt});
                continue;
            }
            r.falhas = passoVinculo.falhas();
            r.falhas.insert(r.falhas.end(), doCalculo.begin(), doCalculo.end());
            r.tratados = int(lista.size());
            return;
        }
    }

    // The text of a bond's failure in the batch calculation, without the batch's prefix.
    std::optional<QString> textoDoCalculo(std::exception_ptr e)
    {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            // An exception thrown with another nested in it is the batch's wrapper, so the inner
            // one is tried first for the text. With nothing nested, rethrow_if_nested does nothing
            // and the outer exception is used below.
            try {
                std::rethrow_if_nested(ex);
            } catch (...) {
                if (auto t = data::textoDaFalha(std::current_exception(), tx))
                    return t;
            }
        } catch (...) {
        }
        return data::textoDaFalha(e, tx);
    }

    // '2': one row of the event per bond, unless the operator declined the
    // bond or the thirteenth-salary guard passes it over; the vacation
    // record once per bond when the periods were typed; the bonds written
    // recomputed.
    void incluirEvento()
    {
        const db::Value evento = FuncaoGeral::ParamInteiro(op.evento);
        db::Query ev(tx, QStringLiteral("SELECT CPROV, TIPO, OPERACAO, FIXO FROM PROVENTOS WHERE CODIGO = :E"));
        ev.bind(QStringLiteral("E"), evento);
        ev.execute();
        if (!ev.next())
            throw std::runtime_error(QStringLiteral("O código do evento \"%1\" não é válido.").arg(op.evento).toStdString());
        // The event's attributes are copied out before the cursor is closed, as the rows of all
        // the bonds are built from them.
        const QString cprov = textoMm(ev.value(0)).left(2);
        const QString tipoEvento = textoMm(ev.value(1));
        const QString operacao = textoMm(ev.value(2));
        const QString fixo = textoMm(ev.value(3));
        ev.close();

        // The thirteenth-salary guard: a row of the kind in another month of the year and type.
        QSet<QString> guarda;
        // Looks for the same instalment in another month. Including the advance in November passes
        // over a bond that already had it in June, but not one whose other row is of the final
        // instalment.
        if (op.tipoDecimo == QLatin1Char('A') || op.tipoDecimo == QLatin1Char('F')) {
            db::Query q(tx, QStringLiteral("SELECT DISTINCT MATRICULA FROM FOLHA WHERE CPROV = 'DS' AND TIPODECIMO = :TD "
                                           "AND ANO_REF = :A AND MES_REF <> :M AND TIPOFOLHA = :T"));
            q.bind(QStringLiteral("TD"), QString(op.tipoDecimo))
                .bind(QStringLiteral("A"), r.ano)
                .bind(QStringLiteral("M"), r.mes)
                .bind(QStringLiteral("T"), op.tipo);
            q.execute();
            while (q.next())
                guarda.insert(textoMm(q.value(0)));
        }
        // Bonds that already have a vacation record in this competence, so that no second one is
        // written. Read once, and just when periods were typed and the event is of kind UT.
        QSet<QString> comFerias;
        if (respostas.ferias && cprov == QLatin1String("UT")) {
            db::Query q(tx, QStringLiteral("SELECT DISTINCT MATRICULA FROM FERIAS WHERE ANO_REF = :A AND MES_REF = :M"));
            q.bind(QStringLiteral("A"), r.ano).bind(QStringLiteral("M"), r.mes);
            q.execute();
            while (q.next())
                comFerias.insert(textoMm(q.value(0)));
        }

        std::vector<VinculoRecalculo> recalcular;
        int n = 0;
        for (const ItemMassa& i : itens) {
            passo(++n);
            // The operator's refusal is tested first, so a bond that is also held back by the
            // guard is listed once, under the vacation message.
            if (respostas.recusados.contains(i.matricula)) {
                r.recusadosTerco << i.matricula;
                continue;
            }
            if (guarda.contains(i.matricula)) {
                r.puladosDecimo << i.matricula;
                continue;
            }
            const DadosVinculo& d = vinculos[i.matricula];
            calculation::PayRow row = calculation::newPayRow(chave(i.matricula), op.tipoDecimo, d.linha,
                                                             evento.toInt(), cprov, amb.usuario, amb.hoje);
            // What was typed for the bond in the list wins over the quantity and value typed for
            // all.
            row.quantidade = i.quantidade.value_or(op.quantidade);
            row.baseCalculo = i.valor.value_or(op.valor);
            row.operacao = operacao.isEmpty() ? QChar(calculation::kOperacaoValor) : operacao.at(0);
            row.fixo = fixo.isEmpty() ? QChar(calculation::kNaoFixo) : fixo.at(0);
            // The totals start out unset so that just one side is filled: an event "+" fills the
            // earnings and "-" the deductions. The total takes the bond's own value alone; a value
            // typed for all goes into baseCalculo and leaves the total unset.
            row.vlTotalPro.reset();
            row.vlTotalDsp.reset();
            if (tipoEvento == QLatin1String("+")) {
                row.tipoProv = QLatin1Char(calculation::kProvento);
                row.vlTotalPro = i.valor;
            } else if (tipoEvento == QLatin1String("-")) {
                row.tipoProv = QLatin1Char(calculation::kDesconto);
                row.vlTotalDsp = i.valor;
            }
            store.add(row);
            if (respostas.ferias && cprov == QLatin1String("UT") && !comFerias.contains(i.matricula)) {
                leave::gravarFerias(tx, {i.matricula, d.linha.cdFunciona, r.ano, r.mes, op.tipo}, *respostas.ferias);
                // Remembered at once, so a bond repeated in the list does not get a second
                // vacation record.
                comFerias.insert(i.matricula);
            }
            recalcular.push_back(doVinculo(i.matricula));
        }
        // Recomputed after the last row is stored, in one batch. No failure callback is given, so
        // one bond that fails here undoes the inclusion for all of them.
        recomputar(recalcular);
        r.tratados = int(recalcular.size());
    }

    // '3': every row of the bond's payroll of the type deleted, no recomputation;
    // a bond whose deletion fails is listed and the run goes on.
    void excluirDaFolha()
    {
        data::PassoPorVinculo passoVinculo(tx, QStringLiteral("MANUTENCAO_MASSA"));
        int n = 0;
        for (const ItemMassa& i : itens) {
            passo(++n);
            // The step reports false when the deletion fails, so the count covers just the bonds
            // whose deletion went through, and the failures are collected below.
            if (passoVinculo.executarComando(i.matricula, [&] { store.removeRows(chave(i.matricula)); }))
                ++r.tratados;
        }
        r.falhas = passoVinculo.falhas();
    }

    // The first row (lowest CODIGO) of each bond of the list in the payroll, of the event when given.
    QHash<QString, calculation::PayRow> primeiras(const db::Value& evento)
    {
        QSet<QString> lista;
        for (const ItemMassa& i : itens)
            lista.insert(i.matricula);
        QString sql = QStringLiteral("SELECT ") + calculation::payRowSelectList() +
                      QStringLiteral(" FROM FOLHA WHERE ANO_REF = :A AND MES_REF = :M AND TIPOFOLHA = :T");
        // A null event means rows of any event, which is what recalcular wants. alterarEvento
        // depends on recusaOperacao having refused a blank code, because a null one would make it
        // change a row of some other event.
        if (!evento.isNull())
            sql += QStringLiteral(" AND CD_PROVENTO = :E");
        sql += QStringLiteral(" ORDER BY CODIGO");
        db::Query q(tx, sql);
        q.bind(QStringLiteral("A"), r.ano).bind(QStringLiteral("M"), r.mes).bind(QStringLiteral("T"), op.tipo);
        if (!evento.isNull())
            q.bind(QStringLiteral("E"), evento);
        q.execute();
        QHash<QString, calculation::PayRow> p;
        while (q.next()) {
            calculation::PayRow row = calculation::readPayRow(q);
            // The rows arrive by ascending CODIGO, so the first one seen for a bond is its lowest
            // and later ones are dropped. The query covers the whole payroll, which is why bonds
            // outside the list are filtered here.
            if (lista.contains(row.matricula) && !p.contains(row.matricula))
                p.insert(row.matricula, std::move(row));
        }
        return p;
    }

    // '4': the bonds with rows in the payroll recomputed with the person and
    // post of their first row; the others left as they are.
    void recalcular()
    {
        const QHash<QString, calculation::PayRow> p = primeiras(db::Value());
        std::vector<VinculoRecalculo> lista;
        int n = 0;
        for (const ItemMassa& i : itens) {
            passo(++n);
            const auto it = p.constFind(i.matricula);
            // A bond without rows in this payroll is passed over and not counted in `tratados`.
            if (it == p.cend())
                continue;
            // The salary level still comes from the register, while person and post are those
            // recorded in the pay row.
            lista.push_back({i.matricula, it->cdFunciona, vinculos[i.matricula].nivSal, QString::number(it->cdCargo)});
        }
        recomputar(lista);
        r.tratados = int(lista.size());
    }

    // '5': the first row of the event of each bond takes the quantity and
    // value of the bond's row in the list, or those typed for every bond;
    // bonds without the event are left as they are.
    void alterarEvento()
    {
        QHash<QString, calculation::PayRow> p = primeiras(FuncaoGeral::ParamInteiro(op.evento));
        std::vector<VinculoRecalculo> lista;
        int n = 0;
        for (const ItemMassa& i : itens) {
            passo(++n);
            const auto it = p.find(i.matricula);
            if (it == p.end())
                continue;
            // Changes the copy in memory; store.update then writes it. A bond with the event on
            // several rows has just the first one changed.
            it->quantidade = i.quantidade.value_or(op.quantidade);
            it->baseCalculo = i.valor.value_or(op.valor);
            store.update(*it);
            lista.push_back(doVinculo(i.matricula));
        }
        // Like the inclusion, this runs without a failure callback: an error in one bond's
        // calculation undoes the changes to all.
        recomputar(lista);
        r.tratados = int(lista.size());
    }

    // '6': a leave for each bond that has none meeting the period, the bond's
    // processing stopped, and with "Excluir Eventos" its rows of every
    // payroll type of the competence deleted. No recomputation.
    void afastar()
    {
        // Relies on recusaOperacao having checked the widths of the months and years, since the
        // joined texts are compared as year and month with those stored.
        const DadosAfastamento& a = op.afastamento;
        const QString compIni = a.anoIni + a.mesIni;
        const QString compFim = a.anoFim + a.mesFim;
        QSet<QString> afastados;
        {
            // A leave counts when its first or last competence falls inside the new period: for
            // 202503 to 202505, one that ran from 202501 to 202503 is found by its end. The
            // parameters CI and CF appear twice but are bound once, by name.
            db::Query q(tx, QStringLiteral("SELECT DISTINCT MATRICULA FROM AFASTAMENTO WHERE (ANO_INI || MES_INI BETWEEN "
                                           ":CI AND :CF) OR (ANO_FIM || MES_FIM BETWEEN :CI AND :CF)"));
            q.bind(QStringLiteral("CI"), compIni).bind(QStringLiteral("CF"), compFim);
            q.execute();
            while (q.next())
                afastados.insert(textoMm(q.value(0)));
        }
        db::Query inserir(tx, QStringLiteral(
            "INSERT INTO AFASTAMENTO (CD_FUNCIONA, T_AFAST, DATA_INICIAL, DATA_FINAL, COD_AFAST, MATRICULA, FERIAS, "
            "MES_INI, ANO_INI, MES_FIM, ANO_FIM, COD_MOV_SEFIP, COD_RET_SEFIP) VALUES (:P, :TA, :DI, :DF, :CA, :M, :FE, "
            ":MI, :AI, :MF, :AF, :CM, :CR)"));
        db::Query parar(tx, QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET PROCESSA = 'N' WHERE MATRICULA = :M"));
        db::Query apagar(tx, QStringLiteral("DELETE FROM FOLHA WHERE MATRICULA = :M AND ANO_REF = :A AND MES_REF = :MM"));
        // The typed text holds both parts: its first two characters are the leave's code and the
        // description starts at the fifth, so the third and fourth are dropped. A text of four
        // characters or fewer gives an empty description.
        const QString codAfast = a.tipo.left(2);
        const QString tAfast = a.tipo.mid(4);
        int n = 0;
        for (const ItemMassa& i : itens) {
            passo(++n);
            // A bond already on leave is listed and gets no new leave, but the steps after this
            // still apply to it: its processing is stopped, its rows go if that was asked, and it
            // counts as handled.
            if (afastados.contains(i.matricula)) {
                r.comAfastamento << i.matricula;
            } else {
                inserir.bind(QStringLiteral("P"), vinculos[i.matricula].linha.cdFunciona)
                    .bind(QStringLiteral("TA"), tAfast)
                    .bind(QStringLiteral("DI"), a.inicio)
                    .bind(QStringLiteral("DF"), a.fim)
                    .bind(QStringLiteral("CA"), codAfast)
                    .bind(QStringLiteral("M"), i.matricula)
                    .bind(QStringLiteral("FE"), QString(a.comFerias ? QStringLiteral("S") : QStringLiteral("N")))
                    .bind(QStringLiteral("MI"), a.mesIni)
                    .bind(QStringLiteral("AI"), a.anoIni)
                    .bind(QStringLiteral("MF"), a.mesFim)
                    .bind(QStringLiteral("AF"), a.anoFim)
                    .bind(QStringLiteral("CM"), a.codMov)
                    .bind(QStringLiteral("CR"), a.codRet);
                inserir.executeUpdate();
                // Keeps a bond repeated in the list from getting a second leave.
                afastados.insert(i.matricula);
            }
            parar.bind(QStringLiteral("M"), i.matricula);
            parar.executeUpdate();
            if (a.excluirEventos) {
                apagar.bind(QStringLiteral("M"), i.matricula).bind(QStringLiteral("A"), r.ano).bind(QStringLiteral("MM"), r.mes);
                apagar.executeUpdate();
            }
            ++r.tratados;
        }
    }

    db::Transaction& tx;
    const AmbienteMassa& amb;
    const OperacaoMassa& op;
    const std::vector<ItemMassa>& itens;
    const RespostasInclusao& respostas;
    const ProgressoLote& progresso;
    calculation::PayRowStore store;
    QHash<QString, DadosVinculo> vinculos;
    ResultadoMassa r;
};

} // namespace

ResultadoMassa executarManutencaoMassa(db::Transaction& tx, const AmbienteMassa& amb, const OperacaoMassa& op,
                                       const std::vector<ItemMassa>& itens, const RespostasInclusao& respostas,
                                       const ProgressoLote& progresso)
{
    // Whatever the caller had pending is committed first. This sets the point that
    // rollbackRetaining returns to, both here and between the attempts of excluirEvento, so
    // undoing the run cannot take earlier work with it.
    tx.commitRetaining();
    try {
        // The operation's rows and the recomputation share the transaction, so the commit below
        // makes them visible together.
        ResultadoMassa r = Execucao(tx, amb, op, itens, respostas, progresso).executar();
        tx.commitRetaining();
        return r;
    } catch (...) {
        // Reached by a cancel as well as by an error. The exception is thrown on after the
        // rollback, so the caller can tell the two apart.
        tx.rollbackRetaining();
        throw;
    }
}

} // namespace payroll
