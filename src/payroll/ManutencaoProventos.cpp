/*
 * Backs the upkeep of pay items (FOLHA rows) for one payroll, given by year, month and payroll
 * type. ManutencaoCarga does the screen's reads through query objects kept between calls;
 * ManutencaoProventos uses it beside direct queries to propose values for an item and to save,
 * delete or recalculate. A write puts its row change, its history and the recomputation into the
 * caller's transaction and ends in one commitRetaining, while an exception on the way goes to
 * falha, which rolls back and reports. Messages, questions, the clock and the engines come from
 * the AmbienteManutencao handed to the constructor. The free functions at the top hold rules and
 * warnings that need no object.
 */
#include "payroll/ManutencaoProventos.h"

#include "calculation/Apropriacao.h"
#include "calculation/ItensFolha.h"
#include "calculation/Licencas.h"
#include "calculation/MotorFolhaCarga.h"
#include "calculation/TabelasImpostos.h"
#include "calculation/TercoFeriasFolha.h"
#include "calculation/TipoDecimo.h"
#include "data/DbErrorMessages.h"
#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralHistorico.h"
#include "data/PayRowStore.h"
#include "platform/db/Db.h"
#include "platform/report/Format.h"


#include <algorithm>
#include <stdexcept>

namespace payroll {

using calculation::PayRow;
using Icon = data::MessageSink::Icon;

namespace {

// NULL and blank columns both come out as an empty string, and the padding of fixed-width columns
// is trimmed, so the tests against "S" or a category code see the bare value.
QString texto(const db::Value& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// NULL reads as 0, so a missing code cannot be told from a stored 0. Where the difference matters
// the caller tests isNull first, as vinculo does for FUNCAO.
std::int64_t inteiro(const db::Value& v)
{
    return v.isNull() ? 0 : v.toInt();
}

QString chave(std::int64_t codigo)
{
    return QString::number(codigo);
}

bool soDigitos(const QString& s)
{
    // Without this test the loop would accept an empty text, and salvar would compare a blank
    // instalment reference as if it were 0.
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    return true;
}

} // namespace

// ---------------------------------------------------------------- small rules

QString MesCompetencia(const QString& compmes)
{
    static const char* const nomes[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho", "Julho",
                                        "Agosto",  "Setembro",  "Outubro", "Novembro", "Dezembro", "13º Salário"};
    bool ok = false;
    const int m = compmes.toInt(&ok);
    // Text that is not a number from 1 to 13 goes back as it came, which also keeps the index m -
    // 1 inside the table.
    if (!ok || m < 1 || m > 13)
        return compmes;
    // Both "5" and "05" give "05 - Maio", and "13" gives "13 - 13º Salário". The names hold
    // accented UTF-8 bytes, hence fromUtf8.
    return QStringLiteral("%1 - %2").arg(m, 2, 10, QLatin1Char('0')).arg(QString::fromUtf8(nomes[m - 1]));
}

QString MatriculaTela(const QString& digitada)
{
    // Spaces typed around the number are dropped before the padding, so that they do not count
    // towards the width of 7.
    return FuncaoGeral::PadleftChar(digitada.trimmed(), QLatin1Char('0'), 7);
}

// True when the payroll closing is switched on and a later competence already has rows, which
// makes the given one retroactive.
bool RetroativoRecusado(const QString& fechaFolha, const QString& maxcomp, const QString& compano,
                        const QString& compmes)
{
    if (fechaFolha.trimmed() != QLatin1String("S"))
        return false;
    // This is a text comparison, and it orders by date because both sides are a year followed by a
    // two-digit month: with "202405" as the latest, "202404" is refused and "202405" is accepted.
    // Month "13" sorts after "12". An empty maxcomp is greater than nothing, so the first payroll
    // is not refused.
    return maxcomp.trimmed() > compano + compmes;
}

QString ValorTela(sys::Currency v)
{
    return report::formatNumber(v, QStringLiteral("##,###,###,##0.00"));
}

// The order of these twelve labels is the order in which ManutencaoCarga::evento reads the flags
// from ACUM_LIQUIDO to AC_PMSS. A label and its flag are paired by position, so a change here
// needs the same change there.
const QStringList& RotulosIncidencias()
{
    static const QStringList r = {QStringLiteral("Valor Líquido"), QStringLiteral("Salário Família"),
                                  QStringLiteral("1/3 de Férias"), QStringLiteral("13º Salário"),
                                  QStringLiteral("IRRF"),          QStringLiteral("INSS"),
                                  QStringLiteral("Hora Extra"),    QStringLiteral("Férias"),
                                  QStringLiteral("Adicional Noturno"), QStringLiteral("Anuênio"),
                                  QStringLiteral("Faltas"),        QStringLiteral("PM")};
    return r;
}

// Columns are read by position: the select list and the assignments below have to change together.
ConfiguracaoManutencao LerConfiguracaoManutencao(db::Transaction& tx)
{
    db::Query q(tx, QStringLiteral("SELECT FIRST 1 FECHA_FOLHA, CALCULOS_NOVOS, FALTA, PERMITIR_CH_DIF, "
                                   "ADCIONAL_NOTURNO, FRM_FERIAS_AUTOMATICO, ASSOCIAR_USUSARIO_EVENTO, "
                                   "REL_ORG_UO_FON_SET, PERMIT_DUPLIC_EVE FROM PARAMS_SYSTEM"));
    q.execute();
    ConfiguracaoManutencao c;
    // Without a parameter row the structure goes back with its default fields instead of raising
    // an error.
    if (q.next()) {
        c.FECHA_FOLHA = texto(q.value(0));
        c.CALCULOS_NOVOS = texto(q.value(1));
        c.FALTA = texto(q.value(2));
        c.PERMITIR_CH_DIF = texto(q.value(3));
        c.ADCIONAL_NOTURNO = texto(q.value(4));
        c.FRM_FERIAS_AUTOMATICO = texto(q.value(5));
        c.ASSOCIAR_USUSARIO_EVENTO = texto(q.value(6));
        c.REL_ORG_UO_FON_SET = texto(q.value(7));
        c.PERMIT_DUPLIC_EVE = texto(q.value(8));
    }
    return c;
}

// Returns the text of the refusal, or an empty string when the advance may be paid. Two sources
// are looked at: the dismissal date on the bond itself, and a rescission recorded for the month.
QString RecusaAdiantamentoDecimo(db::Transaction& tx, const QString& matricula, const QString& ano,
                                 const QString& mes)
{
    // Text that is not a number converts to 0 and is raised to 1, so the date below always gets a
    // month from 1 to 12.
    const int m = std::clamp(mes.toInt(), 1, 12);   // month "13" is December's
    const QDate inicio(ano.toInt(), m, 1);
    if (!inicio.isValid())
        return {};
    // One month after the first day, less one day, gives the last day whatever the length of the
    // month: 01/02/2024 leads to 29/02/2024.
    const QDate fim = inicio.addMonths(1).addDays(-1);
    const QString mesRef = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    // A rescission belongs to the month through its own reference year and month; when its
    // reference year is blank, the dismissal date must fall between the first and last day. The
    // subselect takes one row at most, so the outer query still yields a single row for the bond.
    db::Query q(tx, QStringLiteral(
                        "SELECT VF.DATA_DESLIG, (SELECT FIRST 1 R.DATA_DESLIG FROM RESCISAO R WHERE R.MATRICULA = "
                        "VF.MATRICULA AND ((R.ANO_REF = :ANO AND R.MES_REF = :MES) OR (COALESCE(TRIM(R.ANO_REF), '') = '' "
                        "AND R.DATA_DESLIG BETWEEN :INI AND :FIM))) FROM VINCULOS_FUNCIONARIO VF "
                        "WHERE VF.MATRICULA = :MATRICULA"));
    q.bind(QStringLiteral("ANO"), ano)
        .bind(QStringLiteral("MES"), mesRef)
        .bind(QStringLiteral("INI"), inicio)
        .bind(QStringLiteral("FIM"), fim)
        .bind(QStringLiteral("MATRICULA"), FuncaoGeral::ParamTexto(matricula, 8))
        .execute();
    // A bond that is not found gives no refusal here.
    if (!q.next())
        return {};
    const db::Value deslig = q.value(0);
    const db::Value rescisao = q.value(1);
    const QString comp = mesRef + QLatin1Char('/') + ano;
    // The limit is the last day of the competence, inclusive, with no lower bound. For 06/2024 a
    // dismissal on 30/06/2024 or in an earlier year refuses the advance, and one on 01/07/2024
    // does not.
    if (!deslig.isNull() && deslig.toDate() <= fim)
        return QStringLiteral("O vínculo %1 foi desligado em %2, até o fim da competência %3: o adiantamento do 13º "
                              "salário não é pago a um vínculo desligado. O 13º proporcional é pago na rescisão.")
            .arg(matricula.trimmed(), deslig.toDate().toString(QStringLiteral("dd/MM/yyyy")), comp);
    // Reached when the bond has no dismissal date, or one after the month, and yet a rescission
    // was found for this competence.
    if (!rescisao.isNull())
        return QStringLiteral("O vínculo %1 tem rescisão na competência %2: o adiantamento do 13º salário não é pago "
                              "a um vínculo desligado. O 13º proporcional é pago na rescisão.")
            .arg(matricula.trimmed(), comp);
    return {};
}

QString AvisoLiquidoNegativo(sys::Currency liquido)
{
    // A net value of exactly zero gives no warning; the empty result means there is nothing to
    // show.
    if (!(liquido < sys::Currency()))
        return {};
    return QStringLiteral("Líquido negativo: %1. Os descontos deste vínculo superam os proventos; confira os "
                          "descontos e os valores digitados.")
        .arg(ValorTela(liquido));
}

// Warns when vacation is paid in this payroll but the list has no item of category UT. The cheap
// tests on the payroll type and the list come first, so the query runs only when the answer still
// depends on it.
QString AvisoSemTercoFerias(db::Transaction& tx, const QString& matricula, const calculation::FolhaManutencao& folha,
                            const std::vector<ItemLista>& itens)
{
    // The type has to be a single letter before at(0) is read, and an empty list has nothing to
    // warn about yet.
    if (folha.tipofolha.size() != 1 || !calculation::folhaRecebeTercoFerias(folha.tipofolha.at(0)) || itens.empty())
        return {};
    // One UT item is enough, whatever its amount.
    for (const ItemLista& i : itens)
        if (i.linha.cprov == QLatin1String("UT"))
            return {};
    // The vacation must be recorded for the same year, month and payroll type. One paid in another
    // payroll does not ask for the third in this one.
    if (db::scalar(tx, QStringLiteral("SELECT FIRST 1 1 FROM FERIAS WHERE MATRICULA = :MAT AND ANO_REF = :A "
                                      "AND MES_REF = :M AND TIPOFOLHA = :T"),
                   {{QStringLiteral("MAT"), matricula.trimmed()},
                    {QStringLiteral("A"), folha.compano},
                    {QStringLiteral("M"), folha.compmes},
                    {QStringLiteral("T"), folha.tipofolha}})
            .isNull())
        return {};
    return QStringLiteral("Férias pagas nesta folha sem o 1/3 de férias: inclua o evento de 1/3 de férias "
                          "(categoria UT) e calcule o vínculo.");
}

QString AvisoSalarioBase(const calculation::PayRow& linha, const QString& salBase)
{
    // The warning concerns a base-salary row marked as calculated while the SALBASE parameter is
    // "02"; a row saved as typed passes without it.
    if (linha.cprov != QLatin1String("SB") || linha.acao != QChar(calculation::kAcaoCalculada)
        || salBase.trimmed() != QLatin1String("02"))
        return {};
    // A missing total and a total of zero are treated alike; any other total means the row has its
    // value.
    if (linha.vlTotalPro && !linha.vlTotalPro->isZero())
        return {};
    return kMsgSalarioBaseDigitado;
}

QString LerSalBase(db::Transaction& tx)
{
    return db::scalar(tx, QStringLiteral("SELECT FIRST 1 SALBASE FROM PARAMS_SYSTEM")).toString().trimmed();
}

// ---------------------------------------------------------------- the reads

struct ManutencaoCarga::Impl
{
    // Held by reference: the transaction must outlive this object and its queries.
    db::Transaction& tx;
    // Grows by one at each request for a query, so running the same statement twice counts as two.
    int comandos = 0;

