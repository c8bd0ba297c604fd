/*
 * Reads the bonds and one payroll competence into memory, then judges a bond at a time by ten
 * rules, with no further statement to the database. lerVinculosFechamento gives the bonds in
 * report order and can also hand out a list of persons, which lerCompetenciaFechamento accepts in
 * place of reading them again. validarVinculo looks up the bond's items and leaves by trimmed
 * registration and lets a short-lived Juiz append messages and snapshot rows to the caller's
 * lists. ordenarInconsistencias then sorts the messages. The items stay in the blocks of the
 * CompetenciaFechamento, which the rules see through spans, so it must outlive the judging.
 */
#include "payroll/RegrasFechamento.h"

#include "data/FuncaoGeral.h"
#include "data/OrdemBanco.h"
#include "data/PayRow.h"
#include "leave/FeriasVencidasPagas.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace payroll {

namespace {

using sys::Currency;

// Null and blank text both become empty. The trimming matters for registrations: they are the keys
// that join bonds, items, leaves and vacations here, and a padded value would miss its match.
QString textoRegra(const db::Value& v) { return v.isNull() ? QString() : v.toString().trimmed(); }
// Null reads as 0, so a caller that must tell a missing code from code 0 has to test isNull
// itself, as the bond type does in lerVinculosFechamento.
std::int64_t inteiroRegra(const db::Value& v) { return v.isNull() ? 0 : v.toInt(); }
QDate dataRegra(const db::Value& v) { return v.isNull() ? QDate() : v.toDate(); }

// Keeps null apart from zero: rule 10 reports a missing value, while a stored 0.00 passes.
std::optional<Currency> dinheiroRegra(const db::Value& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toCurrency();
}

// Short codes (flags, kinds) kept once each, not once per row that holds them.
class Codigos
{
public:
    // The first occurrence of a text is stored and later equal texts return that same QString. Qt
    // strings share their buffer when copied, so a flag repeated over thousands of rows takes one
    // buffer.
    QString operator()(const db::Value& v)
    {
        const QString t = textoRegra(v);
        const auto it = m_textos.constFind(t);
        return it != m_textos.constEnd() ? *it : *m_textos.insert(t, t);
    }

private:
    QHash<QString, QString> m_textos;
};

// The double quotes are part of the text and appear in the messages of rule 6.
const QString kLM = QStringLiteral("\"LICENÇA MATERNIDADE\"");
const QString kSB = QStringLiteral("\"SALÁRIO BASE\"");

// Cuts to 30 characters and pads shorter names with blanks: a name of 12 letters gets 18 blanks,
// so the text after it starts at the same column.
QString evento30(const QString& nome) { return nome.left(30).leftJustified(30, u' '); }

// The month's own length decides: 29 February 2024 and 30 April are last days, 30 May is not. An
// invalid date answers false.
bool ultimoDiaDoMes(const QDate& d) { return d.isValid() && d.day() == d.daysInMonth(); }

// A leave ending on the last day of a short month (February) ends the month
// as a day 30 or 31 does: it is not "below 30".
bool terminaAntesDo30(const QDate& fim) { return fim.isValid() && fim.day() < 30 && !ultimoDiaDoMes(fim); }

// Whole days of a quantity, as the quantity field reads as an integer.
int dias(Currency q) { return int(inteiroMeioPar(q)); }

// The judgement of one bond. It holds references to the competence, the bond and the output list,
// so it must not outlive them. It is filled as an aggregate in validarVinculo, where the
// initialisers follow the order of the fields: moving a field means moving its initialiser too.
struct Juiz
{
    const CompetenciaFechamento& c;
    const VinculoFechamento& v;
    std::vector<Inconsistencia>& saida;
    // Year and month joined, as "202403". Text comparison of two such values gives their order in
    // time as long as both have four and two digits.
    QString comp;
    // True for payroll type "N"; rules 2, 4, 5, 6 and 9 do nothing for other types.
    bool normal;
    // Empty when the bond has no item in the payroll; otherwise in ascending order of the item's
    // key.
    std::span<const ItemFechamento> itens;
    const std::vector<AfastamentoFechamento>& afast;

    // A bond without its full row is reported with its registration and the message alone; the
    // name and the codes keep their defaults.
    void add(const QString& mensagem)
    {
        Inconsistencia i;
        i.matricula = v.matricula;
        if (v.temDados) {
            i.nome = v.nome;
            i.cdOrgao = v.orgao;
            i.cdSetor = v.setor;
            i.cdDepto = v.departamento;
            i.cdLota = v.lotacao;
            i.orgao = v.nomeOrgao;
            i.setor = v.nomeSetor;
            i.cargo = v.nomeCargo;
        }
        i.inconsistencia = mensagem;
        saida.push_back(std::move(i));
    }

    // The flag is filled in only for a bond with its full row, so this is false for the others,
    // and that alone keeps them out of rules 2, 4, 5, 6 and 9.
    bool ativo() const { return v.ativo == QLatin1String("S"); }
    // Not the opposite of naoProcessa: a flag that is neither "S" nor "N", or a bond without its
    // full row, makes both false.
    bool processa() const { return v.temDados && v.processa == QLatin1String("S"); }
    bool naoProcessa() const { return v.temDados && v.processa == QLatin1String("N"); }
    bool temItens() const { return !itens.empty(); }
    // An earning with a null or zero value does not count, so a bond can have items and still fail
    // this test.
    bool temProventoComValor() const
    {
        return std::any_of(itens.begin(), itens.end(), [](const ItemFechamento& i) {
            return i.tipoprov == QLatin1String("P") && i.valorPro && *i.valorPro > Currency();
        });
    }

    // The leaves covering the competence whose code is not in `fora`, lowest CODIGO first.
    std::vector<const AfastamentoFechamento*> cobrindo(std::initializer_list<const char*> fora, bool comTipo) const
    {
        // Pointers into the competence's own list. The order is that of the leave query, which is
        // what lets the rules take front() as the leave with the lowest CODIGO.
        std::vector<const AfastamentoFechamento*> r;
        for (const AfastamentoFechamento& a : afast) {
            bool excluido = false;
            for (const char* f : fora)
                excluido = excluido || a.codAfast == QLatin1String(f);
            // With `comTipo`, a leave whose code is not in the type register is dropped, so it
            // cannot come first and decide the case.
            if (!excluido && (!comTipo || a.temTipo))
                r.push_back(&a);
        }
        return r;
    }

