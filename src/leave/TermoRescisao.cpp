/*
 * Builds the content of the rescission term from a rescission's pay rows and from the database:
 * the listed items with their "Ref." text, the totals and contribution bases, and the header with
 * worker, bond, employer and dismissal data. The configuration read by lerConfiguracaoTermo goes
 * into itensTermo, which hands it to referenciaTermo for each listed row. The header is read
 * separately by lerCabecalhoTermo and does not depend on the items. Nothing here writes to the
 * database or keeps state between calls; the readers work inside the transaction they are given.
 */
#include "leave/TermoRescisao.h"

#include "data/DecimoTerceiro.h"
#include "data/FuncaoGeral.h"
#include "leave/FeriasVencidasPagas.h"
#include "platform/db/Db.h"

#include <algorithm>
#include <set>

namespace leave {

namespace termo_rescisao_detail {

using sys::Currency;

// A null column and a blank one both come out as an empty string, so callers need only one test
// for "not given". Trimming also removes the padding of fixed-width columns.
QString campoTexto(const db::Value& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Null becomes an invalid QDate, which callers must test with isValid() before formatting or
// deriving a month from it.
QDate campoData(const db::Value& v)
{
    return v.isNull() ? QDate() : v.toDate();
}

// A quantity or base as the term writes it in "Ref.": no trailing zeros, a
// decimal comma ("30", "7,5").
QString numero(Currency v)
{
    QString s = v.toString(4);
    // Zeros are stripped only after a decimal point, otherwise a whole "30" would shrink to "3".
    // With four decimals, "7.5000" becomes "7.5" and then "7,5", while "30.0000" becomes "30." and
    // then "30".
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

// The comparison is exact, so the caller passes the category already trimmed; a padded code would
// match nothing.
bool em(const QString& cprov, std::initializer_list<const char*> categorias)
{
    for (const char* c : categorias)
        if (cprov == QLatin1String(c))
            return true;
    return false;
}

} // namespace termo_rescisao_detail

using namespace termo_rescisao_detail;

// The first rule that applies wins: vacation due, then a filled REF, then a format chosen by the
// event's category. An empty result means that the category has no reference to show.
QString referenciaTermo(const calculation::PayRow& linha, const ConfiguracaoTermo& conf)
{
    // The vacation due: its twelfths, its REF naming the period its caption prints.
    if (linhaFeriasVencidas(linha.cprov, linha.quantidade, linha.ref))
        return numero(linha.quantidade) + QStringLiteral("/12");
    // This test must stay after the vacation one, since a vacation row also carries a REF and
    // would otherwise print it raw. The text is returned as stored, untrimmed; a REF of blanks
    // counts as not filled.
    if (linha.ref && !linha.ref->trimmed().isEmpty())
        return *linha.ref;
    const QString c = linha.cprov.trimmed();
    const Currency q = linha.quantidade;
    const Currency b = linha.baseCalculo;
    // The percentage shown is quantity times base: a quantity of 5 with a base of 2 gives "10%/5
    // Anos", and a quantity of 1 takes the singular "Ano".
    if (c == QLatin1String("AE"))
        return numero(q * b) + QStringLiteral("%/") + numero(q) +
               (q > Currency::fromUnits(1) ? QStringLiteral(" Anos") : QStringLiteral(" Ano"));
    if (em(c, {"QE", "TR", "DE"}))
        return numero(q * b) + QStringLiteral("%/") + numero(q);
    if (em(c, {"DA", "DF", "RF", "UT", "DS", "GR"}))
        return QStringLiteral("1");
    if (em(c, {"SB", "CS", "LM", "XD"}))
        return numero(q) + QLatin1Char('d');
    // The configured code decides both the unit (hours for 01 and 02, days for 03 and 04) and the
    // rate shown. Any other code, including an empty one, leaves the reference blank.
    if (c == QLatin1String("AN")) {
        const QString n = conf.ADCIONAL_NOTURNO.trimmed();
        if (n == QLatin1String("01"))
            return numero(q) + QStringLiteral("h/25%");
        if (n == QLatin1String("02"))
            return numero(q) + QStringLiteral("h/20%");
        if (n == QLatin1String("03"))
            return numero(q) + QStringLiteral("d/25%");
        if (n == QLatin1String("04"))
            return numero(q) + QStringLiteral("d/20%");
        return {};
    }
    if (c == QLatin1String("HE"))
        return numero(q) + QStringLiteral("h/50%");
    if (c == QLatin1String("HC"))
        return numero(q) + QStringLiteral("h/100%");
    if (em(c, {"SF", "TP", "DT", "AV", "FE"}))
        return numero(q);
    if (em(c, {"FP", "DP", "FI", "DI"}))
        return numero(q) + QStringLiteral("/12");
    // Only "01" counts absences in days; every other setting, an empty one included, shows hours.
    if (c == QLatin1String("FA"))
        return numero(q) + (conf.FALTA.trimmed() == QLatin1String("01") ? QStringLiteral("d") : QStringLiteral("h"));
    if (em(c, {"IS", "PM", "IN", "ID", "PS", "RD", "IR"}))
        return numero(b) + QLatin1Char('%');
    // The unit of this category depends on the row's operation: a value shows the quantity, a
    // percentage shows the base, and any other operation falls through to the empty result.
    if (c == QLatin1String("PD")) {
        if (linha.operacao == QLatin1Char(calculation::kOperacaoValor))
            return numero(q);
        if (linha.operacao == QLatin1Char(calculation::kOperacaoPercentual))
            return numero(b) + QLatin1Char('%');
    }
    return {};
}

// Convenience form for callers that know a single acquisition period: it delegates to the other
// overload and gives that same period to each row recognised as vacation due.
ItensTermo itensTermo(const std::vector<LinhaRescisao>& linhas, const ConfiguracaoTermo& conf,
                      const std::optional<PeriodoAquisitivo>& periodoVencido)
{
    return itensTermo(linhas, conf, [&](const calculation::PayRow& l) {
        std::optional<FeriasVencidaDaLinha> f = feriasVencidaDaLinha(l.cprov, l.quantidade, l.ref, {}, {});
        if (f)
            f->periodo = periodoVencido;
        return f;
    });
}

// One pass feeds the bases and the list, but under different conditions: a row may count in a base
// and still not be listed. The vacation items are then put in order, and the totals are computed
// from all the input rows.
ItensTermo itensTermo(const std::vector<LinhaRescisao>& linhas, const ConfiguracaoTermo& conf,
                      const FeriasDaLinha& feriasDe)
{
    ItensTermo t;
    for (const LinhaRescisao& l : linhas) {
        // A missing amount counts as zero, and a row with neither amount above zero is skipped
        // entirely, bases included.
        const Currency pro = l.linha.vlTotalPro.value_or(Currency());
        const Currency dsp = l.linha.vlTotalDsp.value_or(Currency());
        if (!(pro > Currency()) && !(dsp > Currency()))
            continue;
        // The thirteenth's base apart from the month's, as the calculation withholds its INSS apart:
        // its credits whatever the event's incidence, the month's INSS events without them.
        if (data::creditoDecimoTerceiro(l.linha.cprov)) {
            // The event's sign picks the column: a "+" event adds its credit, any other subtracts
            // its debit. Credits of 1000 and 200 with a debit of 150 leave 1050.
            t.salResc13 += l.tipoEvento == QLatin1String("+") ? pro : -dsp;
        } else if (l.inss) {
            const bool credito = l.tipoEvento == QLatin1String("+");
            t.salResc += credito ? pro : -dsp;
        }
        // Listed: the rows the totals count (the net pay's, by the amount of their kind), so that the
        // list adds up to the totals the calculation's screen and the TRCT show.
        const bool credito = l.linha.tipoProv == QLatin1Char(calculation::kProvento);
        // The bases above are already updated at this point, so an event that does not enter the
        // net pay still affects them. The amount tested is the one of the row's own kind; an
        // amount in the opposite column does not get it listed.
        if (!l.acumLiquido || !((credito ? pro : dsp) > Currency()))
            continue;
        ItemTermo item{l, referenciaTermo(l.linha, conf)};
        // The vacation due is told apart from the notice's twelfths of the same event by its caption.
        if (linhaFeriasVencidas(l.linha.cprov, l.linha.quantidade, l.linha.ref)) {
            // The callback may be empty or may return nothing; the row's own data is then used,
            // and a default value as the last resort. feriasVencidas is therefore set for each
            // vacation item, which the sort below relies on. The caption replaces the name in the
            // item's copy only.
            std::optional<FeriasVencidaDaLinha> f = feriasDe ? feriasDe(l.linha) : std::nullopt;
            if (!f)
                f = feriasVencidaDaLinha(l.linha.cprov, l.linha.quantidade, l.linha.ref, {}, {});
            item.feriasVencidas = f.value_or(FeriasVencidaDaLinha{});
            item.linha.nome = textoFeriasVencidas(*item.feriasVencidas);
        }
        const bool refDigitada = l.linha.ref && !l.linha.ref->trimmed().isEmpty();
        // Taken only from listed rows without a filled REF; when several qualify, the last one
        // stands.
        if (!refDigitada && em(l.linha.cprov.trimmed(), {"SB", "CS"}))
            t.baseSalario = l.linha.baseCalculo;
        t.itens.push_back(std::move(item));
    }
    // The periods due oldest first, in the places their rows have in the list.
    std::vector<size_t> lugares;
    std::vector<ItemTermo> periodos;
    // Positions and items are collected in parallel, so both vectors have the same size and the
    // other items never move. With salary, vacation of 2023, thirteenth, vacation of 2022, the two
    // vacations trade places and the rest stays put.
    for (size_t i = 0; i < t.itens.size(); ++i)
        if (t.itens[i].feriasVencidas) {
            lugares.push_back(i);
            periodos.push_back(t.itens[i]);
        }
    std::stable_sort(periodos.begin(), periodos.end(), [](const ItemTermo& a, const ItemTermo& b) {
        const auto inicio = [](const ItemTermo& i) {
            return i.feriasVencidas->periodo ? i.feriasVencidas->periodo->inicio : QDate();
        };
        // An invalid QDate sorts before any valid one, so items without a known period come first;
        // the stable sort keeps the row order among equals.
        return inicio(a) < inicio(b);
    });
    for (size_t k = 0; k < lugares.size(); ++k)
        t.itens[lugares[k]] = std::move(periodos[k]);
    const calculation::Totais totais = totaisRescisao(linhas);
    t.totalProventos = totais.proventos;
    t.totalDescontos = totais.descontos;
    t.liquido = totais.liquido;
    return t;
}

// Without a configuration row both fields stay empty, which referenciaTermo accepts.
ConfiguracaoTermo lerConfiguracaoTermo(db::Transaction& tx)
{
    ConfiguracaoTermo c;
    db::Query q(tx, QStringLiteral("SELECT ADCIONAL_NOTURNO, FALTA FROM PARAMS_SYSTEM"));
    q.execute();
    if (q.next()) {
        c.ADCIONAL_NOTURNO = campoTexto(q.value(0));
        c.FALTA = campoTexto(q.value(1));
    }
    return c;
}

// Returns nothing only when the rescission does not exist. The joins are outer ones, so a missing
// bond, worker or department just leaves its fields empty. The values are read by position and
// must follow the order of the SELECT list.
std::optional<CabecalhoTermo> lerCabecalhoTermo(db::Transaction& tx, std::int64_t codigoRescisao)
{
    CabecalhoTermo h;
    db::Query r(tx, QStringLiteral(
                        "SELECT R.MATRICULA, R.DTA_AVISO, R.DATA_DESLIG, R.TIPO, VF.DAT_ADMISS, VF.COD_DESLIG, "
                        "T.CATEGORIA, O.CODIGO, O.NOME, S.CODIGO, S.NOME, F.PIS_PASEP, F.NOME, F.RUA, F.NRUA, "
                        "F.BAIRRO, M.NOME_MUNICIPIO, M.COD_UF, F.CEP, F.CTPS, F.SERIE_CTPS, F.UF_CTPS, F.CPF, "
                        "F.DATANASC, F.MAE FROM RESCISAO R "
                        "LEFT JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = R.MATRICULA "
                        "LEFT JOIN FUNCIONARIO F ON F.MATRICULA = VF.CD_FUNCIONA "
                        "LEFT JOIN MUNICIPIO M ON M.COD_IBGE = F.COD_IBGE "
                        "LEFT JOIN VINCULOS T ON T.CODIGO = VF.VINCULO "
                        "LEFT JOIN ORGAO O ON O.CODIGO = VF.ORGAO "
                        "LEFT JOIN SETOR S ON S.CODIGO = VF.SETOR WHERE R.CODIGO = :C"));
    r.bind(QStringLiteral("C"), codigoRescisao).execute();
    if (!r.next())
        return std::nullopt;
    h.matricula = campoTexto(r.value(0));
    h.aviso = campoData(r.value(1));
    h.afastamento = campoData(r.value(2));
    // Text that is not a number converts to 0 and, like a code beyond the list, leaves the cause
    // empty. Codes start at 1 and the list at 0, so "2" takes the item at index 1.
    const int tipo = campoTexto(r.value(3)).toInt();
    const QStringList& causas = itensTipoRescisao();
    if (tipo >= 1 && tipo <= causas.size())
        h.causa = causas.at(tipo - 1);
    // Admission and dismissal cause come from the bond as it stands now, while the notice and
    // dismissal dates above come from the rescission record.
    h.admissao = campoData(r.value(4));
    h.codDeslig = campoTexto(r.value(5));
    h.categoria = campoTexto(r.value(6));
    // Testing the code for null keeps a lone "-" from being printed when there is no such unit.
    if (!r.value(7).isNull())
        h.orgao = campoTexto(r.value(7)) + QLatin1Char('-') + campoTexto(r.value(8));
    if (!r.value(9).isNull())
        h.setor = campoTexto(r.value(9)) + QLatin1Char('-') + campoTexto(r.value(10));
    h.pis = campoTexto(r.value(11));
    h.nome = campoTexto(r.value(12));
    h.enderecoTrab = campoTexto(r.value(13)) + QLatin1Char(',') + campoTexto(r.value(14));
    h.bairroTrab = campoTexto(r.value(15));
    h.municipioTrab = campoTexto(r.value(16));
    h.ufTrab = campoTexto(r.value(17));
    h.cepTrab = campoTexto(r.value(18));
    h.ctps = textoCtps(campoTexto(r.value(19)), campoTexto(r.value(20)), campoTexto(r.value(21)));
    h.cpf = campoTexto(r.value(22));
    h.nascimento = campoData(r.value(23));
    h.mae = campoTexto(r.value(24));
    r.close();

    db::Query e(tx, QStringLiteral("SELECT FIRST 1 E.INSCRICAO, E.RAZAO_SOCIAL, E.ENDERECO, E.NRUA, E.BAIRRO, "
                                   "M.NOME_MUNICIPIO, M.COD_UF, E.CEP, E.CNAE FROM ENTIDADE E "
                                   "LEFT JOIN MUNICIPIO M ON M.COD_IBGE = E.COD_IBGE WHERE E.ENT_PADRAO = 'S'"));
    e.execute();
    // Without an entity marked as default the employer's fields stay empty and the header is still
    // returned.
    if (e.next()) {
        h.cnpj = campoTexto(e.value(0));
        h.razaoSocial = campoTexto(e.value(1));
        h.endereco = campoTexto(e.value(2));
        h.nrua = campoTexto(e.value(3));
        h.bairro = campoTexto(e.value(4));
        h.municipio = campoTexto(e.value(5));
        h.uf = campoTexto(e.value(6));
        h.cep = campoTexto(e.value(7));
        h.cnae = campoTexto(e.value(8));
    }
    e.close();

    // The INSS pay of the month before the dismissal month.
    if (h.afastamento.isValid()) {
        // The competence is handled as "yyyyMM" and split again for the query: a dismissal in
        // January 2024 passes "202401", and "202312" is searched as year "2023" and month "12".
        const QString anterior = FuncaoGeral::CompAnterior(h.afastamento.toString(QStringLiteral("yyyyMM")));
        db::Query p(tx, QStringLiteral("SELECT COALESCE(SUM(F.VL_TOTAL_PRO), 0) - COALESCE(SUM(F.VL_TOTAL_DSP), 0) "
                                       "FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
                                       "WHERE F.MATRICULA = :M AND F.ANO_REF = :A AND F.MES_REF = :MES "
                                       "AND F.TIPOFOLHA = 'N' AND P.INSS = 'S'"));
        p.bind(QStringLiteral("M"), FuncaoGeral::ParamTexto(h.matricula, 8))
            .bind(QStringLiteral("A"), anterior.left(4))
            .bind(QStringLiteral("MES"), anterior.mid(4, 2))
            .execute();
        // The COALESCE in the query makes a month without pay rows give zero instead of null.
        if (p.next())
            h.remuneracaoAnterior = p.value(0).toCurrency();
    }
    return h;
}

} // namespace leave