    // Builds the query on the first use of its slot and hands the same object back afterwards. The
    // text is read only that first time: a slot must be given the same SQL at every call, since a
    // different one would be ignored. Callers may pass the c_str() of a temporary, because it is
    // converted within the call.
    db::Query& q(std::unique_ptr<db::Query>& slot, const char* sql)
    {
        if (!slot)
            slot = std::make_unique<db::Query>(tx, QString::fromUtf8(sql));
        ++comandos;
        return *slot;
    }
    // One slot per statement. As the object is shared between calls, a reader has to finish with
    // its rows before the same method runs again.
    std::unique_ptr<db::Query> vinculo, dependentes, observacao, itens, remuneracao, rotulos, evento, linhas, linha,
        existe;
};

ManutencaoCarga::ManutencaoCarga(db::Transaction& tx) : d(new Impl{tx}) {}
// Defined here because Impl is complete only from this point on.
ManutencaoCarga::~ManutencaoCarga() = default;
int ManutencaoCarga::comandos() const { return d->comandos; }

// Loads what the screen shows for one bond with up to five statements: the bond, the dependants,
// the observation, the items and the remuneration. The bond comes first because its CD_FUNCIONA is
// the key of the dependants. An unknown bond returns an empty TelaVinculo after the first
// statement.
TelaVinculo ManutencaoCarga::vinculo(const QString& matricula, const calculation::FolhaManutencao& folha)
{
    TelaVinculo t;
    const db::Value mat = FuncaoGeral::ParamTexto(matricula, 8);

    // The LEFT JOIN keeps a bond whose person is not registered, with an empty name. The two
    // subselects give the number of bonds of the same person and a 1 when the bond has an
    // occurrence marked for alert.
    db::Query& v = d->q(d->vinculo,
        "SELECT VF.MATRICULA, VF.CD_FUNCIONA, VF.CARGO, VF.FUNCAO, VF.CD_NIVSAL, VF.ORGAO, VF.SETOR, VF.LOTACAO, "
        "VF.FONTE, VF.DEPARTAMENTO, VF.CD_UNID_ORC, VF.VINCULO, VF.PROCESSA, VF.DAT_ADMISS, VF.DATA_DESLIG, "
        "VF.HORAS_TRAB, F.NOME, "
        "(SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO V2 WHERE V2.CD_FUNCIONA = VF.CD_FUNCIONA), "
        "(SELECT FIRST 1 1 FROM VINC_FUNC_OCORRENCIAS O WHERE O.MATRICULA = VF.MATRICULA AND O.ALERTA = 'S') "
        "FROM VINCULOS_FUNCIONARIO VF LEFT JOIN FUNCIONARIO F ON F.MATRICULA = VF.CD_FUNCIONA "
        "WHERE VF.MATRICULA = :MATRICULA");
    v.bind(QStringLiteral("MATRICULA"), mat).execute();
    if (!v.next())
        return t;
    VinculoTela b;
    b.matricula = texto(v.value(0));
    b.cdFunciona = inteiro(v.value(1));
    b.cargo = inteiro(v.value(2));
    // Unlike the other codes, a NULL function stays unset instead of becoming 0.
    if (!v.value(3).isNull())
        b.funcao = v.value(3).toInt();
    b.cdNivsal = texto(v.value(4));
    b.orgao = inteiro(v.value(5));
    b.setor = inteiro(v.value(6));
    b.lotacao = inteiro(v.value(7));
    b.fonte = inteiro(v.value(8));
    b.departamento = inteiro(v.value(9));
    b.unidOrc = inteiro(v.value(10));
    b.vinculo = inteiro(v.value(11));
    b.processa = texto(v.value(12));
    b.datAdmiss = v.value(13).isNull() ? QDate() : v.value(13).toDate();
    b.dataDeslig = v.value(14).isNull() ? QDate() : v.value(14).toDate();
    b.horasTrab = texto(v.value(15));
    b.nome = texto(v.value(16));
    b.vinculos = int(inteiro(v.value(17)));
    // The subselect yields 1 or NULL, so the presence of a value is itself the alert.
    b.alerta = !v.value(18).isNull();
    v.close();
    t.vinculo = b;

    // Dependants, counted by the engines' rule for each kind.
    db::Query& dq = d->q(d->dependentes,
        "SELECT DAT_NASC, DEP_SF, DTA_VENC_SF, TIPO_DEP, IRRF, IDADE_IRRF FROM DEPENDENTES WHERE COD_FUNCIO = :P");
    // Dependants hang on the person, not on the bond, so the bonds of one person share them.
    dq.bind(QStringLiteral("P"), b.cdFunciona).execute();
    std::vector<calculation::DependenteImposto> deps;
    while (dq.next()) {
        calculation::DependenteImposto dep;
        dep.datNasc = dq.value(0).isNull() ? QDate() : dq.value(0).toDate();
        dep.depSf = texto(dq.value(1)) == QLatin1String("S");
        dep.dtaVencSf = dq.value(2).isNull() ? QDate() : dq.value(2).toDate();
        dep.tipoDep = texto(dq.value(3));
        dep.irrf = texto(dq.value(4)) == QLatin1String("S");
        // An age limit that is NULL stays unset, so that it is not taken for an age of 0.
        if (!dq.value(5).isNull())
            dep.idadeIrrf = int(dq.value(5).toInt());
        deps.push_back(dep);
    }
    dq.close();
    // The counts are asked for a month of the year; month 13 has none of its own.
    const QString mesDep = folha.compmes == QLatin1String("13") ? QStringLiteral("12") : folha.compmes;
    try {
        // The last argument picks the rule: "S" counts for income tax and "N" for the family
        // salary.
        t.depIrrf = calculation::NumDepend(deps, mesDep, folha.compano, QStringLiteral("S"));
        t.depSalarioFamilia = calculation::NumDepend(deps, mesDep, folha.compano, QStringLiteral("N"));
    } catch (const std::invalid_argument&) {
        // Both counts are cleared together. If the second call fails, the first would otherwise
        // stay on screen beside a missing one. Exceptions of other kinds go on to the caller.
        t.depIrrf = t.depSalarioFamilia = 0;
    }

    // The leave whose competences hold this one, else a vacation enjoyed from this month.
    db::Query& o = d->q(d->observacao,
        "SELECT FIRST 1 0, A.T_AFAST, A.DATA_INICIAL, A.DATA_FINAL FROM AFASTAMENTO A WHERE A.MATRICULA = :MATRICULA "
        "AND :COMP BETWEEN A.ANO_INI || A.MES_INI AND A.ANO_FIM || A.MES_FIM "
        "UNION ALL SELECT FIRST 1 1, NULL, NULL, NULL FROM FERIAS FE WHERE FE.MATRICULA = :MATRICULA "
        "AND EXTRACT(YEAR FROM FE.GOZOINI) = :ANO AND EXTRACT(MONTH FROM FE.GOZOINI) = :MES ORDER BY 1");
    // COMP is the year followed by the month, such as "202405", compared as text with the leave's
    // first and last competences. The first column is 0 for a leave and 1 for a vacation, and
    // ORDER BY 1 puts the leave ahead when both exist, since a single row is read. With month 13
    // the vacation part finds nothing, as no date has that month.
    o.bind(QStringLiteral("MATRICULA"), mat)
        .bind(QStringLiteral("COMP"), folha.compano + folha.compmes)
        .bind(QStringLiteral("ANO"), folha.compano.toInt())
        .bind(QStringLiteral("MES"), folha.compmes.toInt())
        .execute();
    if (o.next()) {
        t.observacao.visivel = true;
        // A leave brings its own text and its dates; a vacation has a fixed text and no dates.
        if (inteiro(o.value(0)) == 0) {
            t.observacao.texto = texto(o.value(1));
            t.observacao.comDatas = true;
            t.observacao.inicio = o.value(2).isNull() ? QDate() : o.value(2).toDate();
            t.observacao.fim = o.value(3).isNull() ? QDate() : o.value(3).toDate();
        } else {
            t.observacao.texto = kMsgGozandoFerias;
        }
    }
    o.close();

    // The items with the net flag in force for the payroll.
    db::Query& i = d->q(d->itens,
        ("SELECT " + calculation::payRowSelectList(QStringLiteral("F")).toStdString() +
         ", COALESCE(PH.ACUM_LIQUIDO, P.ACUM_LIQUIDO), P.NOME FROM FOLHA F "
         "INNER JOIN PROVENTOS P ON F.CD_PROVENTO = P.CODIGO "
         "LEFT JOIN PROVENTOS_HISTORICOS PH ON PH.CD_PROVENTO = F.CD_PROVENTO AND PH.ANO_REF = F.ANO_REF "
         "AND PH.MES_REF = F.MES_REF AND PH.TIPOFOLHA = F.TIPOFOLHA "
         "WHERE F.MATRICULA = :MATRICULA AND F.ANO_REF = :ANO AND F.MES_REF = :MES AND F.TIPOFOLHA = :TIPO "
         "ORDER BY P.TIPO, P.ORDEM, F.CODIGO").c_str());
    // COALESCE takes the net flag from the event's history for this very payroll, and falls back
    // on the event's present flag when no history was kept. A later change to the event thus
    // leaves the totals of a payroll with history as they were. The INNER JOIN lists only rows
    // whose event exists in PROVENTOS.
    i.bind(QStringLiteral("MATRICULA"), mat)
        .bind(QStringLiteral("ANO"), folha.compano)
        .bind(QStringLiteral("MES"), folha.compmes)
        .bind(QStringLiteral("TIPO"), folha.tipofolha)
        .execute();
    // The net flag and the event name follow the pay-row columns in the select list. Taking their
    // position from payRowColumns keeps them right when a column is added: with 40 columns they
    // sit at 40 and 41.
    const int n = int(calculation::payRowColumns().size());
    while (i.next()) {
        ItemLista it;
        it.linha = calculation::readPayRow(i);
        it.acumLiquido = texto(i.value(n)) == QLatin1String("S");
        it.nome = texto(i.value(n + 1));
        t.itens.push_back(std::move(it));
    }
    i.close();
    // The totals are made from the finished list, so this has to stay after the loop.
    t.totais = TotaisLista(t.itens);

    db::Query& r = d->q(d->remuneracao,
        "SELECT COALESCE(R.REMUNERACAO, 0) FROM REMUNERACAO R WHERE R.MATRICULA = :MATRICULA AND R.MES = :MES "
        "AND R.ANO = :ANO AND R.TIPOFOLHA = :TIPO");
    r.bind(QStringLiteral("MATRICULA"), mat)
        .bind(QStringLiteral("ANO"), folha.compano)
        .bind(QStringLiteral("MES"), folha.compmes)
        .bind(QStringLiteral("TIPO"), folha.tipofolha)
        .execute();
    // Without a row for this payroll the remuneration keeps its default; a row with a NULL amount
    // reads as zero through the COALESCE.
    if (r.next())
        t.remuneracao = r.value(0).toCurrency();
    r.close();
    return t;
}

// Fetches all the labels of an item in one statement. RDB$DATABASE is Firebird's one-row system
// table, and each lookup is a LEFT JOIN on it, so an unknown code empties its own label without
// losing the others. With estruturado the organ, unit and sector show the digits of the structural
// number instead of their codes.
RotulosItem ManutencaoCarga::rotulos(const PayRow& item, bool estruturado)
{
    db::Query& q = d->q(d->rotulos,
        "SELECT O.NOME, U.NOME, S.NOME, L.NOME, FO.NOME, C.NOME, C.CBO, V.NOME, DP.NOME, "
        "SO.NUM_ORGAO || SU.NUM_UO || S.NUM_SETOR, SO.NOME, SU.NOME FROM RDB$DATABASE "
        "LEFT JOIN ORGAO O ON O.CODIGO = :ORG LEFT JOIN UNID_ORC U ON U.CODIGO = :UO "
        "LEFT JOIN SETOR S ON S.CODIGO = :SETOR LEFT JOIN ORGAO SO ON SO.CODIGO = S.CD_ORGAO "
        "LEFT JOIN UNID_ORC SU ON SU.CODIGO = S.CD_UNID_ORC "
        "LEFT JOIN LOTACAO L ON L.CODIGO = :LOTA LEFT JOIN FONTE FO ON FO.CODIGO = :FONTE "
        "LEFT JOIN CARGOS C ON C.CODIGO = :CARGO LEFT JOIN VINCULOS V ON V.CODIGO = :VINC "
        "LEFT JOIN DEPARTAMENTO DP ON DP.CODIGO = :DEPTO");
    q.bind(QStringLiteral("ORG"), item.cdOrgao)
        .bind(QStringLiteral("UO"), item.cdUnidOrc)
        .bind(QStringLiteral("SETOR"), item.cdSetor)
        .bind(QStringLiteral("LOTA"), item.cdLota)
        .bind(QStringLiteral("FONTE"), item.cdFonte)
        .bind(QStringLiteral("CARGO"), item.cdCargo)
        .bind(QStringLiteral("VINC"), item.vinculo)
        .bind(QStringLiteral("DEPTO"), item.cdDepto)
        .execute();
    RotulosItem r;
    if (!q.next())
        return r;
    // A code without a name gives an empty label, not a bare "12 - ".
    auto rotulo = [](std::int64_t codigo, const QString& nome) {
        return nome.isEmpty() ? QString() : chave(codigo) + QStringLiteral(" - ") + nome;
    };
    // In SQL the concatenation is NULL when one of its three parts is, for instance when the
    // sector has no unit. The text is then empty and the plain codes are used.
    const QString numero = texto(q.value(9));
    if (estruturado && !numero.isEmpty()) {
        // The number is cut at fixed widths of 2, 2 and 3: "0102003" gives "01", "02" and "003".
        // The names of organ and unit are those the sector belongs to, to agree with the digits,
        // and not those of the item's own codes.
        r.orgao = numero.mid(0, 2) + QStringLiteral(" - ") + texto(q.value(10));
        r.unidOrc = numero.mid(2, 2) + QStringLiteral(" - ") + texto(q.value(11));
        r.setor = numero.mid(4, 3) + QStringLiteral(" - ") + texto(q.value(2));
    } else {
        r.orgao = rotulo(item.cdOrgao, texto(q.value(0)));
        r.unidOrc = rotulo(item.cdUnidOrc, texto(q.value(1)));
        r.setor = rotulo(item.cdSetor, texto(q.value(2)));
    }
    r.lotacao = rotulo(item.cdLota, texto(q.value(3)));
    r.fonte = rotulo(item.cdFonte, texto(q.value(4)));
    r.cargo = rotulo(item.cdCargo, texto(q.value(5)));
    r.cbo = texto(q.value(6));
    r.vinculo = rotulo(item.vinculo, texto(q.value(7)));
    r.departamento = rotulo(item.cdDepto, texto(q.value(8)));
    q.close();
    return r;
}

// Reads an event as the item screen and salvar need it; an unknown code gives nullopt.
std::optional<EventoTela> ManutencaoCarga::evento(std::int64_t codigo)
{
    db::Query& q = d->q(d->evento,
        "SELECT CODIGO, NOME, CPROV, TIPO, OPERACAO, FIXO, VALOR_FIXO, VALOR, PERMITE_REPETICAO, ACUM_LIQUIDO, "
        "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, IR, INSS, H_EXTRA, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, "
        "AC_PMSS FROM PROVENTOS WHERE CODIGO = :CODIGO");
    q.bind(QStringLiteral("CODIGO"), codigo).execute();
    if (!q.next())
        return std::nullopt;
    EventoTela e;
    e.codigo = inteiro(q.value(0));
    e.nome = texto(q.value(1));
    // Two characters are kept because the category is compared throughout with two-letter codes
    // such as "SB" or "DS".
    e.cprov = texto(q.value(2)).left(2);
    e.tipo = texto(q.value(3));
    e.operacao = texto(q.value(4));
    e.fixo = texto(q.value(5));
    e.valorFixo = texto(q.value(6)) == QLatin1String("S");
    // A NULL value stays unset; propor turns it into zero when the event is marked as having a
    // fixed value.
    if (!q.value(7).isNull())
        e.valor = q.value(7).toCurrency();
    e.permiteRepeticao = texto(q.value(8)) == QLatin1String("S");
    // Columns 9 to 20 are the twelve flags from ACUM_LIQUIDO to AC_PMSS, in the order of
    // RotulosIncidencias. Inserting a column before them in the select shifts this range.
    for (int c = 9; c <= 20; ++c)
        e.incidencias.push_back(texto(q.value(c)) == QLatin1String("S"));
    q.close();
    return e;
}

// Returns the bond's rows in ascending CODIGO, an order excluir depends on when it takes the last
// one as the current row.
std::vector<PayRow> ManutencaoCarga::linhas(const QString& matricula, const calculation::FolhaManutencao& folha)
{
    // ("+ 0": sorting the bond's few rows, rather than walking the pay rows' whole key index in order.)
    db::Query& q = d->q(d->linhas,
        ("SELECT " + calculation::payRowSelectList().toStdString() +
         " FROM FOLHA WHERE MATRICULA = :MATRICULA AND ANO_REF = :ANO AND MES_REF = :MES AND TIPOFOLHA = :TIPO "
         "ORDER BY CODIGO + 0").c_str());
    q.bind(QStringLiteral("MATRICULA"), FuncaoGeral::ParamTexto(matricula, 8))
        .bind(QStringLiteral("ANO"), folha.compano)
        .bind(QStringLiteral("MES"), folha.compmes)
        .bind(QStringLiteral("TIPO"), folha.tipofolha)
        .execute();
    std::vector<PayRow> r;
    while (q.next())
        r.push_back(calculation::readPayRow(q));
    q.close();
    return r;
}

// An empty result means that the row no longer exists; salvar uses this to check a code after the
// engine has run.
std::optional<PayRow> ManutencaoCarga::linha(std::int64_t codigo)
{
    db::Query& q = d->q(d->linha,
        ("SELECT " + calculation::payRowSelectList().toStdString() + " FROM FOLHA WHERE CODIGO = :CODIGO").c_str());
    q.bind(QStringLiteral("CODIGO"), codigo).execute();
    std::optional<PayRow> r;
    if (q.next())
        r = calculation::readPayRow(q);
    q.close();
    return r;
}

bool ManutencaoCarga::existeVinculo(const QString& matricula)
{
    db::Query& q = d->q(d->existe, "SELECT 1 FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :MATRICULA");
    q.bind(QStringLiteral("MATRICULA"), FuncaoGeral::ParamTexto(matricula, 8)).execute();
    const bool r = q.next();
    q.close();
    return r;
}

// ---------------------------------------------------------------- operations

ManutencaoProventos::ManutencaoProventos(AmbienteManutencao ambiente, calculation::FolhaManutencao folha)
    : m_amb(std::move(ambiente)), m_folha(std::move(folha)), m_carga(new ManutencaoCarga(m_amb.db.tx))
{
}

ManutencaoProventos::~ManutencaoProventos() = default;

// Without a message sink the text is dropped and the operation goes on, so a caller has to look at
// the returned result and not count on a message having been seen.
void ManutencaoProventos::mensagem(const QString& titulo, const QString& texto, Icon icone)
{
    if (m_amb.mensagens)
        m_amb.mensagens->show(titulo, texto, icone);
}

// With no way to ask, the answer is no. A confirmation in salvar then stops the insertion instead
// of letting it through.
bool ManutencaoProventos::perguntar(const QString& titulo, const QString& texto)
{
    return m_amb.perguntar && m_amb.perguntar(titulo, texto);
}

// Common end of a failed write: undo first, then report. It does not rethrow, so the calling
// method goes on to return its own failure value.
void ManutencaoProventos::falha(const std::exception& e)
{
    // Everything of the operation goes back to the last commit.
    try {
        // The retaining form leaves the transaction usable, which the kept queries of m_carga
        // need. An error of the rollback itself is swallowed below, so that the operator sees the
        // original cause.
        if (m_amb.db.tx.isActive())
            m_amb.db.tx.rollbackRetaining();
    } catch (const std::exception&) {
    }
    // Database errors have their own reporting routine; other exceptions are shown with their own
    // text.
    if (const auto* erro = dynamic_cast<const db::Error*>(&e)) {
        if (m_amb.mensagens)
            data::TrataErroIB(*erro, &m_amb.db.tx, *m_amb.mensagens);
        // Leaves even when there is no sink, so a database error does not fall through to the
        // plain message.
        return;
    }
    mensagem(data::kAppTitle, QString::fromUtf8(e.what()), Icon::Error);
}

// Latest competence with pay rows, in the form "202405", or an empty string when FOLHA has none.
QString ManutencaoProventos::maxcomp()
{
    // Read through the descending index on the competence: the first row is the answer.
    return texto(db::scalar(m_amb.db.tx, QStringLiteral("SELECT FIRST 1 ANO_REF || MES_REF FROM FOLHA "
                                                        "ORDER BY ANO_REF || MES_REF DESC")));
}

// True tells the caller to stop; the operator has been warned by then.
bool ManutencaoProventos::retroativoRecusado(const QString& titulo)
{
    const ConfiguracaoManutencao conf = LerConfiguracaoManutencao(m_amb.db.tx);
    // Tested ahead of the rule itself so that maxcomp is not queried when the closing is switched
    // off.
    if (conf.FECHA_FOLHA != QLatin1String("S"))
        return false;
    if (!RetroativoRecusado(conf.FECHA_FOLHA, maxcomp(), m_folha.compano, m_folha.compmes))
        return false;
    mensagem(titulo, kMsgRetroativo, Icon::Warning);
    return true;
}

// Fills the item with the values an event suggests: category, base, quantity and reference. Fixed
// rules come first, then the calculation routine of the category, which may overwrite them. With
// avisar false the same work is done without messages. The category is set even when the rest of
// the proposal stops early.
void ManutencaoProventos::propor(PayRow& item, const EventoTela& evento, bool inserindo, bool avisar)
{
    item.cprov = evento.cprov;
    const QString& c = evento.cprov;
    const bool mes13 = m_folha.compmes == QLatin1String("13");
    static const QStringList recusados13 = {QStringLiteral("QE"), QStringLiteral("DE"), QStringLiteral("LM"),
                                            QStringLiteral("LP"), QStringLiteral("GR"), QStringLiteral("CS")};
    // These categories are not accepted in month 13; base and quantity stay as they were.
    if (mes13 && recusados13.contains(c)) {
        if (avisar)
            mensagem(kTituloErro, kMsgNaoPermitido13, Icon::Error);
        return;
    }
    if (c == QLatin1String("PD")) {
        // An event not marked as fixed leaves the typed base alone, while a marked one without a
        // value proposes zero.
        if (evento.valorFixo)
            item.baseCalculo = evento.valor.value_or(sys::Currency());
        item.quantidade = sys::Currency::fromUnits(1);
        return;
    }
    // Set before the routine runs, because the routine receives the item and its result may
    // replace the 30.
    if (c == QLatin1String("FE"))
        item.quantidade = sys::Currency::fromUnits(30);
    // Only a new item gets the 30 days; an edited one keeps the days already entered.
    if (c == QLatin1String("SB") && inserindo)
        item.quantidade = sys::Currency::fromUnits(30);

    using calculation::ItemHora;
    // Categories that have a routine in the chain below. The two must agree: a category added to
    // the chain but not here returns before reaching it, and one added only here loads the bond
    // for nothing.
    static const QStringList comRotina = {QStringLiteral("SB"), QStringLiteral("AN"), QStringLiteral("AD"),
                                          QStringLiteral("PM"), QStringLiteral("HE"), QStringLiteral("HL"),
                                          QStringLiteral("HP"), QStringLiteral("HC"), QStringLiteral("SC"),
                                          QStringLiteral("HS"), QStringLiteral("AE"), QStringLiteral("QE"),
                                          QStringLiteral("DE"), QStringLiteral("DS"), QStringLiteral("FA"),
                                          QStringLiteral("UT"), QStringLiteral("FE"), QStringLiteral("AP"),
                                          QStringLiteral("SF")};
    // Without a bond there is nothing to load, and the fixed values set above stand.
    if (!comRotina.contains(c) || item.matricula.isEmpty())
        return;
    try {
        // The bond's load as the engine reads it, for the item routines.
        calculation::CargaVinculo carga(m_amb.db.tx);
        const calculation::CargaVinculo::Vinculo dados = carga.carregar(item.matricula, m_folha.compano,
                                                                        m_folha.compmes);
        // This refers to data owned by carga, which therefore has to live until the routine has
        // run.
        const calculation::TabelasItens& tabelas = carga.registros().itens;
        const calculation::VinculoItem* vinculo = tabelas.vinculo(item.matricula);
        // A bond absent from the load ends the proposal quietly.
        if (vinculo == nullptr)
            return;
        // What the routines know about the case: tables, folders of the bond, competence, user and
        // day. An empty payroll type is taken as the normal payroll, which also protects the
        // at(0).
        const calculation::ItemContext ctx{tabelas,
                                           dados.folhas,
                                           *vinculo,
                                           m_folha.compano,
                                           m_folha.compmes,
                                           m_folha.tipofolha.isEmpty() ? QChar(calculation::kFolhaNormal)
                                                                       : m_folha.tipofolha.at(0),
                                           m_amb.usuario,
                                           m_amb.hoje()};
        // Copies only what the routine produced. If the FE routine returns a base and no quantity,
        // the 30 days set above remain.
        auto aplicar = [&item](const calculation::ResultadoItem& r) {
            if (r.base)
                item.baseCalculo = *r.base;
            if (r.quantidade)
                item.quantidade = *r.quantidade;
            if (r.ref)
                item.ref = *r.ref;
        };
        const std::int64_t ch = item.chDif.value_or(0);
        const ConfiguracaoManutencao conf = LerConfiguracaoManutencao(m_amb.db.tx);
        if (c == QLatin1String("SB"))
            item.baseCalculo = calculation::BaseCalculoSalBase(ctx, item);
        else if (c == QLatin1String("AN"))
            aplicar(calculation::BaseCalculoHora(ctx, item, ItemHora::AN, ch));
        else if (c == QLatin1String("AD"))
            aplicar(calculation::BaseCalculoHora(ctx, item, ItemHora::AD));
        else if (c == QLatin1String("PM"))
            item.baseCalculo = calculation::BasePMSS(tabelas);
        else if (c == QLatin1String("HE"))
            aplicar(calculation::BaseCalculoHora(ctx, item, ItemHora::HE, ch));
        else if (c == QLatin1String("HL"))
            aplicar(calculation::BaseCalculoHoraAula(ctx, item));
        else if (c == QLatin1String("HP"))
            aplicar(calculation::BaseCalculoHoraEspeciais(ctx, item, ch));
        else if (c == QLatin1String("HC"))
            aplicar(calculation::BaseCalculoHora(ctx, item, ItemHora::HC));
        else if (c == QLatin1String("SC"))
            aplicar(calculation::BaseCalculoHora(ctx, item, ItemHora::SC));
        else if (c == QLatin1String("HS"))
            aplicar(calculation::BaseCalculoHora(ctx, item, ItemHora::HS));
        else if (c == QLatin1String("AE"))
            aplicar(calculation::BAseCalculoAnuenio(ctx, item));
        else if (c == QLatin1String("QE"))
            aplicar(calculation::BAseCalculoQuinquenio(ctx, item));
        else if (c == QLatin1String("DE"))
            aplicar(calculation::BAseCalculoDuenio(ctx, item));
        else if (c == QLatin1String("DS"))
            aplicar(calculation::BAseCalculoS13SALARIO(ctx, item, m_folha.TipoDecimo));
        else if (c == QLatin1String("FA"))
            item.baseCalculo = calculation::BasecalculoFaltas(ctx, conf.FALTA, item.tipoFalta);
        else if (c == QLatin1String("UT"))
            aplicar(calculation::BAseCalculoS3FERIAS({ctx, dados.competencia.licencas}, item));
        else if (c == QLatin1String("FE"))
            aplicar(calculation::Basecalculoferias({ctx, dados.competencia.licencas}, item));
        else if (c == QLatin1String("AP"))
            aplicar(calculation::Basecalculo_Abono_Pecuniario({ctx, dados.competencia.licencas}, item));
        else if (c == QLatin1String("SF")) {
            // The family salary also depends on the dates of the bond, read here from the
            // database. A NULL date is passed on as an invalid QDate.
            db::Query d(m_amb.db.tx, QStringLiteral("SELECT DAT_ADMISS, DATA_DESLIG FROM VINCULOS_FUNCIONARIO "
                                                    "WHERE MATRICULA = :MATRICULA"));
            d.bind(QStringLiteral("MATRICULA"), item.matricula).execute();
            QDate admissao, desligamento;
            if (d.next()) {
                admissao = d.value(0).isNull() ? QDate() : d.value(0).toDate();
                desligamento = d.value(1).isNull() ? QDate() : d.value(1).toDate();
            }
            d.close();
            const calculation::BaseSalarioFamilia sf = calculation::BaseCalculoSalarioFamilia(
                {ctx, carga.registros().impostos}, item, admissao, desligamento);
            // The quantity is optional in this result, but the base is always replaced.
            if (sf.quantidade)
                item.quantidade = *sf.quantidade;
            item.baseCalculo = sf.base;
        }
    } catch (const std::exception& e) {
        // A proposal that cannot be made is shown; the item stays as typed.
        if (avisar)
            mensagem(data::kAppTitle, QString::fromUtf8(e.what()), Icon::Error);
    }
}

// Records an operation on an item in the history, with the prefix saying whether it was an
// insertion, a change or a deletion. It works from the item in memory, so excluir can call it
// after the row is gone.
void ManutencaoProventos::historico(const PayRow& item, const QString& prefixo)
{
    // Day and time are taken once, so the sentence and the recorded columns show the same moment.
    const QDate hoje = m_amb.hoje();
    const QTime agora = m_amb.agora();
    // The metadata is a run of fields padded to 10 characters: bond, organ, sector. Whoever reads
    // them back by position depends on this order and width.
    auto campo = [](const QString& s) { return FuncaoGeral::PadRightChar(s, QLatin1Char(' '), 10); };
    const QString metadados = campo(item.matricula) + campo(chave(item.cdOrgao)) + campo(chave(item.cdSetor));
    // In FUNCIONARIO the column MATRICULA holds the person's code, hence CD_FUNCIONA and not the
    // bond's own number; the join in ManutencaoCarga::vinculo does the same.
    const QString nome = texto(db::scalar(m_amb.db.tx,
                                          QStringLiteral("SELECT NOME FROM FUNCIONARIO WHERE MATRICULA = :P"),
                                          {{QStringLiteral("P"), item.cdFunciona}}));
    const QString operacao = prefixo + chave(item.cdProvento) + QStringLiteral(" para o funcionário: ") +
                             item.matricula + QStringLiteral(" no dia: ") +
                             hoje.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" às: ") +
                             agora.toString(QStringLiteral("HH:mm:ss"));
    // No confirmation is requested, because the history belongs to the unit that salvar and
    // excluir commit at their end.
    FuncaoGeral::preencheHistoricoRegistros(m_amb.db.tx, m_amb.usuario, metadados, item.matricula, nome, operacao,
                                            QString(), agora, hoje, FuncaoGeral::Confirmacao::Nenhuma);
}

// Runs the calculation engine for one bond in the current payroll. It does not commit: salvar,
// excluir and calcular do so afterwards, and an exception reaches their catch, which undoes the
// whole unit.
void ManutencaoProventos::recalcular(const QString& matricula, std::int64_t cdFunciona, std::int64_t cargo,
                                     calculation::TTipoDecimo tipoDecimo)
{
    db::Transaction& tx = m_amb.db.tx;
    // The salary level is read from the bond at this moment, not taken from the item; NULL becomes
    // an empty text.
    const QString nivsal = texto(db::scalar(tx, QStringLiteral("SELECT CD_NIVSAL FROM VINCULOS_FUNCIONARIO "
                                                               "WHERE MATRICULA = :MATRICULA"),
                                            {{QStringLiteral("MATRICULA"), matricula}}));
    const calculation::ConfiguracaoCalculo conf = calculation::lerConfiguracaoCalculo(tx);
    calculation::PayRowStore store(tx);
    // The engine is given no data modules: the form reloads its screen itself.
    FuncaoGeral::DbCtx db{tx, m_amb.db.env};
    // The engine's context wants a sink by reference, so when the environment has none this one
    // takes the messages and drops them. The using declaration keeps the other overloads of show
    // visible, which the override would hide.
    struct Descarte : data::MessageSink
    {
        using data::MessageSink::show;
        void show(const QString&, const QString&, Icon) override {}
    } descarte;
    data::MessageSink& mensagens = m_amb.mensagens ? *m_amb.mensagens : descarte;
    calculation::ContextoCalculo contexto{db, store, conf, m_amb.usuario, m_amb.hoje(), mensagens};
    // The engine is chosen from those of the environment and the configuration just read, so a
    // changed setting takes effect at the next calculation.
    std::unique_ptr<calculation::CalculoFolha> motor = calculation::EscolherCalculo(m_amb.motores, contexto);
    motor->Calcula(m_folha.compano, m_folha.compmes, chave(cdFunciona), matricula, nivsal, chave(cargo),
                   m_folha.tipofolha, tipoDecimo);
}

// Checks and stores an item, then recomputes its bond. The numbered steps run in order, and a
// refusal returns with salvo false before the row is written. The item itself may already be
// changed by then: the category is set at the start and step 6 fills its columns. On success it
// receives the stored row.
ResultadoSalvar ManutencaoProventos::salvar(PayRow& item, bool inserindo, TipoOperacao tipo, bool acaoCalcular,
                                            std::optional<std::int64_t> wdpto)
{
    ResultadoSalvar res;
    db::Transaction& tx = m_amb.db.tx;
    const ConfiguracaoManutencao conf = LerConfiguracaoManutencao(tx);
    // The event is read again from its code, so the checks use its present data. Code 0 skips the
    // query, and step 8 refuses the item later.
    const std::optional<EventoTela> evento =
        item.cdProvento != 0 ? m_carga->evento(item.cdProvento) : std::optional<EventoTela>();
    if (evento)
        item.cprov = evento->cprov;
    const QString& cprov = item.cprov;
    const QString tipoFalta = item.tipoFalta ? QString(*item.tipoFalta).trimmed() : QString();

    // 1, 2: the absence kind.
    if (conf.FALTA == QLatin1String("03") && tipoFalta.isEmpty() && cprov == QLatin1String("FA")) {
        mensagem(data::kAppTitle, kMsgPreenchaHD, Icon::Warning);
        return res;
    }
    // Checked for any category, not just absences: "H" and "D" are found in the text, while "X" is
    // refused.
    if (!tipoFalta.isEmpty() && !QStringLiteral("_H_D_").contains(tipoFalta)) {
        mensagem(data::kAppTitle, kMsgHDEntre, Icon::Warning);
        return res;
    }
    const calculation::PayrollKey folha{item.matricula, m_folha.compano, m_folha.compmes,
                                        m_folha.tipofolha.isEmpty() ? QChar('N') : m_folha.tipofolha.at(0)};
    // Parameters shared by the searches of step 3. Searches that need one more take a copy, so
    // this list stays fit for the next.
    const std::vector<std::pair<QString, db::Value>> doVinculo = {
        {QStringLiteral("MATRICULA"), FuncaoGeral::ParamTexto(item.matricula, 8)},
        {QStringLiteral("ANO"), m_folha.compano},
        {QStringLiteral("MES"), m_folha.compmes},
        {QStringLiteral("TIPO"), m_folha.tipofolha}};
    auto existe = [&](const QString& sql, std::vector<std::pair<QString, db::Value>> p) {
        return !db::scalar(tx, sql, p).isNull();
    };

    // 3: only when inserting an item with an event.
    if (inserindo && evento) {
        // Looks for the vacation third in another month of the same year and payroll type. The
        // question is put only if one is found, and a no ends the operation.
        if (cprov == QLatin1String("UT") &&
            existe(QStringLiteral("SELECT FIRST 1 1 FROM FOLHA WHERE CPROV = 'UT' AND MATRICULA = :MATRICULA AND "
                                  "ANO_REF = :ANO AND TIPOFOLHA = :TIPO AND MES_REF <> :MES"),
                   doVinculo) &&
            !perguntar(data::kAttentionTitle, kMsgTercoOutra))
            return res;
        auto p = doVinculo;
        p.push_back({QStringLiteral("EV"), item.cdProvento});
        if (existe(QStringLiteral("SELECT FIRST 1 1 FROM FOLHA WHERE CD_PROVENTO = :EV AND MATRICULA = :MATRICULA AND "
                                  "MES_REF = :MES AND ANO_REF = :ANO AND TIPOFOLHA = :TIPO"),
                   p)) {
            // Permission from either the general parameter or the event is enough, and even then
            // the operator has to confirm. Without permission the duplicate is refused with no
            // question.
            const bool permite = conf.PERMIT_DUPLIC_EVE == QLatin1String("S") || evento->permiteRepeticao;
            if (!permite) {
                mensagem(data::kAttentionTitle, kMsgDuplicadoRecusado, Icon::Warning);
                return res;
            }
            if (!perguntar(data::kAttentionTitle, kMsgDuplicadoPergunta))
                return res;
        }
        // The generation of the advance leaves such bonds out: their rescission pays the thirteenth.
        if (cprov == QLatin1String("DS") && m_folha.TipoDecimo == calculation::tdAdiantamento) {
            // An empty text means no objection; otherwise the text is the message itself.
            if (const QString recusa = RecusaAdiantamentoDecimo(tx, item.matricula, m_folha.compano, m_folha.compmes);
                !recusa.isEmpty()) {
                mensagem(data::kAttentionTitle, recusa, Icon::Warning);
                return res;
            }
        }
        if (cprov == QLatin1String("DS") &&
            (m_folha.TipoDecimo == calculation::tdAdiantamento || m_folha.TipoDecimo == calculation::tdFinal)) {
            auto pd = doVinculo;
            // The kind of thirteenth is part of the search: an advance paid in another month
            // raises the question for a second advance, not for the final payment.
            pd.push_back({QStringLiteral("TD"), calculation::TipoDecimoString(m_folha.TipoDecimo)});
            if (existe(QStringLiteral("SELECT FIRST 1 1 FROM FOLHA WHERE CPROV = 'DS' AND TIPODECIMO = :TD AND "
                                      "MATRICULA = :MATRICULA AND ANO_REF = :ANO AND TIPOFOLHA = :TIPO AND "
                                      "MES_REF <> :MES"),
                       pd) &&
                !perguntar(data::kAttentionTitle, m_folha.TipoDecimo == calculation::tdAdiantamento
                                                      ? kMsgDecimoAdiantamentoOutra
                                                      : kMsgDecimoFinalOutra))
                return res;
        }
        // Here a no does not stop the saving, unlike the questions above; it merely skips the
        // vacation entry. The callback runs before the item is stored, outside the unit of steps
        // 10 to 13.
        if (cprov == QLatin1String("UT") && conf.FRM_FERIAS_AUTOMATICO == QLatin1String("S") &&
            perguntar(data::kAttentionTitle, kMsgInserirFerias) && m_amb.inserirFerias)
            m_amb.inserirFerias(item.matricula, item.cdFunciona);
    }

    // 4: a payroll loan's number of instalments.
    if (cprov == QLatin1String("EC")) {
        const QString ref = item.ref.value_or(QString()).trimmed();
        // A reference that is blank or has other characters, such as "1/12", is not compared.
        if (soDigitos(ref)) {
            // The quantity as written ("13", "1,5"): no trailing zero places.
            QString escrita = calculation::storedQuantity(item.quantidade).toString(3);
            // The guard keeps the zeros of a whole number: "13.000" becomes "13", but a text "120"
            // without decimal places must not become "12".
            if (escrita.contains(QLatin1Char('.'))) {
                while (escrita.endsWith(QLatin1Char('0')))
                    escrita.chop(1);
                if (escrita.endsWith(QLatin1Char('.')))
                    escrita.chop(1);
            }
            QString digitosQtd;
            for (QChar ch : escrita)
                if (ch.isDigit())
                    digitosQtd += ch;
            bool ok = false;
            const qlonglong qtd = digitosQtd.toLongLong(&ok);
            // With a quantity of 13 the reference "12" is refused and "13" passes. A quantity too
            // long for the conversion leaves ok false and skips the check.
            if (ok && ref.toLongLong() < qtd) {
                mensagem(data::kAppTitle, kMsgConsignado, Icon::Warning);
                // Tells the screen which field to return to.
                res.foco = QStringLiteral("REF");
                return res;
            }
        }
    }

    // 5: a base salary over 30 days is warned about and saved.
    if (cprov == QLatin1String("SB") && calculation::wholeQuantity(item.quantidade) > 30)
        mensagem(kTituloErro, kMsgDiasSalario, Icon::Error);

    // 6: the columns the item takes from its event, its bond and the payroll.
    db::Query vq(tx, QStringLiteral("SELECT CARGO, FUNCAO FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :MATRICULA"));
    // The position and function of the bond replace whatever the item carried; if the bond is not
    // found the item keeps its own.
    vq.bind(QStringLiteral("MATRICULA"), FuncaoGeral::ParamTexto(item.matricula, 8)).execute();
    if (vq.next()) {
        item.cdCargo = inteiro(vq.value(0));
        item.cdFuncao = vq.value(1).isNull() ? std::nullopt : std::optional<std::int64_t>(vq.value(1).toInt());
    }
    vq.close();
    // Without an event these columns stay as they are, and step 8 then refuses the item.
    if (evento) {
        // Both columns have a default side: an operation other than "P" is stored as 'M', and a
        // type other than "+" as a deduction, 'D'.
        item.operacao = evento->operacao == QLatin1String("P") ? QChar('P') : QChar('M');
        item.tipoProv = evento->tipo == QLatin1String("+") ? QChar('P') : QChar('D');
        item.fixo = evento->fixo.isEmpty() ? QChar(calculation::kNaoFixo) : evento->fixo.at(0);
    }
    // Keeps whether the value came from a calculation or from typing; AvisoSalarioBase later looks
    // at this mark.
    item.acao = acaoCalcular ? QChar(calculation::kAcaoCalculada) : QChar(calculation::kAcaoDigitada);
    item.tipoCalculo = QChar(calculation::kTipoCalculoEngine);
    // Without a department given by the caller, the item keeps its own.
    if (wdpto)
        item.cdDepto = *wdpto;
    item.usuario = m_amb.usuario;
    item.datGerar = m_amb.hoje();
    item.mesRef = m_folha.compmes;
    item.anoRef = m_folha.compano;
    item.tipoFolha = folha.tipoFolha;
    // Stored as a single letter, which recalcular's caller below turns back into the kind through
    // StringTipoDecimo.
    item.tipoDecimo = calculation::TipoDecimoString(m_folha.TipoDecimo).at(0);

    // 7: a thirteenth-salary item outside a thirteenth payroll.
    if (cprov == QLatin1String("DS") && m_folha.tipofolha != QLatin1String("D")) {
        // Applies to edited items too, unlike the checks of step 3.
        mensagem(data::kAttentionTitle, kMsgDecimoForaDaFolha, Icon::Warning);
        return res;
    }

    // 8: the required columns.
    if (item.cdProvento == 0 || !evento) {
        // No event chosen and an event that no longer exists get the same message.
        mensagem(data::kAppTitle, QStringLiteral("Preencha o campo \"Evento\""), Icon::Warning);
        return res;
    }
    if (item.matricula.trimmed().isEmpty() || item.cdFunciona == 0) {
        mensagem(data::kAppTitle, QStringLiteral("Preencha o campo \"Funcionário\""), Icon::Warning);
        return res;
    }

    // 9: the operator's right to the event.
    if (conf.ASSOCIAR_USUSARIO_EVENTO == QLatin1String("S")) {
        // The check returns the text of the refusal, or nothing when the user may use the event.
        if (const auto recusa = calculation::VerificarEventoUsuario(tx, item.cdProvento, m_amb.usuario)) {
            mensagem(data::kAppTitle, *recusa, Icon::Warning);
            return res;
        }
    }

    // 10-13 in one unit: the row, the history, the count and the recomputation.
    try {
        calculation::PayRowStore store(tx);
        // The work is done on a copy, so a failure before the end leaves the caller's item without
        // the results of a write that was undone.
        PayRow gravada = item;
        if (inserindo) {
            // Drops a code left over from another row, so that the insertion does not carry it.
            gravada.codigo.reset();
            store.add(gravada);
        } else if (!store.update(gravada)) {
            // The update found no row with this code. Throwing sends the case through falha, which
            // rolls back and shows this text.
            throw std::runtime_error("O registro foi excluído por outro usuário.");
        }
        // TipoOperacao::Nenhuma stores and recomputes without counting the activity or writing
        // history.
        if (tipo != TipoOperacao::Nenhuma) {
            FuncaoGeral::addatividade(tx, m_amb.usuario,
                                      tipo == TipoOperacao::Insercao ? QStringLiteral("INSERCAO")
                                                                     : QStringLiteral("EDICAO"),
                                      QStringLiteral("MOVFOLHA"), m_amb.hoje(),
                                      FuncaoGeral::CompetenciaContagem::FolhaNormal,
                                      FuncaoGeral::Confirmacao::Nenhuma);
            historico(gravada, tipo == TipoOperacao::Insercao ? QStringLiteral("Inserção do Vínculo: ")
                                                              : QStringLiteral("Alteração do Vínculo: "));
        }
        // Has to follow the store, since the engine works on the rows of the bond, and precede the
        // commit, so that a failed calculation also undoes the row.
        recalcular(gravada.matricula, gravada.cdFunciona, gravada.cdCargo,
                   calculation::StringTipoDecimo(QString(gravada.tipoDecimo)));
        tx.commitRetaining();
        res.salvo = true;
        // The row may have been rewritten by the engine; it is found again by its key.
        res.codigo = gravada.codigo;
        // If the engine removed the row or wrote it under another code, the code is cleared, so
        // that the screen does not look for a row that is gone.
        if (res.codigo && !m_carga->linha(*res.codigo))
            res.codigo.reset();
        item = gravada;
    } catch (const std::exception& e) {
        falha(e);
    }
    return res;
}

// Deletes an item, recomputes and returns the bond to show next: the same one while it has rows,
// otherwise another of the payroll, or an empty text when the payroll is empty. The result is
// nullopt when nothing was deleted.
std::optional<QString> ManutencaoProventos::excluir(const PayRow& item)
{
    db::Transaction& tx = m_amb.db.tx;
    // An item that was never stored has no code, so there is nothing to delete and no message.
    if (!item.codigo)
        return std::nullopt;
    try {
        calculation::PayRowStore store(tx);
        // The key comes from the item's own competence and payroll type, not from the payroll open
        // in this object.
        const calculation::PayrollKey folha{item.matricula, item.anoRef, item.mesRef, item.tipoFolha};
        // Deleting an IN or PM row takes the IR rows of the same payroll with it, before the
        // recomputation further down.
        if (item.cprov == QLatin1String("IN") || item.cprov == QLatin1String("PM"))
            store.removeRows(folha, QStringLiteral("IR"));
        store.remove(*item.codigo);
        historico(item, QStringLiteral("Exclusão do Vínculo: "));

        QString proximo = item.matricula;
        // Read after the removal and in the same transaction, so the deleted row is not among
        // them.
        std::vector<PayRow> restantes = m_carga->linhas(item.matricula, m_folha);
        if (restantes.empty()) {
            // The first bond of the competence (a probe, not the whole month).
            proximo = texto(db::scalar(tx,
                                       QStringLiteral("SELECT FIRST 1 MATRICULA FROM FOLHA WHERE ANO_REF = :ANO AND "
                                                      "MES_REF = :MES AND TIPOFOLHA = :TIPO"),
                                       {{QStringLiteral("ANO"), m_folha.compano},
                                        {QStringLiteral("MES"), m_folha.compmes},
                                        {QStringLiteral("TIPO"), m_folha.tipofolha}}));
            // Empty here means that the payroll has no rows left: nothing is recomputed, and the
            // empty text is returned.
            if (!proximo.isEmpty())
                restantes = m_carga->linhas(proximo, m_folha);
        }
        if (!restantes.empty()) {
            // The last row has the highest CODIGO. It supplies the person and position codes for
            // the recomputation, which covers its whole bond; that may be another bond when the
            // deleted row was the last of its own.
            const PayRow& atual = restantes.back();
            recalcular(atual.matricula, atual.cdFunciona, atual.cdCargo, m_folha.TipoDecimo);
        }
        FuncaoGeral::addatividade(tx, m_amb.usuario, QStringLiteral("EXCLUSAO"), QStringLiteral("MOVFOLHA"),
                                  m_amb.hoje(), FuncaoGeral::CompetenciaContagem::FolhaNormal,
                                  FuncaoGeral::Confirmacao::Nenhuma);
        // Deletion, history, recomputation and activity count become permanent together.
        tx.commitRetaining();
        return proximo;
    } catch (const std::exception& e) {
        falha(e);
        return std::nullopt;
    }
}

// Recomputes the bond of an item without storing the item itself, appropriates the result and
// picks the row to stand on afterwards. Position and kind of thirteenth come from the item, the
// person from the bond.
ManutencaoProventos::ResultadoCalculo ManutencaoProventos::calcular(const PayRow& item)
{
    const QString& matricula = item.matricula;
    ResultadoCalculo r;
    db::Transaction& tx = m_amb.db.tx;
    try {
        db::Query v(tx, QStringLiteral("SELECT CD_FUNCIONA, CARGO FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M"));
        v.bind(QStringLiteral("M"), FuncaoGeral::ParamTexto(matricula, 8)).execute();
        // Thrown so that a missing bond takes the same path as any other failure: rollback,
        // message and ok left false.
        if (!v.next())
            throw std::runtime_error("Vínculo não encontrado.");
        const std::int64_t pessoa = inteiro(v.value(0));
        v.close();
        recalcular(matricula, pessoa, item.cdCargo, calculation::StringTipoDecimo(QString(item.tipoDecimo)));
        // Runs after the recomputation and before the commit, so a failure here also undoes the
        // newly calculated rows.
        calculation::Apropriacao apropriacao(tx);
        apropriacao.Apropriar(m_amb.operadorReservado, matricula, m_folha.compano, m_folha.compmes,
                              m_folha.tipofolha);
        tx.commitRetaining();
        // Set as soon as the commit is done: a failure in the search below is reported, but does
        // not turn a stored calculation into a failed one.
        r.ok = true;
        // Picks the highest event code and, among equals, the newest row: with event 10 in row 7
        // and event 25 in rows 8 and 9, the answer is 9.
        const db::Value codigo = db::scalar(
            tx,
            QStringLiteral("SELECT FIRST 1 CODIGO FROM FOLHA WHERE MATRICULA = :MATRICULA AND ANO_REF = :ANO AND "
                           "MES_REF = :MES AND TIPOFOLHA = :TIPO ORDER BY CD_PROVENTO DESC, CODIGO DESC"),
            {{QStringLiteral("MATRICULA"), FuncaoGeral::ParamTexto(matricula, 8)},
             {QStringLiteral("ANO"), m_folha.compano},
             {QStringLiteral("MES"), m_folha.compmes},
             {QStringLiteral("TIPO"), m_folha.tipofolha}});
        // A bond left without rows still counts as calculated, with no code to go to.
        if (!codigo.isNull())
            r.codigo = codigo.toInt();
    } catch (const std::exception& e) {
        falha(e);
    }
    return r;
}

} // namespace payroll