    // Another leave (codes other than 11 and 07) ending in this competence;
    // true when there is none or when `a` starts more than one day after it.
    bool semAfastamentoAnteriorColado(const AfastamentoFechamento& a) const
    {
        // The days of the month can be subtracted directly because the callers pass a leave that
        // starts in the competence in which `o` ends. If `o` ends on day 10, a start on day 11
        // gives 1 and counts as joined, while day 12 gives 2 and does not. The first match in
        // CODIGO order decides.
        for (const AfastamentoFechamento* o : cobrindo({"11", "07"}, false))
            if (o != &a && o->compIni <= comp && o->compFim == comp)
                return a.inicio.day() - o->fim.day() > 1;
        return true;
    }

    // Same CPF under another name. A person with two bonds has the same name on both and is not
    // reported; a different name on a different registration is. A bond without a CPF is passed
    // over, as blanks would otherwise match each other.
    void regra1()
    {
        if (!v.temDados || v.cpf.isEmpty())
            return;
        std::vector<const PessoaNaFolha*> outros;
        const auto mesmoCpf = c.pessoasPorCpf.constFind(v.cpf);
        if (mesmoCpf == c.pessoasPorCpf.constEnd())
            return;
        for (const PessoaNaFolha& p : *mesmoCpf)
            if (p.nome != v.nome && p.matricula != v.matricula)
                outros.push_back(&p);
        if (outros.empty())
            return;
        // Sorted by registration so that the message lists the others in the same order whatever
        // order they were read in.
        std::sort(outros.begin(), outros.end(),
                  [](const PessoaNaFolha* a, const PessoaNaFolha* b) { return a->matricula < b->matricula; });
        QString m = msg::kMesmoCpf;
        for (const PessoaNaFolha* p : outros)
            m += QStringLiteral("\n    ") + p->matricula + QLatin1Char(' ') + p->nome;
        add(m);
    }

    // The month of the dismissal itself is still accepted: for a bond dismissed on 10/03/2024,
    // "202403" passes and "202404" is reported. An active bond without a dismissal date passes.
    void regra2()
    {
        if (normal && ativo() && v.dataDeslig.isValid() && comp > v.dataDeslig.toString(QStringLiteral("yyyyMM")))
            add(msg::kDesligado + FuncaoGeral::FormataData(v.dataDeslig));
    }

    // Applies to every payroll type: an item "UT" needs a vacation row of the same competence and
    // type, which is what `comFerias` holds.
    void regra3()
    {
        const bool terco = std::any_of(itens.begin(), itens.end(),
                                       [](const ItemFechamento& i) { return i.cprov == QLatin1String("UT"); });
        if (terco && !c.comFerias.contains(v.matricula))
            add(msg::kTercoSemFerias);
    }

    // For active bonds marked not to be processed. Without a covering leave the mark has no reason
    // and is reported; with one, the first leave decides by whether it ends here, starts here or
    // spans the whole competence. A leave that both starts and ends in the competence is handled
    // as ending.
    void regra4()
    {
        if (!normal || !naoProcessa() || !ativo())
            return;
        const auto lista = cobrindo({"11", "07"}, false);
        if (lista.empty()) {
            add(msg::kSemProcessamento);
            return;
        }
        const AfastamentoFechamento& a = *lista.front();
        if (a.compFim == comp) {
            // With a return before the month's end some days are due, so the lack of a valued
            // earning is reported. A leave ending on 12 March qualifies; one ending on 30 or 31
            // March, or on the last day of February, does not.
            if (terminaAntesDo30(a.fim)) {
                // A leave starting in the same competence silences the message, since the bond may
                // go straight from one leave into the next.
                const bool outroComeca =
                    std::any_of(lista.begin(), lista.end(), [&](const AfastamentoFechamento* o) { return o->compIni == comp; });
                if (!outroComeca && !temProventoComValor())
                    add(msg::kRetornando);
            }
        } else if (a.compIni == comp) {
            // The bond worked before the leave if it starts after day 1, the admission is earlier
            // and no other leave runs right up to it. Only then is a missing valued earning
            // reported.
            if (a.inicio.day() > 1 && v.datAdmiss.isValid() && v.datAdmiss < a.inicio && !temProventoComValor()
                && semAfastamentoAnteriorColado(a))
                add(msg::kEntrando);
        } else if (temItens()) {
            // The leave began before this competence and ends after it, so a bond that is not
            // processed should have no items at all.
            add(msg::kSemRemuneracaoComEventos);
        }
    }

    // The counterpart of rule 4 for active bonds marked to be processed. No covering leave means
    // nothing to check, and again the leave with the lowest CODIGO stands for the rest.
    void regra5()
    {
        if (!normal || !processa() || !ativo())
            return;
        // The leaves with these codes are left out before the choice, so a bond with one of them
        // and another leave is judged by the other.
        const auto lista = cobrindo({"20", "04", "17", "11", "07", "21", "22"}, true);
        if (lista.empty())
            return;
        const AfastamentoFechamento& a = *lista.front();
        // Code and payment flag joined into one key: leave "03" with flag "S" gives "03S" and ends
        // the rule, while "03" with any other flag goes on.
        const QString chave = a.codAfast + a.pagInst;
        for (const char* k : {"04S", "03S", "05S", "08S", "15S"})
            if (chave == QLatin1String(k))
                return;
        // In the month the leave ends, type 1 calls for items and type 2 for none. The message
        // differs by whether the leave fills the month: ending on 30 April gives the last-day
        // text, ending on 20 April the return text. Other types report nothing here.
        if (a.compFim == comp) {
            if (a.tipo == 1 && !temItens())
                add(ultimoDiaDoMes(a.fim) ? msg::kRemuneradoUltimoDia : msg::kRemuneradoRetorno);
            else if (a.tipo == 2 && temItens())
                add(ultimoDiaDoMes(a.fim) ? msg::kNaoRemuneradoUltimoDia : msg::kNaoRemuneradoRetorno);
        } else if (a.compIni == comp) {
            // Starting on day 1 leaves no worked day, so processing the bond is reported outright.
            // With a later start the bond is reported if it has no items, unless another leave
            // runs right up to this one.
            if (a.inicio.day() == 1)
                add(msg::kProcessadoAfastado);
            else if (!temItens() && semAfastamentoAnteriorColado(a))
                add(msg::kEntrando);
        } else {
            add(msg::kProcessadoAfastado);
        }
    }

