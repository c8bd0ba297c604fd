/*
 * Builds the record behind the printed rescission form in two stages. lerTRCT reads one bond and
 * one month from the database into a LeituraTRCT, and montarRegistroTRCT turns that reading into a
 * RegistroTRCT without any query of its own. The second stage first drops the rows that do not
 * count in the net pay, then runs the remaining rows through separate passes for the amounts by
 * category, the quantities, the vacation periods due and the other items. Other items beyond the
 * eighth on a side are folded into the eighth place, and avisoItensAgrupados words a notice about
 * that from the finished record.
 */
#include "leave/TermoRescisaoTRCT.h"

#include "calculation/ItemLoads.h"
#include "calculation/MesesAnteriores.h"
#include "calculation/Rescisao.h"
#include "calculation/TotaisItens.h"
#include "data/CausasDesligamento.h"
#include "leave/CalculoRescisao.h"
#include "leave/FeriasVencidasPagas.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace leave {

namespace {

// Credit and debit places of the other items and the line numbers they print.
constexpr int kPlaces = 8;
// With eight places the credits print as 72 to 79, the last being 72 + 8 - 1.
constexpr int kFirstCreditLine = 72;
// By the same count the debits print as 115 to 122.
constexpr int kFirstDebitLine = 115;
// The widths of the record's text fields.
constexpr int kWidthDescription = 26;
// Applies to the eighth credit place alone; the first seven credits and the eight debits are cut
// at kWidthDescription.
constexpr int kWidthEighthCredit = 30;

const QString kFoldedCredits = QStringLiteral("Demais proventos");
const QString kFoldedDebits = QStringLiteral("Demais descontos");

bool isOneOf(const QString& cprov, std::initializer_list<const char*> list)
{
    // The comparison is exact, so a code with trailing blanks matches nothing; lerTRCT trims CPROV
    // before the rows get here.
    for (const char* c : list)
        if (cprov == QLatin1String(c))
            return true;
    return false;
}

// The categories the term prints in fields of their own; the rest are "other items". The month's
// vacation pay (FE) has no field of the form's own (65 is the proportional vacation, 66 the periods
// due): it is the first of the other items.
bool hasOwnField(const QString& cprov)
{
    // Keep this list in step with sumColumns: a category added here without a branch there would
    // leave the other items and be summed nowhere. FE is the deliberate exception, summed in its
    // column and still left out of this list, so it also takes a place among the other items.
    return isOneOf(cprov, {"SB", "GR", "DP", "IN", "IR", "AS", "AN", "UT", "DS", "SF", "FP", "HE", "HS", "HC",
                           "HD", "DI", "FI", "AV", "ID", "RD", "PM", "TP", "PS"});
}

QString cut(const QString& s, int width) { return s.left(width); }

// Sums by category, each taken from one side of the row: credits from vlTotalPro, deductions from
// vlTotalDsp.
struct Columns
{
    sys::Currency salBas, gra, decSalPro, inss, irrf, adiSal, adcNot, fer, ferTer, decTer, salFam, ferPro, hraExt,
        decProInd, ferInd, aviInd, inssDec, irrfDec, preMun, preMunDec;
};

// Every row counts: two rows of one event with equal amounts are two amounts.
Columns sumColumns(const std::vector<LinhaTRCT>& rows)
{
    // The order of the tests matters for FI. A row that pays a vacation period due must be caught
    // by linhaFeriasVencidas before the plain FI branch, otherwise its amount would land in ferInd
    // and again in ferVencidas, which montarRegistroTRCT fills. A category without a branch here
    // adds to no column and is left to otherItems.
    Columns c;
    for (const LinhaTRCT& l : rows) {
        const QString& k = l.cprov;
        const sys::Currency pro = l.vlTotalPro;
        const sys::Currency dsp = l.vlTotalDsp;
        if (k == u"SB") c.salBas += pro;
        else if (k == u"GR") c.gra += pro;
        else if (k == u"DP") c.decSalPro += pro;
        else if (k == u"IN") c.inss += dsp;
        else if (k == u"IR") c.irrf += dsp;
        else if (k == u"AS") c.adiSal += pro;
        else if (k == u"AN") c.adcNot += pro;
        // The month's vacation pay alone; the periods due (linhaFeriasVencidas: FI of a period, whole
        // or in part) have fields 66.1, 66.2 ... of their own, and the notice's twelfths field 71.
        else if (k == u"FE") c.fer += pro;
        else if (linhaFeriasVencidas(k, l.quantidade, l.ref)) continue;
        else if (k == u"UT" || k == u"TP") c.ferTer += pro;
        else if (k == u"DS") c.decTer += pro;
        else if (k == u"SF") c.salFam += pro;
        else if (k == u"FP") c.ferPro += pro;
        else if (isOneOf(k, {"HE", "HS", "HC", "HD"})) c.hraExt += pro;
        else if (k == u"DI") c.decProInd += pro;
        else if (k == u"FI") c.ferInd += pro;
        else if (k == u"AV") c.aviInd += pro;
        else if (k == u"ID") c.inssDec += dsp;
        else if (k == u"RD") c.irrfDec += dsp;
        else if (k == u"PM") c.preMun += dsp;
        else if (k == u"PS") c.preMunDec += dsp;
    }
    return c;
}

// Fills the quantity and reference boxes. Unlike the amounts, which sumColumns adds up, a box here
// holds the value of a single row, the last one in the sorted order.
void setQuantities(RegistroTRCT& r, const std::vector<LinhaTRCT>& rows)
{
    // Holds pointers into `rows`, so the vector must not change while they are in use; sorting
    // pointers also leaves the caller's order alone.
    std::vector<const LinhaTRCT*> q;
    for (const LinhaTRCT& l : rows)
        if (isOneOf(l.cprov, {"SB", "DP", "AN", "FE", "DS", "FP", "HE", "HS", "HC", "HD", "DI"})
            || (l.cprov == u"FI" && !linhaFeriasVencidas(l.cprov, l.quantidade, l.ref)))
            q.push_back(&l);
    // In this order a later row overwrites an earlier one; the base settles ties,
    // so the record does not depend on the order the rows were read in.
    std::stable_sort(q.begin(), q.end(), [](const LinhaTRCT* a, const LinhaTRCT* b) {
        return std::tie(a->cdProvento, a->cprov, a->quantidade, a->ref, a->baseCalculo)
            < std::tie(b->cdProvento, b->cprov, b->quantidade, b->ref, b->baseCalculo);
    });
    // The four overtime categories share one box. With HE as event 10, quantity 5, and HC as event
    // 12, quantity 3, the HC row comes last and leaves quantity 3 with "100%".
    for (const LinhaTRCT* l : q) {
        const QString& k = l->cprov;
        if (k == u"SB") {
            r.salBasQtde = l->quantidade;
        } else if (isOneOf(k, {"HE", "HS", "HC", "HD"})) {
            r.hraExtQtde = l->quantidade;
            // HE and HD both fall through to 50%.
            r.hraExtRef = k == u"HS" ? QStringLiteral("75%") : k == u"HC" ? QStringLiteral("100%") : QStringLiteral("50%");
        } else if (k == u"DS") {
            r.decQtde = l->quantidade;
        } else if (k == u"DP") {
            r.decProQtde = l->quantidade;
        } else if (k == u"AN") {
            r.adcNotRef = l->baseCalculo;
            r.adcNotQtde = l->quantidade;
        } else if (k == u"FP") {
            r.ferProRef = l->ref;
            r.ferProQtde = l->quantidade;
        } else if (k == u"DI") {
            r.decProIndQtde = l->quantidade;
        } else if (k == u"FI") {
            r.ferIndQtde = l->quantidade;
        }
    }
}

// One event's total on its way to a numbered place; tipoProv decides the side, and with it whether
// pro or dsp is printed.
struct OtherItem
{
    std::int64_t cdProvento = 0;
    QString cprov;
    QChar tipoProv;
    QString nome;
    sys::Currency pro;
    sys::Currency dsp;
};

// The other items summed per event, in the order of their grouping.
std::vector<OtherItem> otherItems(const std::vector<LinhaTRCT>& rows)
{
    // The month's vacation pay (FE) first, so that it always has a place of its own.
    std::map<std::tuple<bool, std::int64_t, QString, QChar, QString>, OtherItem> byEvent;
    // The map both groups and orders. Its key starts with `cprov != FE`, and false sorts before
    // true, so FE leads and the rest follow by event code. Two rows of one event with 50.00 and
    // 30.00 share a key and come out as one item of 80.00, using one place instead of two.
    for (const LinhaTRCT& l : rows) {
        if (hasOwnField(l.cprov))
            continue;
        OtherItem& it = byEvent[{l.cprov != u"FE", l.cdProvento, l.cprov, l.tipoProv, l.nome}];
        it.cdProvento = l.cdProvento;
        it.cprov = l.cprov;
        it.tipoProv = l.tipoProv;
        it.nome = l.nome;
        it.pro += l.vlTotalPro;
        it.dsp += l.vlTotalDsp;
    }
    std::vector<OtherItem> out;
    for (auto& [key, it] : byEvent)
        out.push_back(it);
    return out;
}

// Puts the k-th item (from 1) in its place; from the ninth on the amounts are
// summed in the eighth place under one heading, `inEighth` counting its events.
void place(std::array<ItemTRCT, kPlaces>& places, int k, int firstLine, int width8, const QString& folded,
           const QString& nome, sys::Currency valor, int& inEighth)
{
    // For credits, k = 1 writes "72-" and the name in places[0], and k = 7 writes "78-" in
    // places[6]. The prefix counts towards the width, so a long name loses characters at its end.
    if (k < kPlaces) {
        places[k - 1] = ItemTRCT{cut(QString::number(firstLine + k - 1) + u'-' + nome, kWidthDescription), valor};
        return;
    }
    ItemTRCT& eighth = places[kPlaces - 1];
    const QString number = QString::number(firstLine + kPlaces - 1) + u'-';
    // The eighth item still carries its own name; it gives way to the folded heading only when a
    // ninth arrives. Calls must therefore come with k rising by one from 1, since this step is
    // what starts the sum and the count.
    if (k == kPlaces) {
        eighth = ItemTRCT{cut(number + nome, width8), valor};
        inEighth = 1;
        return;
    }
    // A ninth credit turns the place into "79-Demais proventos" and adds its amount to the
    // eighth's. The eighth item's own name is lost here, which is why the count is kept for
    // avisoItensAgrupados.
    eighth.descricao = cut(number + folded, width8);
    eighth.valor = eighth.valor.value_or(sys::Currency()) + valor;
    ++inEighth;
}

} // namespace

