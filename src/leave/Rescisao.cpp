/*
 * Handles a contract termination around its calculation: the choice lists and form description,
 * the payroll month it is paid in, and its deletion together with the payroll rows it produced.
 * The calculation's inputs are condensed into a stamp of key=value pairs kept in DADOS_CALCULO.
 * Saving decides which stamp the record carries, and printing compares that stamp with the inputs
 * as they are now, refusing when they differ. Reads and writes go through the caller's
 * transaction; deletion is the one operation here that commits it.
 */
#include "leave/Rescisao.h"

#include "data/CausasDesligamento.h"
#include "data/DbErrorMessages.h"
#include "data/PayRowStore.h"
#include "platform/db/Db.h"

#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>

namespace leave {

namespace rescisao_cadastro_detail {

// Null and blank both become empty text, and the padding of fixed-width columns is dropped, so
// codes can be compared directly with literals.
QString textoDe(const db::Value& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// The categories a deletion removes whatever wrote them, and those it removes
// only when the rescission run wrote them.
const std::set<QString>& categoriasExcluidas()
{
    static const std::set<QString> c = {"AV", "FP", "TP", "DI", "DP", "FI", "SD", "ID", "RD"};
    return c;
}
// These count as the termination's only when the row's tipoDecimo is also kDecimoRescisao;
// excluirRescisao makes that second test.
const std::set<QString>& categoriasDaRescisao()
{
    static const std::set<QString> c = {"DT", "PS"};
    return c;
}

} // namespace rescisao_cadastro_detail

using namespace rescisao_cadastro_detail;

// The position is tied to the code: code n stands at index n - 1, which indiceDoCodigo relies on,
// and causasDoTipo follows the same order. Insert or reorder entries only together with those.
const QStringList& itensTipoRescisao()
{
    static const QStringList l = {QStringLiteral("1 - Pedido de Demissão."),
                                  QStringLiteral("2 - Dispensa sem Justa Causa."),
                                  QStringLiteral("3 - Dispensa com Justa Causa."), QStringLiteral("4 - Aposentadoria")};
    return l;
}

const QStringList& itensAvisoPrevio()
{
    static const QStringList l = {QStringLiteral("1 - Trabalhado"), QStringLiteral("2 - Indenizado"),
                                  QStringLiteral("3 - Branco")};
    return l;
}

// competenciaGravada takes the first two characters of an entry as the month, so each must keep
// its two-digit prefix.
const QStringList& itensMesRescisao()
{
    static const QStringList l = {
        QStringLiteral("01 - Janeiro"), QStringLiteral("02 - Fevereiro"), QStringLiteral("03 - Março"),
        QStringLiteral("04 - Abril"),   QStringLiteral("05 - Maio"),      QStringLiteral("06 - Junho"),
        QStringLiteral("07 - Julho"),   QStringLiteral("08 - Agosto"),    QStringLiteral("09 - Setembro"),
        QStringLiteral("10 - Outubro"), QStringLiteral("11 - Novembro"),  QStringLiteral("12 - Dezembro")};
    return l;
}

// Expects bare codes, not the list texts. Only two choices have a rule to explain: kind 1 with
// notice 2, and kind 3 with any notice. Everything else, such as kind 1 with notice 1, returns
// empty text.
QString textoRegraRescisao(const QString& tipo, const QString& tAvisoPrevio)
{
    const QString t = tipo.trimmed();
    if (t == QLatin1String("1") && tAvisoPrevio.trimmed() == QLatin1String("2"))
        return QStringLiteral(
            "Pedido de demissão com aviso indenizado: o servidor não recebe aviso prévio, e o aviso não projeta 13º "
            "salário nem férias. O aviso que ele não cumpriu pode ser descontado (CLT art. 487 § 2º), à escolha do "
            "empregador: para descontá-lo, lance em Movimentação › Manutenção da Folha um desconto de 30 dias de "
            "salário; para não descontar, não lance nada.");
    if (t == QLatin1String("3"))
        return QStringLiteral(
            "Dispensa com justa causa: a rescisão paga o saldo de salário e, com \"Férias Vencidas\" marcado, as "
            "férias vencidas com o terço; não paga aviso prévio, 13º salário proporcional, férias proporcionais nem "
            "o terço delas. O adiantamento do 13º salário já pago é descontado.");
    return {};
}

// Compares the kind chosen for the termination with the kind that the bond's cause code belongs
// to, and returns the message for the operator, or empty text when they agree or cannot be
// compared. Example: kind "1" gives index 0 and cause "11" is found at index 1, so the message
// proposes "2 - Dispensa sem Justa Causa.".
QString divergenciaTipoCausa(const QString& tipo, const QString& codDeslig)
{
    const QString t = tipo.trimmed();
    const QString causa = codDeslig.trimmed();
    const int indice = indiceDoCodigo(t, int(itensTipoRescisao().size()));
    if (indice < 0 || causa.isEmpty())
        return {};
    // The causes each kind pays, in the order of the kinds.
    static const QStringList causasDoTipo[] = {
        {QStringLiteral("21")},
        {QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("20")},
        {QStringLiteral("10")},
        {QStringLiteral("70"), QStringLiteral("71"), QStringLiteral("72"), QStringLiteral("73"), QStringLiteral("74"),
         QStringLiteral("75"), QStringLiteral("76"), QStringLiteral("78"), QStringLiteral("79"), QStringLiteral("80")},
    };
    // No cause stands under two kinds, so the loop finds at most one index. A cause in none of the
    // lists leaves -1 and raises no objection.
    int tipoDaCausa = -1;
    for (int i = 0; i < int(std::size(causasDoTipo)); ++i)
        if (causasDoTipo[i].contains(causa))
            tipoDaCausa = i;
    if (tipoDaCausa < 0 || tipoDaCausa == indice)
        return {};
    // The text goes inside parentheses in the middle of a sentence, so its own full stop is
    // removed.
    QString textoCausa = data::textoCausaDesligamento(causa);
    if (textoCausa.endsWith(QLatin1Char('.')))
        textoCausa.chop(1);
    return QStringLiteral("O tipo de rescisão \"%1\" não combina com o código de desligamento %2 do vínculo "
                          "(%3).\r\rO tipo decide o que a rescisão paga; o código é a causa que o TRCT, a SEFIP e a "
                          "RAIS declaram. Para o código %2 o tipo é \"%4\".\r\rCorrija o tipo na rescisão "
                          "(Movimentação › Rescisão de Contrato) ou o campo \"Cód. Desligamento\" no vínculo "
                          "(Cadastros › Funcionários) e calcule de novo.")
        .arg(itensTipoRescisao().at(indice), causa, textoCausa, itensTipoRescisao().at(tipoDaCausa));
}

registers::RegisterDescription descricaoRescisao()
{
    using registers::ControlKind;
    using registers::FieldDescription;
    registers::RegisterDescription d;
    d.formClass = QStringLiteral("TFrmRescisao");
    d.caption = QStringLiteral("Rescisão");
    d.nomeform = QStringLiteral("RESCISAO");
    registers::SourceDescription s;
    s.dataset = QStringLiteral("tblRescisao");
    // Asking for a null key selects none of the keyed records, so the form opens with an empty
    // list; a bond's earlier terminations come from sqlHistoricoRescisoes.
    s.listSql = QStringLiteral("SELECT * FROM RESCISAO WHERE CODIGO IS NULL");
    s.keys = {QStringLiteral("CODIGO")};
    s.formCheck = true;
    s.rereadAfterInsert = false;
    d.sources = {s};

    FieldDescription matricula{QStringLiteral("MATRICULA"), QStringLiteral("Funcionário (F2 - para Pesquisar)"),
                               ControlKind::Code};
    matricula.objectName = QStringLiteral("DBEFunc");
    matricula.searchList = QStringLiteral("cdsFinDVincFuncDesligados");
    matricula.searchKey = QStringLiteral("MATRICULA");
    // The same 8 characters to which lerDesligamento limits the registration it searches for.
    matricula.maxLength = 8;
    FieldDescription deslig{QStringLiteral("DATA_DESLIG"), QStringLiteral("Dta. Deslig."), ControlKind::ReadOnly};
    FieldDescription aviso{QStringLiteral("DTA_AVISO"), QStringLiteral("Dta. Aviso Prev "), ControlKind::Date};
    FieldDescription vencidas{QStringLiteral("FERIAS_VENCIDAS"), QStringLiteral("Férias Vencidas"), ControlKind::Check};
    vencidas.unchecked = QStringLiteral("F");
    const QString grupo = QStringLiteral("Digite o código dos eventos ");
    // The four event fields differ only in column, caption and object name; they share the search
    // list, the group and the statement that shows the event's name for the typed code. The
    // caption is decoded as UTF-8 because it can hold accents.
    auto evento = [&](const char* campo, const char* legenda, const char* nome) {
        FieldDescription f{QString::fromLatin1(campo), QString::fromUtf8(legenda), ControlKind::Code};
        f.objectName = QString::fromLatin1(nome);
        f.searchList = QStringLiteral("cdsFindProventos");
        f.nameSql = QStringLiteral("SELECT NOME FROM PROVENTOS WHERE CODIGO = :CODIGO");
        f.group = grupo;
        return f;
    };
    d.fields = {matricula,
                deslig,
                aviso,
                vencidas,
                evento("COD_ADC_INSAL", "Adic. Insalubridade", "DBEAdcIns"),
                evento("COD_ADC_PERIC", "Adic. Periculosidade", "DBEAdcPer"),
                evento("COD_PENSAO", "Pens. Alimentícia", "DBEPenAli"),
                evento("COD_REM_MES_ANT", "Rem. Anterior", "DBERemAnt")};
    d.onNew = {{QStringLiteral("FERIAS_VENCIDAS"), QStringLiteral("N")}};
    d.focusOnNew = QStringLiteral("MATRICULA");
    d.rightInsert.clear();
    d.rightEdit.clear();
    d.rightDelete.clear();
    d.width = 720;
    d.height = 640;
    return d;
}

QString sqlHistoricoRescisoes()
{
    return QStringLiteral("SELECT RE.* FROM RESCISAO RE WHERE RE.MATRICULA = :MATRICULA ORDER BY RE.CODIGO");
}

// Converts a one-based code to a list index, or -1 when the text is not a number or lies outside 1
// to itens. With four items, "2" gives 1, while "0", "5" and empty text give -1. Callers must test
// for -1 before using it as an index.
int indiceDoCodigo(const QString& codigo, int itens)
{
    bool ok = false;
    const int n = codigo.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > itens)
        return -1;
    return n - 1;
}

// The typed year and month count only as a pair: if either is blank, both come from the dismissal
// date. "2024" with "03 - Março" gives 2024 and 03; a blank year with a dismissal on 05/04/2024
// gives 2024 and 04. Without a valid date either, both parts stay empty.
CompetenciaRescisao competenciaGravada(const QString& anoDigitado, const QString& itemMes, const QDate& dataDeslig)
{
    if (!anoDigitado.trimmed().isEmpty() && !itemMes.trimmed().isEmpty())
        return {anoDigitado.trimmed(), itemMes.left(2)};
    if (!dataDeslig.isValid())
        return {};
    return {QString::number(dataDeslig.year()), QStringLiteral("%1").arg(dataDeslig.month(), 2, 10, QLatin1Char('0'))};
}

// Works like competenciaGravada but on stored values, which may lack leading zeros: month "3"
// becomes "03". The fixed widths matter because the stamp joins year and month and its display
// expects exactly six characters.
CompetenciaRescisao competenciaRecebimento(const QString& anoRef, const QString& mesRef, const QDate& dataDeslig)
{
    const QString a = anoRef.trimmed();
    const QString m = mesRef.trimmed();
    if (!a.isEmpty() && !m.isEmpty())
        return {a.rightJustified(4, QLatin1Char('0')), m.rightJustified(2, QLatin1Char('0'))};
    if (!dataDeslig.isValid())
        return {};
    return {QStringLiteral("%1").arg(dataDeslig.year(), 4, 10, QLatin1Char('0')),
            QStringLiteral("%1").arg(dataDeslig.month(), 2, 10, QLatin1Char('0'))};
}

// Gives nullopt both when no bond has the registration and when the bond has no dismissal date, so
// callers can't tell the two apart. A missing admission date is returned as an invalid date.
std::optional<DesligamentoVinculo> lerDesligamento(db::Transaction& tx, const QString& matricula)
{
    db::Query q(tx, QStringLiteral(
        "SELECT DATA_DESLIG, DAT_ADMISS, COD_DESLIG FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M"));
    q.bind(QStringLiteral("M"), FuncaoGeral::ParamTexto(matricula.trimmed(), 8)).execute();
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    return DesligamentoVinculo{q.value(0).toDate(), q.value(1).isNull() ? QDate() : q.value(1).toDate(),
                               textoDe(q.value(2))};
}

namespace {

// One input of the calculation as the stamp keeps it and as the message names it.
struct ItemCarimbo
{
    // The key is written into stored stamps. Renaming one makes older stamps read as if that input
    // had been empty.
    const char* chave;
    QString rotulo;
    QString valor;   // as stored: codes, "S"/"N", "YYYYMM", ISO dates
    std::function<QString(const QString&)> mostrar;
};

QString dataIso(const QDate& d)
{
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

QString mostrarData(const QString& v)
{
    const QDate d = QDate::fromString(v, Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("vazio");
}

QString mostrarItem(const QStringList& itens, const QString& v)
{
    // A code outside the list is shown as it stands, in quotes, so a change to or from an unknown
    // code still reads clearly.
    const int i = indiceDoCodigo(v, int(itens.size()));
    return i >= 0 ? u'"' + itens.at(i) + u'"' : (v.isEmpty() ? QStringLiteral("vazio") : u'"' + v + u'"');
}

// The single list of inputs, used both to write a stamp and to compare one, so the two can't drift
// apart. An item added here is missing from stamps already stored: it compares as empty there and
// is reported as changed wherever it now has a value.
std::vector<ItemCarimbo> itensCarimbo(const EntradasCalculoRescisao& e)
{
    const auto texto = [](const QString& v) { return v.isEmpty() ? QStringLiteral("vazio") : u'"' + v + u'"'; };
    // Without a dismissed bond the last three items are empty. Clearing the bond's dismissal date
    // after a calculation therefore shows as a change in all of them that had a value.
    const std::optional<DesligamentoVinculo>& v = e.vinculo;
    return {
        {"TIPO", QStringLiteral("o tipo de rescisão"), e.tipo.trimmed(),
         [](const QString& x) { return mostrarItem(itensTipoRescisao(), x); }},
        {"AVISO", QStringLiteral("o tipo de aviso prévio"), e.tAvisoPrevio.trimmed(),
         [](const QString& x) { return mostrarItem(itensAvisoPrevio(), x); }},
        {"VENCIDAS", QStringLiteral("\"Férias Vencidas\""),
         e.feriasVencidas ? QStringLiteral("S") : QStringLiteral("N"),
         [](const QString& x) { return x == u"S" ? QStringLiteral("marcado") : QStringLiteral("desmarcado"); }},
        {"FOLHA", QStringLiteral("a folha em que será paga"), e.recebimento.ano + e.recebimento.mes,
         [](const QString& x) { return x.size() == 6 ? x.mid(4) + u'/' + x.left(4) : QStringLiteral("vazio"); }},
        {"DESLIG", QStringLiteral("a data de desligamento gravada na rescisão"), dataIso(e.dataDeslig), mostrarData},
        {"ADMISS", QStringLiteral("a data de admissão gravada na rescisão"), dataIso(e.dtaAdmiss), mostrarData},
        {"VDESLIG", QStringLiteral("a data de desligamento do vínculo"), v ? dataIso(v->dataDeslig) : QString(),
         mostrarData},
        {"VCAUSA", QStringLiteral("o código de desligamento do vínculo"), v ? v->codDeslig.trimmed() : QString(),
         texto},
        {"VADMISS", QStringLiteral("a data de admissão do vínculo"), v ? dataIso(v->datAdmiss) : QString(),
         mostrarData},
    };
}

// A stamp's value with the separators it uses escaped.
QString escapar(QString v)
{
    // The percent sign goes first; done later, it would escape the signs that the other two
    // replacements have just written.
    v.replace(u'%', QStringLiteral("%25"));
    v.replace(u';', QStringLiteral("%3B"));
    v.replace(u'=', QStringLiteral("%3D"));
    return v;
}

QString desescapar(QString v)
{
    // The reverse order of escapar, with the percent sign last. A value "%3B" is stored as "%253B"
    // and comes back as "%3B"; restoring the percent sign first would turn it into ";".
    v.replace(QStringLiteral("%3D"), QStringLiteral("="));
    v.replace(QStringLiteral("%3B"), QStringLiteral(";"));
    v.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return v;
}

} // namespace

// Gives text such as TIPO=2;AVISO=1;VENCIDAS=S;FOLHA=202403 and so on, in the order of
// itensCarimbo. carimboAoGravar compares whole stamps as text, so equal inputs must always yield
// the same text.
QString carimboCalculoRescisao(const EntradasCalculoRescisao& e)
{
    QStringList partes;
    for (const ItemCarimbo& i : itensCarimbo(e))
        partes << QString::fromLatin1(i.chave) + u'=' + escapar(i.valor);
    return partes.join(u';');
}

// Reads the inputs as the transaction sees them now, from the record and then from its bond. Gives
// nullopt only when the record does not exist; a bond without dismissal just leaves vinculo empty.
std::optional<EntradasCalculoRescisao> lerEntradasCalculoRescisao(db::Transaction& tx, std::int64_t codigo)
{
    db::Query q(tx, QStringLiteral("SELECT MATRICULA, TIPO, TAVISOPREVIO, FERIAS_VENCIDAS, ANO_REF, MES_REF, "
                                   "DATA_DESLIG, DTA_ADMISS FROM RESCISAO WHERE CODIGO = :C"));
    q.bind(QStringLiteral("C"), codigo).execute();
    if (!q.next())
        return std::nullopt;
    EntradasCalculoRescisao e;
    const QString matricula = textoDe(q.value(0));
    e.tipo = textoDe(q.value(1));
    e.tAvisoPrevio = textoDe(q.value(2));
    e.feriasVencidas = textoDe(q.value(3)) == QLatin1String("S");
    e.dataDeslig = q.value(6).isNull() ? QDate() : q.value(6).toDate();
    e.dtaAdmiss = q.value(7).isNull() ? QDate() : q.value(7).toDate();
    // Needs dataDeslig already set: it supplies the payroll month when the record has no complete
    // year and month.
    e.recebimento = competenciaRecebimento(textoDe(q.value(4)), textoDe(q.value(5)), e.dataDeslig);
    q.close();
    e.vinculo = lerDesligamento(tx, matricula);
    return e;
}

QStringList mudancasDesdeCalculo(const QString& carimbo, const EntradasCalculoRescisao& agora)
{
    std::map<QString, QString> antes;
    for (const QString& parte : carimbo.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype igual = parte.indexOf(u'=');
        // Parts without a key before the equals sign are skipped. Splitting at the first one is
        // enough, since those inside values are escaped.
        if (igual > 0)
            antes[parte.left(igual)] = desescapar(parte.mid(igual + 1));
    }
    QStringList mudancas;
    for (const ItemCarimbo& i : itensCarimbo(agora)) {
        const auto a = antes.find(QString::fromLatin1(i.chave));
        // An input the stamp does not hold counts as empty, so it is reported only if it has a
        // value now. Keys in the stamp that itensCarimbo does not list are ignored.
        const QString anterior = a == antes.end() ? QString() : a->second;
        if (anterior != i.valor)
            mudancas << QStringLiteral("%1 passou de %2 para %3").arg(i.rotulo, i.mostrar(anterior), i.mostrar(i.valor));
    }
    return mudancas;
}

// Chooses the stamp to store with a record being saved; nullopt means the record stays without
// one. It must run before the new values are written, because it reads the stored record as the
// state to compare with.
std::optional<QString> carimboAoGravar(db::Transaction& tx, std::optional<std::int64_t> codigo,
                                       const EntradasCalculoRescisao& gravada)
{
    if (!codigo)
        return kRescisaoNaoCalculada;
    const db::Value atual = db::scalar(tx, QStringLiteral("SELECT DADOS_CALCULO FROM RESCISAO WHERE CODIGO = :C"),
                                       {{QStringLiteral("C"), *codigo}});
    // An existing stamp is kept even when the inputs have changed: it still describes the last
    // calculation, and recusaImpressaoRescisao uses it to name what differs.
    if (!atual.isNull())
        return atual.toString();
    const std::optional<EntradasCalculoRescisao> antes = lerEntradasCalculoRescisao(tx, *codigo);
    if (!antes)
        return kRescisaoNaoCalculada;
    // Only the record's own inputs: the bond is not saved here.
    EntradasCalculoRescisao nova = gravada;
    nova.vinculo = antes->vinculo;
    // A record without a stamp becomes uncalculated only if this save alters an input. Saved
    // unchanged, it keeps the null stamp, with which printing is not refused.
    if (carimboCalculoRescisao(nova) != carimboCalculoRescisao(*antes))
        return kRescisaoNaoCalculada;
    return std::nullopt;
}

// Returns the reason not to print the document, or empty text when printing may go on. Unlike
// carimboAoGravar, it compares the bond's data too, so a dismissal date or cause changed in the
// bond after the calculation also stops the printing.
QString recusaImpressaoRescisao(db::Transaction& tx, std::int64_t codigo, const QString& documento)
{
    const db::Value carimbo = db::scalar(tx, QStringLiteral("SELECT DADOS_CALCULO FROM RESCISAO WHERE CODIGO = :C"),
                                         {{QStringLiteral("C"), codigo}});
    // A null stamp says nothing about the calculation, so there is nothing to compare; an empty
    // one is treated as not calculated.
    if (carimbo.isNull())
        return {};
    const QString texto = carimbo.toString().trimmed();
    if (texto.isEmpty() || texto == kRescisaoNaoCalculada)
        return QStringLiteral("A rescisão ainda não foi calculada desde que foi gravada: a folha não tem os valores "
                              "dela, e %1 não foi impresso. Calcule-a (\"Calcular Rescisão\" › \"Calcular\") e "
                              "imprima depois.")
            .arg(documento);
    const std::optional<EntradasCalculoRescisao> agora = lerEntradasCalculoRescisao(tx, codigo);
    if (!agora)
        return {};
    const QStringList mudancas = mudancasDesdeCalculo(texto, *agora);
    if (mudancas.isEmpty())
        return {};
    QString lista = mudancas.join(QStringLiteral(";\r"));
    // The labels begin in lower case because they can stand mid-list; the first one opens the
    // sentence here. The list is not empty at this point, so index 0 exists.
    lista[0] = lista.at(0).toUpper();
    return QStringLiteral("A rescisão mudou depois do último cálculo:\r\r%1.\r\rOs valores da folha são os do "
                          "cálculo anterior, e %2 não foi impresso. Calcule-a de novo (\"Calcular Rescisão\" › "
                          "\"Calcular\") e imprima depois.")
        .arg(lista, documento);
}

// Finds the latest month in the payroll and returns it as "YYYY-MM": "202403" becomes "2024-03".
// Sorting the joined text follows time as long as year and month have fixed widths. An empty
// payroll gives empty text.
QString competenciaDesligados(db::Transaction& tx)
{
    const QString comp = textoDe(
        db::scalar(tx, QStringLiteral("SELECT FIRST 1 ANO_REF || MES_REF FROM FOLHA ORDER BY ANO_REF || MES_REF DESC")));
    if (comp.size() < 6)
        return {};
    return comp.left(4) + QLatin1Char('-') + comp.mid(4, 2);
}

// Runs the payroll calculation again for one bond and month with the engine EscolherCalculo picks.
// It neither commits nor catches errors itself: the caller owns the transaction and must handle
// what is thrown.
void recalcularVinculoRescisao(AmbienteRescisao& amb, const QString& ano, const QString& mes,
                               std::int64_t cdFunciona, const QString& matricula, std::int64_t cargo,
                               calculation::TTipoDecimo tipoDecimo)
{
    db::Transaction& tx = amb.db.tx;
    const QString nivsal = textoDe(db::scalar(
        tx, QStringLiteral("SELECT CD_NIVSAL FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M"),
        {{QStringLiteral("M"), FuncaoGeral::ParamTexto(matricula, 8)}}));
    const calculation::ConfiguracaoCalculo conf = calculation::lerConfiguracaoCalculo(tx);
    calculation::PayRowStore store(tx);
    // Stands in when the caller has no message sink, since the context takes a reference and can't
    // be given null. The using line keeps the base's other show overloads visible, which the
    // override would hide.
    struct Descarte : data::MessageSink
    {
        using data::MessageSink::show;
        void show(const QString&, const QString&, Icon) override {}
    } descarte;
    data::MessageSink& mensagens = amb.mensagens ? *amb.mensagens : descarte;
    calculation::ContextoCalculo contexto{amb.db, store, conf, amb.usuario, amb.hoje(), mensagens};
    // Declared last, so the engine is destroyed before the store, configuration, sink and context
    // it was built with.
    std::unique_ptr<calculation::CalculoFolha> motor = calculation::EscolherCalculo(amb.motores, contexto);
    motor->Calcula(ano, mes, QString::number(cdFunciona), matricula, nivsal, QString::number(cargo),
                   QStringLiteral("N"), tipoDecimo);
}

// Undoes the pending work first and then tells the operator, so no changes stay pending while a
// message is on screen. A rollback that fails itself is swallowed, leaving the original error to
// be reported. Without a message sink the failure shows only in the caller's return value.
void falhaRescisao(AmbienteRescisao& amb, const std::exception& e)
{
    try {
        if (amb.db.tx.isActive())
            amb.db.tx.rollbackRetaining();
    } catch (const std::exception&) {
    }
    if (!amb.mensagens)
        return;
    if (const auto* erro = dynamic_cast<const db::Error*>(&e)) {
        data::TrataErroIB(*erro, &amb.db.tx, *amb.mensagens);
        return;
    }
    amb.mensagens->show(data::kAppTitle, QString::fromUtf8(e.what()), data::MessageSink::Icon::Error);
}

// Deletes a termination and, with eventos, the payroll rows it left in its month, then
// recalculates what remains. The only commit here comes after the last step; an exception on the
// way leads to falhaRescisao and false.
bool excluirRescisao(AmbienteRescisao& amb, std::int64_t codigo, bool eventos)
{
    db::Transaction& tx = amb.db.tx;
    try {
        db::Query r(tx, QStringLiteral("SELECT MATRICULA, ANO_REF, MES_REF FROM RESCISAO WHERE CODIGO = :C"));
        r.bind(QStringLiteral("C"), codigo).execute();
        if (!r.next())
            return true;   // already gone: nothing to undo
        const QString matricula = textoDe(r.value(0));
        const QString ano = textoDe(r.value(1));
        const QString mes = textoDe(r.value(2));
        r.close();

        // Without a complete year and month there is no payroll to look in, so only the record
        // itself is deleted.
        if (eventos && !ano.isEmpty() && !mes.isEmpty()) {
            calculation::PayRowStore store(tx);
            const calculation::PayrollKey folha{matricula, ano, mes, QChar(calculation::kFolhaNormal)};
            std::vector<calculation::PayRow> restantes;
            for (const calculation::PayRow& l : store.load(folha)) {
                const QString cprov = l.cprov.trimmed();
                // A row of these categories with another tipoDecimo belongs to a different run and
                // has to stay.
                const bool daRescisao = categoriasDaRescisao().count(cprov)
                                        && l.tipoDecimo == QLatin1Char(calculation::kDecimoRescisao);
                if (categoriasExcluidas().count(cprov) || daRescisao)
                    store.remove(*l.codigo);
                else
                    restantes.push_back(l);
            }
            // The remaining rows may depend on those removed, so the bond is calculated again,
            // with person and position taken from the first of them. When no row is left, the
            // recalculation is skipped.
            if (!restantes.empty()) {
                const calculation::PayRow& primeira = restantes.front();
                recalcularVinculoRescisao(amb, ano, mes, primeira.cdFunciona, primeira.matricula, primeira.cdCargo,
                                          calculation::tdNone);
            }
        }
        tx.execute(QStringLiteral("DELETE FROM RESCISAO WHERE CODIGO = :C"), {{QStringLiteral("C"), codigo}});
        tx.commitRetaining();
        return true;
    } catch (const std::exception& e) {
        falhaRescisao(amb, e);
        return false;
    }
}

} // namespace leave