    // The items are in key order, so a repeated code yields the one with the lowest key; null when
    // the bond has none.
    const ItemFechamento* primeiro(const char* cprov) const
    {
        for (const ItemFechamento& i : itens)
            if (i.cprov == QLatin1String(cprov))
                return &i;
        return nullptr;
    }

    // Checks item "LM" against leave "04" both ways: an item without a leave, a leave without an
    // item, an item after the permitted months, and the number of days. The early returns make the
    // first three exclude each other; the day checks run only when leave and item both exist
    // within the period.
    void regra6()
    {
        if (!normal || !processa() || !ativo())
            return;
        const AfastamentoFechamento* lm = nullptr;
        for (const AfastamentoFechamento& a : afast) {
            if (a.codAfast != QLatin1String("04"))
                continue;
            const bool naoInst = a.pagInst != QLatin1String("S");
            // Regime "1" accepts the leave whatever its payment flag. Regime "2" needs a flag
            // other than "S", and regime "3" needs that and OPT_PM equal to "S". A leave that
            // fails this is treated as if it did not exist, so an "LM" item beside it is reported.
            if ((naoInst && v.regPrev == QLatin1String("2")) || v.regPrev == QLatin1String("1")
                || (naoInst && v.regPrev == QLatin1String("3") && v.optPm == QLatin1String("S"))) {
                lm = &a;
                break;
            }
        }
        const ItemFechamento* item = primeiro("LM");
        if (!lm) {
            if (item)
                add(QStringLiteral("Funcionária não possui afastamento por Licença Matenidade cadastrado, com período "
                                   "atual está dentro dos 4 primeiros meses exigidos, e possui um evento ")
                    + kLM + QStringLiteral(" na folha atual."));
            return;
        }
        // The upper bound is exclusive: a competence equal to what CompInc returns is already
        // outside the period.
        const bool dentro = comp < FuncaoGeral::CompInc(lm->compIni, 4);
        if (!dentro) {
            if (item)
                add(QStringLiteral("Funcionária possui afastamento de Licença Maternidade superior a 4 meses e está com "
                                   "o evento ")
                    + kLM + QStringLiteral(", quando não é permitido para essa situação."));
            return;
        }
        if (!item) {
            add(QStringLiteral("Funcionária possui afastamento por Licença Matenidade cadastrado, onde o período atual "
                               "está dentro dos 4 primeiros meses exigidos, e não possui um evento ")
                + kLM + QStringLiteral(" na folha atual."));
            return;
        }
        const int q = dias(item->quantidade);
        // The leave query admits only starts up to this competence, so the other case is the month
        // in which the leave begins. There a start on day 31 has a check of its own, and for other
        // start days the quantity is judged only together with the base salary.
        if (comp > lm->compIni) {
            if (q != 30)
                add(QStringLiteral("Funcionária possui afastamento por Licença Matenidade cadastrado, e o evento ") + kLM
                    + QStringLiteral(" na folha está com quantidade de dias ") + QString::number(q)
                    + QStringLiteral(" onde, nessa competência, deveria ser 30, de acordo com as datas cadastradas no "
                                     "afastamento."));
        } else if (lm->inicio.day() == 31) {
            if (q < 30)
                add(QStringLiteral("Funcionária possui afastamento por Licença Maternidade cadastrado, e o evento ")
                    + kLM + QStringLiteral(" na folha está com quantidade de dias ") + QString::number(q)
                    + QStringLiteral(" onde, nessa competência, deveria ser 30,\n de acordo com as datas cadastradas no "
                                     "afastamento."));
            else if (q != 31)
                add(QStringLiteral("Funcionária possui afastamento por Licença Matenidade cadastrado, e o evento ") + kLM
                    + QStringLiteral(" na folha está com quantidade de dias ") + QString::number(q)
                    + QStringLiteral(" onde, nessa competência, deveria ser 31, de acordo com as datas cadastradas no "
                                     "afastamento."));
        }
        const ItemFechamento* sb = primeiro("SB");
        // A bond without an "SB" item counts 0 days. Each quantity is rounded on its own before
        // the sum: 14.5 and 15.5 become 14 and 16, together 30.
        const int s = sb ? dias(sb->quantidade) : 0;
        if (q + s > 30)
            add(QStringLiteral("Soma das quantidades de dias dos eventos ") + kLM + QStringLiteral(" e ") + kSB
                + QStringLiteral(" não podem ultrapassar 30 dias."));
    }

    // Null values are left out of the totals. A net of exactly zero passes, and so does a bond
    // with no items.
    void regra7()
    {
        Currency pro, dsp;
        for (const ItemFechamento& i : itens) {
            if (i.valorPro)
                pro += *i.valorPro;
            if (i.valorDsp)
                dsp += *i.valorDsp;
        }
        if (pro - dsp < Currency())
            add(msg::kLiquidoNegativo);
    }

    void regra8()
    {
        // An ordered map, so that several repeated events are reported in ascending order of their
        // code.
        std::map<std::int64_t, std::pair<const ItemFechamento*, int>> contagem;
        for (const ItemFechamento& i : itens) {
            // The vacation due of each complete period is a row of its own (one per period), not a repetition.
            if (leave::linhaFeriasVencidas(i.cprov, i.quantidade, i.ref))
                continue;
            // The first item of each event is kept because its name and repetition flag go into
            // the judgement; the flag comes from the event's register, so it is the same on all
            // its items.
            auto& e = contagem[i.cdProvento];
            if (!e.first)
                e.first = &i;
            ++e.second;
        }
        // Three items of an event whose flag is "N" give one message with the count 3. An event
        // with any other flag, blank included, may repeat.
        for (const auto& [codigo, e] : contagem)
            if (e.second > 1 && e.first->permiteRepeticao == QLatin1String("N"))
                add(QStringLiteral("Evento repetido : ") + QString::number(codigo) + QStringLiteral(" - ")
                    + evento30(e.first->nomeEvento) + QStringLiteral(" Ocorrências :") + QString::number(e.second));
    }