QString causaDesligamentoTRCT(const QString& codDeslig)
{
    return data::textoCausaDesligamento(codDeslig);
}

namespace {

// The rescission's rows: those whose event counts in the net pay.
std::vector<LinhaTRCT> linhasDaRescisao(const std::vector<LinhaTRCT>& linhas)
{
    std::vector<LinhaTRCT> r;
    for (const LinhaTRCT& l : linhas)
        if (l.acumLiquido)
            r.push_back(l);
    return r;
}

// The totals by the calculation's rule, the one every rescission screen and report uses.
calculation::Totais totaisTRCT(const std::vector<LinhaTRCT>& linhas)
{
    // Adapts the rows to the type calculation::TotaisLista takes. Just the category, type, two
    // amounts and net-pay flag are carried over; if the shared rule comes to depend on another
    // field, it has to be copied here too.
    std::vector<calculation::ItemLista> itens;
    itens.reserve(linhas.size());
    for (const LinhaTRCT& l : linhas) {
        calculation::ItemLista i;
        i.linha.cprov = l.cprov;
        i.linha.tipoProv = l.tipoProv;
        i.linha.vlTotalPro = l.vlTotalPro;
        i.linha.vlTotalDsp = l.vlTotalDsp;
        i.acumLiquido = l.acumLiquido;
        itens.push_back(std::move(i));
    }
    return calculation::TotaisLista(itens);
}

} // namespace

// Works on values alone: everything it needs must already be in the reading. Missing optional
// data, such as the union or the configured event codes, leaves its box to a default instead of
// failing.
RegistroTRCT montarRegistroTRCT(const LeituraTRCT& leitura)
{
    LeituraTRCT in = leitura;
    // From here on use in.linhas, not leitura.linhas. Columns, quantities, vacation periods,
    // absences and other items all rest on this filtered list, so a row outside the net pay
    // appears in none of them.
    in.linhas = linhasDaRescisao(leitura.linhas);
    const IdentificacaoTRCT& id = in.identificacao;
    const ParametrosTRCT& p = in.parametros;
    RegistroTRCT r;

    r.entCnpj = id.entCnpj;
    r.entNome = cut(id.entNome, 60);
    r.entEnd = cut(id.entEndereco + u',' + id.entNrua, 100);
    r.entBairro = cut(id.entBairro, 100);
    r.entMuni = cut(id.entMunicipio, 100);
    r.entUf = cut(id.entUf, 100);
    r.entCep = cut(id.entCep, 10);
    r.entCnae = id.entCnae;
    r.matricula = cut(id.matricula, 7);
    r.trabPis = cut(id.pis, 15);
    r.trabNome = cut(id.nome, 100);
    r.trabEnd = cut(id.rua + u',' + id.nrua, 100);
    r.trabBairro = cut(id.bairro, 100);
    r.trabMuni = cut(id.municipio, 100);
    r.trabUf = cut(id.uf, 2);
    r.trabCep = cut(id.cep, 10);
    // Number, series and state, as its caption asks ("Nº Série,UF").
    r.trabCtps = cut(textoCtps(id.ctps, id.serieCtps, id.ufCtps), 40);
    r.trabCpf = cut(id.cpf, 11);
    r.trabDtaNasc = id.dataNasc;
    r.trabMae = cut(id.mae, 100);
    r.sefipCod = cut(id.categoriaCodigo, 2);
    r.sefipDesc = cut(id.categoriaDescricao, 82);
    r.trabCatDes = cut(id.categoriaDescricao, 48);
    // Printed whole (wrapped): the longest causes exceed the field's 82 characters.
    r.desligDesc = causaDesligamentoTRCT(id.codDeslig);
    r.codDeslig = cut(id.codDeslig, 2);
    r.dtaAdmiss = id.dtaAdmiss;
    r.dtaAviso = id.dtaAviso;
    r.dtaDeslig = id.dtaDeslig;
    // Field 23: the rescission's event of the previous month's pay when the bond has it, else the
    // remuneration of the month the rescission read.
    r.remAnt = in.remuneracaoAnterior;
    if (p.codRemMesAnt) {
        // A flag apart from the sum, because an event that is present with a total of zero must
        // still replace the remuneration read from the database.
        bool temEvento = false;
        sys::Currency evento;
        for (const LinhaTRCT& l : in.linhas)
            if (l.cdProvento == *p.codRemMesAnt && l.tipoProv == u'P') {
                temEvento = true;
                evento += l.vlTotalPro;
            }
        if (temEvento)
            r.remAnt = evento;
    }

    const Columns c = sumColumns(in.linhas);
    r.salBas = c.salBas;
    r.decPro = c.decSalPro;
    r.decProInd = c.decProInd;
    r.dec = c.decTer;
    r.ferTer = c.ferTer;
    r.ferInd = c.ferInd;
    r.gra = c.gra;
    r.adcNot = c.adcNot;
    r.salFam = c.salFam;
    r.ferPro = c.ferPro;
    r.aviPre = c.aviInd;
    r.fer = c.fer;
    r.hraExt = c.hraExt;
    r.irrf = c.irrf;
    r.adiSal = c.adiSal;
    r.irrfDec = c.irrfDec;
    // One box serves two categories: the PS sum is shown when the ID sum is zero. The next line
    // does the same for the month with PM and IN.
    r.inssDec = c.inssDec.isZero() ? c.preMunDec : c.inssDec;
    r.preSoc = c.inss.isZero() ? c.preMun : c.inss;

    // The totals come from the rows themselves and not from the boxes, so folding or cutting items
    // does not change them.
    const calculation::Totais totais = totaisTRCT(in.linhas);
    r.totalBruto = totais.proventos;
    r.totalDeducoes = totais.descontos;
    r.valorLiquido = totais.liquido;
    for (const LinhaTRCT& l : in.linhas) {
        if (l.cprov == u"AV")
            r.aviPreDias += l.quantidade;
        if (l.cprov == u"FA") {
            // Unit "02" makes every absence row hours, "03" lets the row's own type decide, with
            // "H" for hours, and any other value, blank included, means days. Under "03", a row of
            // 4 with type "h" adds 4 to faltasHoras, and one of 2 with another type adds 2 to
            // faltasDias.
            const QString unidade = in.unidadeFalta.trimmed();
            const bool horas = unidade == u"02" || (unidade == u"03" && l.tipoFalta.trimmed().toUpper() == u"H");
            (horas ? r.faltasHoras : r.faltasDias) += l.quantidade;
        }
    }

    if (in.sindicato) {
        r.sindCnpjNome = cut(in.sindicato->cnpj + u'-' + in.sindicato->descricao, 82);
        r.sindCod = in.sindicato->codSindical;
    } else {
        r.sindCnpjNome = QStringLiteral("-");
    }

    setQuantities(r, in.linhas);
    // Each period due in its field, oldest first: the row's REF names its period.
    for (const LinhaTRCT& l : in.linhas) {
        // Empty for a row that does not pay vacation due. The admission and dismissal dates are
        // passed along with REF to work out the period.
        const std::optional<FeriasVencidaDaLinha> f =
            feriasVencidaDaLinha(l.cprov, l.quantidade, l.ref, id.dtaAdmiss, id.dtaDeslig);
        if (!f)
            continue;
        // One entry per row, not per period: two rows for the same period stay two entries, each
        // with its own amount.
        FeriasVencidasPeriodo v{*f, l.vlTotalPro};
        // An older row whose REF names no period: the period the calculation paid then.
        if (!v.periodo && !calculation::refDePeriodo(l.ref))
            v.periodo = in.periodoVencido;
        r.ferVencidas.push_back(v);
    }
    // An entry without a period is compared with a null QDate, which sorts before every valid
    // date, so it goes first. The stable sort keeps entries with equal starts in the order they
    // were read.
    std::stable_sort(r.ferVencidas.begin(), r.ferVencidas.end(), [](const auto& a, const auto& b) {
        return (a.periodo ? a.periodo->inicio : QDate()) < (b.periodo ? b.periodo->inicio : QDate());
    });

    int credits = 0;
    int debits = 0;
    // Credits and debits are numbered separately, and their counters advance only for items that
    // take a place. An allowance with a box of its own leaves through `continue` before the
    // counter moves, so it leaves no gap in the printed numbers.
    for (const OtherItem& it : otherItems(in.linhas)) {
        // Tested before the configured event codes, so those codes apply to items of type 'P'
        // alone. An item with an empty type also goes to the debit side.
        if (it.tipoProv != u'P') {
            ++debits;
            place(r.debitos, debits, kFirstDebitLine, kWidthDescription, kFoldedDebits, it.nome, it.dsp,
                  r.debitosNoOitavo);
        } else if (p.codAdcInsal && it.cdProvento == *p.codAdcInsal) {
            r.adcIns = it.pro;
            continue;
        } else if (p.codAdcPeric && it.cdProvento == *p.codAdcPeric) {
            r.adcPer = it.pro;
            continue;
        } else if (p.codRemMesAnt && it.cdProvento == *p.codRemMesAnt) {
            r.remMesAnt = it.pro;
            continue;
        } else {
            // There is no `continue` here: the pension fills its own fields and also takes a place
            // among the credits. The FGTS field is 8% of it, so 1,000.00 gives 80.00.
            if (p.codPensao && it.cdProvento == *p.codPensao) {
                r.pensaoTrct = it.pro;
                r.pensaoFgts = it.pro * 8 / 100;
            }
            ++credits;
            place(r.creditos, credits, kFirstCreditLine, kWidthEighthCredit, kFoldedCredits, it.nome, it.pro,
                  r.creditosNoOitavo);
        }
        r.outros = sys::Currency();
        // The zero written here does not shut out the allowance: if its item comes later in the
        // list, the assignment above replaces the zero.
        if (!r.adcPer)
            r.adcPer = sys::Currency();
        if (!r.adcIns)
            r.adcIns = sys::Currency();
    }
    // The eighth place holds one event unless more were summed into it.
    if (r.creditosNoOitavo == 1)
        r.creditosNoOitavo = 0;
    if (r.debitosNoOitavo == 1)
        r.debitosNoOitavo = 0;
    return r;
}