    void regra9()
    {
        if (!normal || !ativo() || !processa() || !v.datAdmiss.isValid())
            return;
        // The last day is found by going to the next month and back one day, which handles every
        // length: February 2024 gives 01/03/2024 and then 29/02/2024. An admission on that very
        // day still requires items.
        const QDate fim = QDate(c.ano.toInt(), c.mes.toInt(), 1).addMonths(1).addDays(-1);
        if (v.datAdmiss <= fim && !temItens())
            add(msg::kForaDeFolha);
    }

    // Writes one snapshot row for each item, reported or not, and checks the item in the same
    // pass. The codes are those stored on the item, which may differ from the bond's own.
    void regra10(std::vector<LinhaSnapshot>& snapshot)
    {
        for (const ItemFechamento& i : itens) {
            LinhaSnapshot s;
            s.matricula = v.matricula;
            s.cdProvento = i.cdProvento;
            s.orgao = i.orgao;
            s.setor = i.setor;
            s.fonte = i.fonte;
            s.depto = i.depto;
            s.lota = i.lota;
            s.cargo = i.cargo;
            s.vinculo = i.vinculo;
            // The value is taken from the column that matches the kind and rounded to a whole
            // number; an earning of 1234.50 becomes 1234. With a null value or another kind the
            // field keeps its default.
            if (i.tipoprov == QLatin1String("P") && i.valorPro)
                s.valor = inteiroMeioPar(*i.valorPro);
            else if (i.tipoprov == QLatin1String("D") && i.valorDsp)
                s.valor = inteiroMeioPar(*i.valorDsp);
            snapshot.push_back(s);

            if (i.cprov == QLatin1String("SB")) {
                // Looked up by the item's bond type. A type missing from the register cannot
                // forbid the base salary, so nothing is reported.
                const auto t = c.tiposVinculo.constFind(i.vinculo);
                if (t != c.tiposVinculo.constEnd() && t->notSb == QLatin1String("S"))
                    add(QStringLiteral("Vínculo : ") + QString::number(i.vinculo) + QStringLiteral(" - ") + t->nome
                        + QStringLiteral(" não permite Salário Base."));
            }
            // Only the column of the item's own kind is looked at: an earning with a null
            // deduction is normal.
            if ((i.tipoprov == QLatin1String("D") && !i.valorDsp) || (i.tipoprov == QLatin1String("P") && !i.valorPro))
                add(QStringLiteral("Evento : ") + QString::number(i.cdProvento) + QStringLiteral(" - ")
                    + evento30(i.nomeEvento) + QStringLiteral(" está com valor nulo"));
        }
    }
};

// Something lasting for the `afast` reference to bind to when a bond has no leave, without making
// a copy of the lists that do exist.
const std::vector<AfastamentoFechamento> kSemAfastamentos;

} // namespace

std::int64_t inteiroMeioPar(Currency valor)
{
    // Works on the scaled integer, so no floating point enters. Division truncates toward zero and
    // the remainder takes the sign of the value, which is why the negative half needs its own
    // branch. For -3.5 the quotient is -3 and the remainder minus one half; -3 is odd, so it goes
    // to -4.
    const std::int64_t raw = valor.raw();
    std::int64_t q = raw / Currency::Scale;
    const std::int64_t r = raw % Currency::Scale;
    const std::int64_t meio = Currency::Scale / 2;
    if (r > meio || (r == meio && (q % 2 != 0)))
        ++q;
    else if (r < -meio || (r == -meio && (q % 2 != 0)))
        --q;
    return q;
}

// Appends to both lists and clears neither, so one pair can gather all the bonds. The bond's
// registration must be trimmed, as the competence is keyed that way.
void validarVinculo(const CompetenciaFechamento& c, const VinculoFechamento& v, std::vector<Inconsistencia>& saida,
                    std::vector<LinhaSnapshot>& snapshot)
{
    // A bond without its full row has empty values: only the rules over its
    // items can fail for it.
    const auto it = c.itens.constFind(v.matricula);
    const auto af = c.afastamentos.constFind(v.matricula);
    Juiz j{c,
           v,
           saida,
           c.ano + c.mes,
           c.tipo == QLatin1String("N"),
           it == c.itens.constEnd() ? std::span<const ItemFechamento>() : *it,
           af == c.afastamentos.constEnd() ? kSemAfastamentos : *af};
    // The order of the calls is the order of a bond's messages, and the stable sort of
    // ordenarInconsistencias keeps it.
    j.regra1();
    j.regra2();
    j.regra3();
    j.regra4();
    j.regra5();
    j.regra6();
    j.regra7();
    j.regra8();
    j.regra9();
    j.regra10(snapshot);
}

std::size_t CompetenciaFechamento::totalItens() const
{
    std::size_t n = 0;
    for (const auto& lista : itens)
        n += lista.size();
    return n;
}

// By organ, sector, name in the database's order and registration. Messages of the same bond
// compare equal, so the sort has to be stable for them to stay in the order of the rules.
void ordenarInconsistencias(std::vector<Inconsistencia>& lista)
{
    std::stable_sort(lista.begin(), lista.end(), [](const Inconsistencia& a, const Inconsistencia& b) {
        if (a.cdOrgao != b.cdOrgao)
            return a.cdOrgao < b.cdOrgao;
        if (a.cdSetor != b.cdSetor)
            return a.cdSetor < b.cdSetor;
        if (const int n = data::compararNomeComoBanco(a.nome, b.nome))
            return n < 0;
        return a.matricula < b.matricula;
    });
}