// Gives an empty string when nothing was folded. It relies on montarRegistroTRCT having reset a
// count of one to zero. With ten credits the eighth place holds the eighth, ninth and tenth, so
// the notice says 3 and quotes "79-Demais proventos".
QString avisoItensAgrupados(const RegistroTRCT& r)
{
    QStringList partes;
    if (r.creditosNoOitavo > 0)
        partes << QStringLiteral("%1 outros proventos foram somados em \"%2\".")
                      .arg(r.creditosNoOitavo)
                      .arg(r.creditos[kPlaces - 1].descricao);
    if (r.debitosNoOitavo > 0)
        partes << QStringLiteral("%1 outros descontos foram somados em \"%2\".")
                      .arg(r.debitosNoOitavo)
                      .arg(r.debitos[kPlaces - 1].descricao);
    if (partes.isEmpty())
        return {};
    return QStringLiteral("O termo tem oito linhas para outros proventos e oito para outros descontos.\r")
        + partes.join(u'\r');
}

namespace {

QString text(const db::Query& q, int i) { return q.value(i).toString(); }

// The payroll types whose credits are a bond's remuneration (the REMUNERACAO view's rows the term reads).
bool tipoDaRemuneracao(QChar tipoFolha)
{
    return tipoFolha == u'N' || tipoFolha == u'C' || tipoFolha == u'O';
}

// The remuneration of a month the database does not hold, as the calculation supplies it
// (calculation::suprirMesesNaoGuardados): the credits of the bond's first month held, its
// rescission items left out and its base salary at the whole month. None when nothing is supplied.
std::optional<sys::Currency> remuneracaoSuprida(db::Transaction& tx, const QString& matricula, const QString& comp,
                                                const QString& primeira, const QDate& admissao, const QDate& deslig)
{
    // The bond's first stored month is loaded into a FolhasItens built just for this call, and the
    // calculation's own routine derives the absent month from it. The amount thus follows the
    // calculation's rule instead of a second one written here.
    calculation::FolhasItens folhas;
    folhas.primeiraFolhaNormal = primeira;
    // The reference points into `folhas`, so rows added through it are already in place when
    // indexar() runs. Keep that call after the loop that loads them.
    std::vector<calculation::PayRow>& linhas = folhas.porMatricula[matricula];
    // Year and month joined as text, such as "202403", sort in calendar order, which is what makes
    // MIN and the comparison with :PRIMEIRA work. The inner and outer type filters must stay
    // equal, or the month chosen could be one whose rows the outer query rejects.
    db::Query q(tx, QStringLiteral(
        "SELECT F.CODIGO, F.ANO_REF, F.MES_REF, F.TIPOFOLHA, F.TIPODECIMO, F.CPROV, F.CD_PROVENTO, F.TIPOPROV, "
        "F.BASE_CALCULO, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP FROM FOLHA F "
        "WHERE F.MATRICULA = :MATRICULA AND F.TIPOFOLHA NOT IN ('D', 'A', 'F', 'P') "
        "AND F.ANO_REF || F.MES_REF = (SELECT MIN(G.ANO_REF || G.MES_REF) FROM FOLHA G "
        "WHERE G.MATRICULA = :MATRICULA AND G.TIPOFOLHA NOT IN ('D', 'A', 'F', 'P') "
        "AND G.ANO_REF || G.MES_REF >= :PRIMEIRA) ORDER BY F.CODIGO"));
    q.bind(QStringLiteral("MATRICULA"), matricula);
    q.bind(QStringLiteral("PRIMEIRA"), primeira);
    q.execute();
    // Reads a one-letter column, turning null or blank into the given default so that the row
    // always has a usable letter.
    auto letra = [&](int i, QChar padrao) {
        const QString t = text(q, i).trimmed();
        return t.isEmpty() ? padrao : t.at(0);
    };
    while (q.next()) {
        calculation::PayRow r;
        r.codigo = q.value(0).toInt();
        r.anoRef = text(q, 1).trimmed();
        r.mesRef = text(q, 2).trimmed();
        r.tipoFolha = letra(3, u'N');
        r.tipoDecimo = letra(4, QChar(calculation::kDecimoNenhum));
        r.cprov = text(q, 5).trimmed();
        r.cdProvento = q.value(6).toInt();
        r.tipoProv = letra(7, QChar(calculation::kProvento));
        r.matricula = matricula;
        r.baseCalculo = q.value(8).toCurrency();
        // A null amount leaves the field unset, which keeps it distinct from a stored zero; the
        // same goes for the debit.
        if (!q.value(9).isNull())
            r.vlTotalPro = q.value(9).toCurrency();
        if (!q.value(10).isNull())
            r.vlTotalDsp = q.value(10).toCurrency();
        linhas.push_back(std::move(r));
    }
    q.close();
    folhas.indexar();
    const calculation::TabelasItens tabelas;
    calculation::VinculoItem vinculo;
    vinculo.matricula = matricula;
    vinculo.datAdmiss = admissao;
    const calculation::ItemContext c{tabelas, folhas, vinculo, comp.left(4), comp.mid(4, 2),
                                     QChar(calculation::kFolhaNormal), QString(), QDate()};
    // The same competence is passed twice, so the request covers a single month.
    const calculation::MesesSupridos supridos = calculation::suprirMesesNaoGuardados(c, comp, comp, false, deslig);
    // Nothing supplied is reported as no value, not as zero, so that remuneracaoAnterior goes on
    // to its last query.
    if (supridos.vazio())
        return std::nullopt;
    sys::Currency total;
    // The loading query lets in more payroll types than the REMUNERACAO queries accept; this test
    // brings the sum back to N, C and O.
    for (const calculation::PayRow& r : supridos.linhas)
        if (tipoDaRemuneracao(r.tipoFolha))
            total += r.vlTotalPro.value_or(sys::Currency());
    return total;
}

// Field 23: the remuneration of the month the rescission read, the month before the dismissal
// (calculation::CompetenciaBaseRescisao), or the month the calculation supplies when the
// database does not hold it. A bond without pay in a month the database holds, or without a
// dismissal date, has the latest earlier competence with pay.
sys::Currency remuneracaoAnterior(db::Transaction& tx, const ParametrosTRCT& p, const QDate& admissao,
                                  const QDate& deslig)
{
    // The text has the form yyyyMM, hence the cuts at 4 and 2 below. When it is empty, the month
    // lookups are skipped and the last query decides.
    const QString comp = calculation::CompetenciaBaseRescisao(deslig);
    if (!comp.isEmpty()) {
        db::Query q(tx, QStringLiteral("SELECT COUNT(*), SUM(R.REMUNERACAO) FROM REMUNERACAO R "
                                       "WHERE R.MATRICULA = :MATRICULA AND R.TIPOFOLHA IN ('N', 'C', 'O') "
                                       "AND R.ANO = :ANO AND R.MES = :MES"));
        q.bind(QStringLiteral("MATRICULA"), p.matricula);
        q.bind(QStringLiteral("ANO"), comp.left(4));
        q.bind(QStringLiteral("MES"), comp.mid(4, 2));
        q.execute();
        // An aggregate without GROUP BY returns a row even when nothing matches, so the count and
        // not next() tells whether the month is held. A month with rows but a null sum yields zero
        // and stops the search.
        if (q.next() && q.value(0).toInt() > 0)
            return q.value(1).isNull() ? sys::Currency() : q.value(1).toCurrency();
        q.close();
        const QString primeira = calculation::primeiraFolhaNormal(tx);
        // Supplying applies just to months before the first normal payroll. A later month without
        // rows is a real absence of pay and goes to the query below.
        if (!primeira.isEmpty() && comp < primeira)
            if (const auto suprida = remuneracaoSuprida(tx, p.matricula, comp, primeira, admissao, deslig))
                return *suprida;
    }
    // GROUP BY gives one row per month and the descending order puts the latest first. The limit
    // is strict: a dismissal on 10 March 2024 gives "202403", so February 2024 is the latest month
    // that can be chosen. Without a valid dismissal date the limit is the competence asked for.
    db::Query q(tx, QStringLiteral(
        "SELECT FIRST 1 SUM(R.REMUNERACAO) FROM REMUNERACAO R "
        "WHERE R.MATRICULA = :MATRICULA AND R.TIPOFOLHA IN ('N', 'C', 'O') AND R.ANO || R.MES < :COMPETENCIA "
        "GROUP BY R.ANO, R.MES ORDER BY R.ANO DESC, R.MES DESC"));
    q.bind(QStringLiteral("MATRICULA"), p.matricula);
    q.bind(QStringLiteral("COMPETENCIA"), deslig.isValid() ? deslig.toString(QStringLiteral("yyyyMM")) : p.ano + p.mes);
    q.execute();
    return q.next() && !q.value(0).isNull() ? q.value(0).toCurrency() : sys::Currency();
}

// Binds the three parameters that identify the bond and the month; a query passed here must name
// them exactly so.
void bindCompetence(db::Query& q, const ParametrosTRCT& p)
{
    q.bind(QStringLiteral("MATRICULA"), p.matricula);
    q.bind(QStringLiteral("ANO"), p.ano);
    q.bind(QStringLiteral("MES"), p.mes);
}

} // namespace

// Returns none in two cases: no rescission with a dismissal code for the bond in that month, or no
// payroll row of type 'N'. The identification has to be read first, because its admission and
// dismissal dates feed the search for the previous remuneration.
std::optional<LeituraTRCT> lerTRCT(db::Transaction& tx, const ParametrosTRCT& p)
{
    LeituraTRCT in;
    in.parametros = p;
    {
        // If the month has several rescissions, the highest CODIGO wins. Apart from the bond
        // itself the tables are joined with LEFT JOIN, so a missing municipality, category or
        // employer leaves its fields empty instead of losing the whole term.
        db::Query q(tx, QStringLiteral(
            "SELECT FIRST 1 VF.MATRICULA, E.INSCRICAO, E.RAZAO_SOCIAL, E.ENDERECO, E.NRUA, E.BAIRRO, "
            "ME.NOME_MUNICIPIO, ME.COD_UF, E.CEP, E.CNAE, FU.PIS_PASEP, FU.NOME, FU.RUA, FU.NRUA, FU.BAIRRO, "
            "MF.NOME_MUNICIPIO, MF.COD_UF, FU.CEP, FU.CTPS, FU.SERIE_CTPS, FU.UF_CTPS, FU.CPF, FU.MAE, FU.DATANASC, "
            "CT.CODIGO, CT.DESCRICAO, "
            "VF.DAT_ADMISS, RES.DTA_AVISO, VF.DATA_DESLIG, VF.COD_DESLIG "
            "FROM RESCISAO RES "
            "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = RES.MATRICULA "
            "LEFT JOIN FUNCIONARIO FU ON FU.MATRICULA = VF.CD_FUNCIONA "
            "LEFT JOIN MUNICIPIO MF ON MF.COD_IBGE = FU.COD_IBGE "
            "LEFT JOIN VINCULOS V ON V.CODIGO = VF.VINCULO "
            "LEFT JOIN CATEGORIA_TRABALHADOR CT ON CT.CODIGO = V.CATEGORIA "
            "LEFT JOIN ENTIDADE E ON E.ENT_PADRAO = 'S' "
            "LEFT JOIN MUNICIPIO ME ON ME.COD_IBGE = E.COD_IBGE "
            "WHERE RES.MATRICULA = :MATRICULA AND RES.ANO_REF = :ANO AND RES.MES_REF = :MES "
            "AND VF.COD_DESLIG IS NOT NULL "
            "ORDER BY RES.CODIGO DESC"));
        bindCompetence(q, p);
        q.execute();
        if (!q.next())
            return std::nullopt;
        IdentificacaoTRCT& id = in.identificacao;
        // Columns are read by position, so these lines must follow the SELECT list exactly. A
        // column added in the middle of the query needs its line at the same point here, or every
        // later field shifts.
        int i = 0;
        id.matricula = text(q, i++);
        id.entCnpj = text(q, i++);
        id.entNome = text(q, i++);
        id.entEndereco = text(q, i++);
        id.entNrua = text(q, i++);
        id.entBairro = text(q, i++);
        id.entMunicipio = text(q, i++);
        id.entUf = text(q, i++);
        id.entCep = text(q, i++);
        id.entCnae = text(q, i++);
        id.pis = text(q, i++);
        id.nome = text(q, i++);
        id.rua = text(q, i++);
        id.nrua = text(q, i++);
        id.bairro = text(q, i++);
        id.municipio = text(q, i++);
        id.uf = text(q, i++);
        id.cep = text(q, i++);
        id.ctps = text(q, i++);
        id.serieCtps = text(q, i++);
        id.ufCtps = text(q, i++);
        id.cpf = text(q, i++);
        id.mae = text(q, i++);
        id.dataNasc = q.value(i++).toDate();
        id.categoriaCodigo = text(q, i++);
        id.categoriaDescricao = text(q, i++);
        id.dtaAdmiss = q.value(i++).toDate();
        id.dtaAviso = q.value(i++).toDate();
        id.dtaDeslig = q.value(i++).toDate();
        id.codDeslig = text(q, i++);
        q.close();
    }
    {
        // The event's net-pay flag recorded for that month and payroll type takes precedence over
        // its present one, so a later change to the event does not alter an old term.
        db::Query q(tx, QStringLiteral(
            "SELECT F.CD_PROVENTO, F.CPROV, F.TIPOPROV, P.NOME, F.QUANTIDADE, F.BASE_CALCULO, F.REF, "
            "F.VL_TOTAL_PRO, F.VL_TOTAL_DSP, COALESCE(PH.ACUM_LIQUIDO, P.ACUM_LIQUIDO), F.TIPOFALTA FROM FOLHA F "
            "LEFT JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
            "LEFT JOIN PROVENTOS_HISTORICOS PH ON PH.CD_PROVENTO = F.CD_PROVENTO AND PH.ANO_REF = F.ANO_REF "
            "AND PH.MES_REF = F.MES_REF AND PH.TIPOFOLHA = F.TIPOFOLHA "
            "WHERE F.MATRICULA = :MATRICULA AND F.ANO_REF = :ANO AND F.MES_REF = :MES AND F.TIPOFOLHA = 'N'"));
        bindCompetence(q, p);
        q.execute();
        while (q.next()) {
            LinhaTRCT l;
            l.cdProvento = q.value(0).toInt();
            l.cprov = text(q, 1).trimmed();
            const QString tipo = text(q, 2);
            // An empty type becomes a null QChar, which differs from 'P'; montarRegistroTRCT then
            // treats the row as a debit among the other items.
            l.tipoProv = tipo.isEmpty() ? QChar() : tipo.at(0);
            l.nome = text(q, 3);
            l.quantidade = q.value(4).toCurrency();
            l.baseCalculo = q.value(5).toCurrency();
            l.ref = text(q, 6);
            l.vlTotalPro = q.value(7).toCurrency();
            l.vlTotalDsp = q.value(8).toCurrency();
            // Anything but "S", null included, counts as false, and montarRegistroTRCT then leaves
            // the row out. Such rows are still loaded here.
            l.acumLiquido = text(q, 9).trimmed() == QLatin1String("S");
            l.tipoFalta = text(q, 10).trimmed();
            in.linhas.push_back(l);
        }
        q.close();
        if (in.linhas.empty())
            return std::nullopt;
    }
    in.remuneracaoAnterior =
        remuneracaoAnterior(tx, p, in.identificacao.dtaAdmiss, in.identificacao.dtaDeslig);
    {
        db::Query q(tx, QStringLiteral("SELECT FALTA FROM PARAMS_SYSTEM"));
        q.execute();
        // A missing row or blank setting keeps the default unit already in the reading.
        if (q.next() && !text(q, 0).trimmed().isEmpty())
            in.unidadeFalta = text(q, 0).trimmed();
        q.close();
    }
    // The period is looked up only when a row needs it: one that counts in the net pay, pays
    // vacation due and has no period in its REF. If the lookup finds none, periodoVencido stays
    // empty and the entry is listed without a period.
    if (std::any_of(in.linhas.begin(), in.linhas.end(),
                    [](const LinhaTRCT& l) {
                        return l.acumLiquido && linhaFeriasVencidas(l.cprov, l.quantidade, l.ref)
                               && !calculation::refDePeriodo(l.ref);
                    }))
        // The period an older row without it in its REF (a whole period's twelfths) pays.
        in.periodoVencido =
            PeriodosFeriasVencidas(tx)
                .linha(p.ano, p.mes, p.matricula, QStringLiteral("FI"),
                       sys::Currency::fromUnits(calculation::kMesesPeriodoVencido), std::nullopt)
                .value_or(FeriasVencidaDaLinha{})
                .periodo;
    {
        // The union is found through its contribution event: it qualifies when the bond has a
        // payroll row of that event in the month. With several matches the lowest CODIGO is taken;
        // with none, in.sindicato stays empty and the term prints "-".
        db::Query q(tx, QStringLiteral(
            "SELECT FIRST 1 S.CNPJ, S.DESCRICAO, S.COD_SINDICAL FROM SINDICATO S WHERE EXISTS (SELECT 1 FROM FOLHA F "
            "WHERE F.CD_PROVENTO = S.CD_PROVENTO AND F.MATRICULA = :MATRICULA AND F.ANO_REF = :ANO "
            "AND F.MES_REF = :MES AND F.TIPOFOLHA IN ('N', 'C', 'O', 'D')) ORDER BY S.CODIGO"));
        bindCompetence(q, p);
        q.execute();
        if (q.next())
            in.sindicato = SindicatoTRCT{text(q, 0), text(q, 1), text(q, 2)};
        q.close();
    }
    return in;
}

} // namespace leave