// Returns the bonds the closing goes through, sorted by organ, sector, name and registration. When
// `pessoas` is given, every bond that has a person is appended to it in the same order, including
// those left out of the result: the search for shared CPFs needs them all.
std::vector<VinculoFechamento> lerVinculosFechamento(db::Transaction& tx, const QString& ano, const QString& mes,
                                                     const QString& tipo, std::optional<std::int64_t> orgao,
                                                     std::vector<PessoaNaFolha>* pessoas)
{
    // Every bond read once, with whether the closing goes through it, and
    // every person read once: no statement per bond. The bonds and the persons
    // are read apart, each in its table's order, and joined here by person: the
    // engine's join would look each bond's person up by its index, a read
    // slower than all the payroll's rows.
    const bool normal = tipo == QLatin1String("N");
    // The small registers once, by code.
    const auto nomes = [&tx](const char* sql) {
        QHash<std::int64_t, QString> r;
        db::Query t(tx, QString::fromLatin1(sql));
        t.execute();
        while (t.next())
            r.insert(inteiroRegra(t.value(0)), textoRegra(t.value(1)));
        return r;
    };
    // These maps also answer whether a code exists, which is how `temDados` below does the work of
    // inner joins with the registers.
    const QHash<std::int64_t, QString> regPrev = nomes("SELECT CODIGO, REG_PREV FROM VINCULOS");
    const QHash<std::int64_t, QString> orgaos = nomes("SELECT CODIGO, NOME FROM ORGAO");
    const QHash<std::int64_t, QString> setores = nomes("SELECT CODIGO, NOME FROM SETOR");
    const QHash<std::int64_t, QString> cargos = nomes("SELECT CODIGO, NOME FROM CARGOS");
    // The persons: name (as stored) and CPF, by person code.
    struct Pessoa
    {
        QString nome, cpf;
    };
    // The name is kept untrimmed because the sort compares it as stored; it is trimmed when it
    // goes into the bond and the person list.
    QHash<std::int64_t, Pessoa> pessoasPorCodigo;
    {
        db::Query fu(tx, QStringLiteral("SELECT FU.MATRICULA, FU.NOME, FU.CPF FROM FUNCIONARIO FU"));
        fu.execute();
        while (fu.next()) {
            const db::Value nome = fu.value(1);
            pessoasPorCodigo.insert(fu.value(0).toInt(),
                                    {nome.isNull() ? QString() : nome.toString(), textoRegra(fu.value(2))});
        }
    }
    // A bond the closing goes through: for a normal payroll an active one (of
    // the organ); else, or when it is not, one with items in the payroll (of
    // the organ), looked up only then.
    const QString comItens = QStringLiteral(
        "EXISTS (SELECT 1 FROM FOLHA F WHERE F.MATRICULA = VF.MATRICULA AND F.ANO_REF = :A AND F.MES_REF = :M "
        "AND F.TIPOFOLHA = :T%1)").arg(orgao ? QStringLiteral(" AND F.CD_ORGAO = :ORG") : QString());
    const QString ativoDoOrgao =
        QStringLiteral("VF.ATIVO = 'S'%1").arg(orgao ? QStringLiteral(" AND VF.ORGAO = :ORG") : QString());
    // The last column is 1 for a bond to go through. Rows with 0 are returned too, as they are
    // still needed for the person list. CASE stops at the first condition that holds, so a normal
    // payroll searches FOLHA just for bonds the first test did not take.
    db::Query q(tx, QStringLiteral(
        "SELECT VF.MATRICULA, VF.CD_FUNCIONA, VF.PROCESSA, VF.CD_NIVSAL, VF.CARGO, VF.ATIVO, VF.DATA_DESLIG, "
        "VF.DAT_ADMISS, VF.OPT_PM, VF.ORGAO, VF.SETOR, VF.DEPARTAMENTO, VF.LOTACAO, VF.VINCULO, "
        "CASE %1WHEN %2 THEN 1 ELSE 0 END FROM VINCULOS_FUNCIONARIO VF")
                        .arg(normal ? QStringLiteral("WHEN %1 THEN 1 ").arg(ativoDoOrgao) : QString(), comItens));
    q.bind(QStringLiteral("A"), ano).bind(QStringLiteral("M"), mes).bind(QStringLiteral("T"), tipo);
    // The parameter appears in the text only when an organ was given, so it is bound under the
    // same condition.
    if (orgao)
        q.bind(QStringLiteral("ORG"), *orgao);
    q.execute();
    // Ordered here, as the database orders ORGAO, SETOR, NOME, MATRICULA
    // (text by code point, trailing blanks ignored): sorting the
    // joined rows in memory costs a fraction of the server's sort of them.
    // The keys are kept apart from the bonds, so that only they move while sorting.
    struct Chave
    {
        std::int64_t orgao = 0, setor = 0;   // both required
        QString nome, matricula;             // as stored
        PessoaNaFolha pessoa;
        std::ptrdiff_t vinculo = -1;         // in `lidos`; -1 when the closing does not go through the bond
    };
    // The lists below are allocated once, for about every bond of the entity
    // (a person has one bond or a few): grown row by row they would copy
    // themselves into fresh memory a dozen times. No count of the bonds is
    // asked for: counting reads every bond's record once more.
    const auto estimativa = std::size_t(pessoasPorCodigo.size()) + std::size_t(pessoasPorCodigo.size()) / 8 + 16;
    std::vector<Chave> chaves;
    std::vector<VinculoFechamento> lidos;
    Codigos codigo;   // PROCESSA, ATIVO, OPT_PM
    chaves.reserve(estimativa);
    lidos.reserve(estimativa);
    while (q.next()) {
        // Only the bonds with a person (the rules' rows are a join with it).
        const db::Value cdFunciona = q.value(1);
        const auto pessoa =
            cdFunciona.isNull() ? pessoasPorCodigo.constEnd() : pessoasPorCodigo.constFind(cdFunciona.toInt());
        // A bond whose person is null or unknown is left out altogether, from the result and from
        // the person list.
        if (pessoa == pessoasPorCodigo.constEnd())
            continue;
        const db::Value matricula = q.value(0);
        const db::Value cdOrgao = q.value(9);
        const db::Value cdSetor = q.value(10);
        // `k`, like `v` below, is a reference into a growing vector: it holds because nothing more
        // is added to that vector within the same turn of the loop.
        Chave& k = chaves.emplace_back();
        k.orgao = inteiroRegra(cdOrgao);
        k.setor = inteiroRegra(cdSetor);
        k.nome = pessoa->nome;
        k.matricula = matricula.isNull() ? QString() : matricula.toString();
        k.pessoa = {k.matricula.trimmed(), pessoa->cpf, k.nome.trimmed()};
        // The key stays in the list with `vinculo` at -1, so the bond still reaches `pessoas` but
        // has no entry in `lidos`.
        if (q.value(14).toInt() == 0)
            continue;
        const QString ativo = codigo(q.value(5));
        // Taken before the element is added, so the old size is the new element's position.
        k.vinculo = std::ptrdiff_t(lidos.size());
        VinculoFechamento& v = lidos.emplace_back();
        v.matricula = k.pessoa.matricula;
        v.cdFunciona = inteiroRegra(cdFunciona);
        v.nome = k.pessoa.nome;
        v.processa = codigo(q.value(2));
        v.cdNivSal = q.value(3);
        v.cargo = inteiroRegra(q.value(4));
        const db::Value tipoVinculo = q.value(13);
        // The bond type is tested for null first: inteiroRegra would turn it into 0, which could
        // match a register row with that code. One missing register row is enough to leave the
        // bond without its full data.
        v.temDados = !tipoVinculo.isNull() && regPrev.contains(inteiroRegra(tipoVinculo))
                     && orgaos.contains(k.orgao) && setores.contains(k.setor) && cargos.contains(v.cargo);
        if (v.temDados) {
            v.cpf = k.pessoa.cpf;
            v.ativo = ativo;
            v.dataDeslig = dataRegra(q.value(6));
            v.datAdmiss = dataRegra(q.value(7));
            v.optPm = codigo(q.value(8));
            v.orgao = k.orgao;
            v.setor = k.setor;
            v.departamento = inteiroRegra(q.value(11));
            v.lotacao = inteiroRegra(q.value(12));
            v.regPrev = regPrev.value(inteiroRegra(tipoVinculo));
            v.nomeOrgao = orgaos.value(v.orgao);
            v.nomeSetor = setores.value(v.setor);
            v.nomeCargo = cargos.value(v.cargo);
        }
    }
    // The sort moves plain positions, so neither keys nor bonds are copied while it runs.
    std::vector<std::size_t> ordem(chaves.size());
    for (std::size_t i = 0; i < ordem.size(); ++i)
        ordem[i] = i;
    std::stable_sort(ordem.begin(), ordem.end(), [&chaves](std::size_t a, std::size_t b) {
        const Chave& x = chaves[a];
        const Chave& y = chaves[b];
        if (x.orgao != y.orgao)
            return x.orgao < y.orgao;
        if (x.setor != y.setor)
            return x.setor < y.setor;
        if (const int c = data::compararNomeComoBanco(x.nome, y.nome))
            return c < 0;
        return data::compararTextoComoBanco(x.matricula, y.matricula) < 0;
    });
    // The bonds put in that order where they are, following each cycle of the
    // permutation: no second list of them.
    std::vector<std::ptrdiff_t> origem;   // origem[j]: the bond of `lidos` that goes to position j
    origem.reserve(lidos.size());
    if (pessoas)
        pessoas->reserve(pessoas->size() + chaves.size());
    // Walks the sorted order once for both outputs. Moving the person out is harmless, as each key
    // is visited once and the sort no longer needs it.
    for (const std::size_t i : ordem) {
        if (pessoas)
            pessoas->push_back(std::move(chaves[i].pessoa));
        if (chaves[i].vinculo >= 0)
            origem.push_back(chaves[i].vinculo);
    }
    // With origem {2, 0, 1}: bond 0 is set aside, 2 goes to place 0, 1 goes to place 2, and the
    // one set aside goes to place 1. Each cycle closes because every bond of `lidos` appears
    // exactly once in `origem`.
    for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(origem.size()); ++i) {
        if (origem[std::size_t(i)] < 0 || origem[std::size_t(i)] == i)
            continue;
        VinculoFechamento guardado = std::move(lidos[std::size_t(i)]);
        std::ptrdiff_t j = i;
        for (;;) {
            const std::ptrdiff_t k = origem[std::size_t(j)];
            // Marks the place as filled, so the outer loop skips it when it gets there.
            origem[std::size_t(j)] = -1;
            if (k == i) {
                lidos[std::size_t(j)] = std::move(guardado);
                break;
            }
            lidos[std::size_t(j)] = std::move(lidos[std::size_t(k)]);
            j = k;
        }
    }
    return lidos;
}

// Loads what the rules need beyond the bonds themselves. The items must be read before the
// persons, because a person is kept only if `itens` has its registration. A null `pessoas` makes
// it read the persons itself.
CompetenciaFechamento lerCompetenciaFechamento(db::Transaction& tx, const QString& ano, const QString& mes,
                                               const QString& tipo, const std::vector<PessoaNaFolha>* pessoas)
{
    CompetenciaFechamento c;
    c.ano = ano;
    c.mes = mes;
    c.tipo = tipo;
    const QString comp = ano + mes;

    {
        QHash<std::int64_t, int> tipos;
        // Kept apart from `tipos` because a leave type may exist with a null TIPO: such a leave
        // still counts as having a type, but keeps the default number.
        QSet<std::int64_t> existentes;
        db::Query t(tx, QStringLiteral("SELECT CODIGO, TIPO FROM TIPO_AFAST"));
        t.execute();
        while (t.next()) {
            existentes.insert(inteiroRegra(t.value(0)));
            if (!t.value(1).isNull())
                tipos.insert(inteiroRegra(t.value(0)), int(t.value(1).toInt()));
        }
        // Leaves whose months enclose the competence, compared as joined text: one from "202401"
        // to "202403" covers "202402". The rules take the first leave that fits, so the order by
        // CODIGO is part of their result.
        db::Query q(tx, QStringLiteral(
            "SELECT A.MATRICULA, A.CODIGO, A.COD_AFAST, A.DATA_INICIAL, A.DATA_FINAL, A.ANO_INI || A.MES_INI, "
            "A.ANO_FIM || A.MES_FIM, A.PAG_INST FROM AFASTAMENTO A "
            "WHERE A.ANO_INI || A.MES_INI <= :C AND A.ANO_FIM || A.MES_FIM >= :C ORDER BY A.MATRICULA, A.CODIGO"));
        q.bind(QStringLiteral("C"), comp);
        q.execute();
        while (q.next()) {
            AfastamentoFechamento a;
            a.codigo = inteiroRegra(q.value(1));
            a.codAfast = textoRegra(q.value(2));
            a.inicio = dataRegra(q.value(3));
            a.fim = dataRegra(q.value(4));
            a.compIni = textoRegra(q.value(5));
            a.compFim = textoRegra(q.value(6));
            a.pagInst = textoRegra(q.value(7));
            bool ok = false;
            // The register's codes are numbers while the leave holds text, so "04" is looked up as
            // 4. Text that is no number finds no type.
            const std::int64_t cod = a.codAfast.toLongLong(&ok);
            a.temTipo = ok && existentes.contains(cod);
            if (ok && tipos.contains(cod))
                a.tipo = tipos.value(cod);
            c.afastamentos[textoRegra(q.value(0))].push_back(a);
        }
    }
    {
        db::Query q(tx, QStringLiteral(
            "SELECT DISTINCT MATRICULA FROM FERIAS WHERE ANO_REF = :A AND MES_REF = :M AND TIPOFOLHA = :T"));
        q.bind(QStringLiteral("A"), ano).bind(QStringLiteral("M"), mes).bind(QStringLiteral("T"), tipo);
        q.execute();
        while (q.next())
            c.comFerias.insert(textoRegra(q.value(0)));
    }
    {
        struct Evento
        {
            QString nome;
            QString permiteRepeticao;
        };
        QHash<std::int64_t, Evento> eventos;
        db::Query e(tx, QStringLiteral("SELECT CODIGO, NOME, PERMITE_REPETICAO FROM PROVENTOS"));
        e.execute();
        while (e.next())
            eventos.insert(inteiroRegra(e.value(0)), {textoRegra(e.value(1)), textoRegra(e.value(2))});
        // Asked for without an order: the grouping by bond and the order by key are made in memory
        // below.
        db::Query q(tx, QStringLiteral(
            "SELECT F.MATRICULA, F.CD_PROVENTO, F.CPROV, F.TIPOPROV, F.QUANTIDADE, F.VL_TOTAL_PRO, "
            "F.VL_TOTAL_DSP, F.CD_ORGAO, F.CD_SETOR, F.CD_FONTE, F.CD_DEPTO, F.CD_LOTA, F.CD_CARGO, F.VINCULO, "
            "F.CODIGO, F.REF FROM FOLHA F WHERE F.ANO_REF = :A AND F.MES_REF = :M AND F.TIPOFOLHA = :T"));
        q.bind(QStringLiteral("A"), ano).bind(QStringLiteral("M"), mes).bind(QStringLiteral("T"), tipo);
        q.execute();
        Codigos unico;   // CPROV, TIPOPROV
        // The rows are read into blocks allocated once each (no list copying
        // itself as it grows), each bond numbered as it first appears. A bond's
        // rows usually come together: a run of them that would cross the end of
        // a block moves to the next one, so that each bond's items lie together
        // and stay where they were read. When a bond's rows come back after
        // another bond's, every item is moved once into one list, grouped.
        constexpr std::size_t kBloco = 4096;
        // Another name for the list inside `c`: the spans stored in `c.itens` point into these
        // blocks, so they have to live as long as it does.
        std::vector<std::vector<ItemFechamento>>& blocos = c.todosItens;
        std::vector<std::uint32_t> grupoDaLinha;   // by row
        std::vector<QString> matriculas;           // by group
        std::vector<std::size_t> contagem;         // by group
        std::vector<std::pair<std::size_t, std::size_t>> onde;   // by group: block and place of its first item
        QHash<QString, std::uint32_t> grupos;
        if (pessoas) {
            grupos.reserve(qsizetype(pessoas->size()));
            matriculas.reserve(pessoas->size());
            contagem.reserve(pessoas->size());
            onde.reserve(pessoas->size());
        }
        // True until a registration seen earlier comes back after another one. While it holds,
        // `onde` and `contagem` describe each bond's items exactly.
        bool juntos = true;
        std::uint32_t atual = 0;
        QString ultima;
        while (q.next()) {
            ItemFechamento i;
            i.cdProvento = inteiroRegra(q.value(1));
            // An item's event always exists (the pay rows refer to it).
            const auto ev = eventos.constFind(i.cdProvento);
            if (ev == eventos.constEnd())
                continue;
            i.nomeEvento = ev->nome;
            i.permiteRepeticao = ev->permiteRepeticao;
            i.cprov = unico(q.value(2));
            i.tipoprov = unico(q.value(3));
            const db::Value quantidade = q.value(4);
            i.quantidade = quantidade.isNull() ? Currency() : quantidade.toCurrency();
            i.valorPro = dinheiroRegra(q.value(5));
            i.valorDsp = dinheiroRegra(q.value(6));
            i.orgao = inteiroRegra(q.value(7));
            i.setor = inteiroRegra(q.value(8));
            i.fonte = inteiroRegra(q.value(9));
            i.depto = inteiroRegra(q.value(10));
            i.lota = inteiroRegra(q.value(11));
            i.cargo = inteiroRegra(q.value(12));
            i.vinculo = inteiroRegra(q.value(13));
            i.codigo = inteiroRegra(q.value(14));
            // REF only tells the vacation due from the notice's twelfths.
            if (i.cprov == QLatin1String("FI") && !q.value(15).isNull())
                i.ref = q.value(15).toString();
            const QString matricula = textoRegra(q.value(0));
            // The test for an empty list is needed for the first row: `ultima` starts as a null
            // string, which Qt finds equal to a blank registration, and no group would be opened
            // for it.
            const bool novaCorrida = matriculas.empty() || matricula != ultima;
            if (novaCorrida) {
                ultima = matricula;
                const auto g = grupos.constFind(matricula);
                if (g == grupos.constEnd()) {
                    atual = std::uint32_t(matriculas.size());
                    grupos.insert(matricula, atual);
                    matriculas.push_back(matricula);
                    contagem.push_back(0);
                    onde.emplace_back(0, 0);
                } else {
                    atual = *g;
                    // From here `onde` is no longer kept up and runs no longer move between
                    // blocks; the regrouping after the loop rebuilds the places.
                    juntos = false;
                }
            }
            // A full block is closed before it could reallocate, so items are not moved by growth.
            // Only the last block ever receives items.
            if (blocos.empty() || blocos.back().size() == blocos.back().capacity()) {
                // The bond's run so far, when it goes on past this block.
                const std::size_t corrida = juntos && !novaCorrida ? contagem[atual] : 0;
                // Room for the run moved here and as much again. If 3000 rows of one bond sit at
                // the end of a full block, the new one holds 6000 and 3000 places remain free; a
                // short run gets the usual 4096.
                blocos.emplace_back().reserve(std::max(kBloco, 2 * corrida));
                if (corrida > 0) {
                    // Taken after the new block was added, since adding it may reallocate the
                    // outer list and would leave an earlier reference dangling.
                    std::vector<ItemFechamento>& velho = blocos[blocos.size() - 2];
                    const auto de = velho.end() - std::ptrdiff_t(corrida);
                    std::move(de, velho.end(), std::back_inserter(blocos.back()));
                    velho.erase(de, velho.end());
                    onde[atual] = {blocos.size() - 1, 0};
                }
            }
            // Must come after the change of block above and before the count goes up: only then is
            // the size of the last block the place this first item will take.
            if (juntos && contagem[atual] == 0)
                onde[atual] = {blocos.size() - 1, blocos.back().size()};
            ++contagem[atual];
            grupoDaLinha.push_back(atual);
            blocos.back().push_back(std::move(i));
        }
        if (!juntos) {
            std::vector<ItemFechamento> agrupados(grupoDaLinha.size());
            // The first place of each group, as running sums: counts {3, 2, 4} give {0, 3, 5}.
            // They are copied to `onde` before the walk below, which advances them as it places
            // the items.
            std::vector<std::size_t> proxima(matriculas.size());
            for (std::size_t g = 1; g < proxima.size(); ++g)
                proxima[g] = proxima[g - 1] + contagem[g - 1];
            for (std::size_t g = 0; g < proxima.size(); ++g)
                onde[g] = {0, proxima[g]};
            // Counts rows across all blocks. It matches `grupoDaLinha` because a run moved from
            // the end of one block to the start of the next keeps its place in the reading order.
            std::size_t l = 0;
            for (std::vector<ItemFechamento>& b : blocos) {
                for (ItemFechamento& i : b)
                    agrupados[proxima[grupoDaLinha[l++]]++] = std::move(i);
                // Swapping with an empty vector frees the block at once, which clear() would not
                // do, so memory falls as the walk goes on.
                std::vector<ItemFechamento>().swap(b);
            }
            blocos.clear();
            blocos.push_back(std::move(agrupados));
        }
        // Each bond's items in key order.
        const auto porCodigo = [](const ItemFechamento& a, const ItemFechamento& b) { return a.codigo < b.codigo; };
        c.itens.reserve(qsizetype(matriculas.size()));
        for (std::size_t g = 0; g < matriculas.size(); ++g) {
            std::vector<ItemFechamento>& bloco = blocos[onde[g].first];
            const auto primeiro = bloco.begin() + std::ptrdiff_t(onde[g].second);
            const auto fim = primeiro + std::ptrdiff_t(contagem[g]);
            // Sorted within the bond's own stretch, so the neighbours in the block are untouched.
            // Rows that already came in key order cost one pass.
            if (!std::is_sorted(primeiro, fim, porCodigo))
                std::sort(primeiro, fim, porCodigo);
            // A view, not a copy: from here on the blocks must not grow, shrink or be reordered
            // while the spans are in use.
            c.itens.insert(matriculas[g], std::span<const ItemFechamento>(bloco.data() + onde[g].second, contagem[g]));
        }
    }
    {
        // Every bond with its person: kept when it has items in the payroll
        // and its CPF is another bond's too.
        std::vector<PessoaNaFolha> lidas;
        if (!pessoas) {
            db::Query q(tx, QStringLiteral("SELECT VF.MATRICULA, FU.CPF, FU.NOME FROM VINCULOS_FUNCIONARIO VF "
                                           "JOIN FUNCIONARIO FU ON FU.MATRICULA = VF.CD_FUNCIONA"));
            q.execute();
            while (q.next())
                lidas.push_back({textoRegra(q.value(0)), textoRegra(q.value(1)), textoRegra(q.value(2))});
            // Points the parameter at the local list so that the loops below serve both cases;
            // `lidas` is declared outside the branch to live long enough.
            pessoas = &lidas;
        }
        // Counts bonds, not persons, over the whole list. If two bonds share a CPF and just one
        // has items, the count is 2 and that one is kept; rule 1 can then report it to the other
        // bond, but not the reverse.
        QHash<QString, int> porCpf;
        porCpf.reserve(qsizetype(pessoas->size()));
        for (const PessoaNaFolha& p : *pessoas)
            if (!p.cpf.isEmpty())
                ++porCpf[p.cpf];
        for (const PessoaNaFolha& p : *pessoas)
            if (!p.cpf.isEmpty() && porCpf.value(p.cpf) > 1 && c.itens.contains(p.matricula))
                c.addPessoa(p);
    }
    {
        // Read for rule 10, which asks by the bond type of each item whether a base salary is
        // allowed.
        db::Query q(tx, QStringLiteral("SELECT CODIGO, NOME, NOT_SB FROM VINCULOS"));
        q.execute();
        while (q.next())
            c.tiposVinculo.insert(inteiroRegra(q.value(0)), {textoRegra(q.value(1)), textoRegra(q.value(2))});
    }
    return c;
}

} // namespace payroll
