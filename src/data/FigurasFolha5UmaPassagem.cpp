// The one pass: takes the families several runs ask for over one selection, reads the
// registers once and the selection's pay rows once, meets the figures' conditions in
// memory, and gives each run the figures its own statements would (the own-scheme base
// handed on to its stage). Row watchers see every row read on the way.

#include "data/ChaveMatricula.h"
#include "data/FigurasFolhaEtapas.h"
#include "data/OrdemBanco.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <bit>
#include <map>
#include <stdexcept>
#include <unordered_set>
#include <utility>

namespace data {

namespace {
namespace figurasfolha_impl {

// Returns a text of its own, so the result can be kept after the query moves on. The registers'
// flags and codes pass through here before they are compared, so a column padded with blanks still
// matches a literal such as 'S'.
QString semBrancos(const QString& t)
{
    return data::semBrancosFinais(t).toString();
}

// The columns of an event, a bond type and a bond that the conditions look at.
struct EventoLido
{
    // The flags inss, ir, acPmss and acumLiquido count only when they are exactly 'S'. cprov and
    // classificacao are compared as whole texts with what a selection lists.
    QString inss, ir, acPmss, cprov, classificacao, acumLiquido;
};
struct TipoLido
{
    bool descRat = false, descPtr = false; // 'S'
    // "1" is taken as the general regime and "2" as the own one; "3" counts with the own one only
    // for a bond whose optPm is set.
    QString regPrev;
    bool calcFgts = false;                 // 'S'
    int aliquota = 0;                      // among the distinct rates (the statement groups by V.ALIQ_FGTS)
};
// Small: the pass keeps one for every bond of the register.
struct VinculoLido
{
    // CD_FUNCIONA, not used by any condition here: it is only passed on when the own-scheme base
    // gathers its rows.
    std::int64_t pessoa = 0;
    bool optPm = false;                    // 'S'
    // An index into contraCheques in ler(), which throws before a 257th distinct text would need a
    // number beyond one byte.
    std::uint8_t contraCheque = 0;         // its text's place among the distinct ones
    // Zero for any other code, so the rows of such a bond add nothing to the noxious agent's
    // figure.
    std::uint8_t fatorAgente = 0;          // percent: 6, 9, 12 or none
    // False both for a null posting and for one whose code is not in LOTACAO, as an inner join
    // would treat them.
    bool lotacao = false;                  // its posting exists
};

// What the regimes of the figures look at of a row's bond type and bond, worked out once.
struct RegimeLido
{
    bool descRat, descPtr, geral, proprio, proprioOuOptante, calcFgts;
};

// Joins the type's flags with the bond's option. With regPrev "3" and optPm set, proprio is false
// and proprioOuOptante true; with "3" and no option both are false; with "2" both are true
// whatever the option says.
RegimeLido regimeDe(const TipoLido& t, const VinculoLido& v)
{
    const bool proprio = t.regPrev == u"2";
    return {t.descRat, t.descPtr, t.regPrev == u"1", proprio, proprio || (t.regPrev == u"3" && v.optPm), t.calcFgts};
}

// Regimes overlap, so one row may meet several: a type "1" with both discounts meets Geral,
// PatronalRat, RegimeGeral, PatronalGeral and RatGeral at once. Each condition is therefore tested
// on its own and not as an exclusive class.
bool regimeAtende(RegimeFigura r, const RegimeLido& x)
{
    switch (r) {
    case RegimeFigura::Todos: return true;
    case RegimeFigura::Geral: return x.descRat && x.descPtr && x.geral;
    case RegimeFigura::PatronalRat: return x.descRat && x.descPtr;
    case RegimeFigura::RegimeGeral: return x.geral;
    case RegimeFigura::Proprio: return x.proprio;
    case RegimeFigura::ProprioOuOptante: return x.proprioOuOptante;
    case RegimeFigura::Fgts: return x.calcFgts;
    case RegimeFigura::PatronalGeral: return x.descPtr && x.geral;
    case RegimeFigura::RatGeral: return x.descRat && x.geral;
    case RegimeFigura::ProprioPatronal: return x.descPtr && x.proprioOuOptante;
    }
    // Reached only by a value outside the cases above; such a regime takes no row.
    return false;
}

// Tests only the part of a selection that depends on the event; the regime, the payslip text, the
// row's category and the positive credit are masked in later by ler(). An empty list or text sets
// no condition, and the tests that remain must all hold.
bool eventoAtende(const SelecaoFigura& s, const EventoLido& e)
{
    if (!s.sinais.isEmpty()) {
        // The signs are alternatives, and DP joins them as one more: with signs {INSS} and comDp,
        // an event with inss 'N' and category DP passes. Without signs comDp has no effect, since
        // this block is skipped. A sign other than INSS and IR is read as AC_PMSS.
        bool algum = s.comDp && e.cprov == u"DP";
        for (const QString& sinal : s.sinais)
            algum = algum || (sinal == u"INSS" ? e.inss : sinal == u"IR" ? e.ir : e.acPmss) == u"S";
        if (!algum)
            return false;
    }
    if (!s.categorias.isEmpty() && !s.categorias.contains(e.cprov))
        return false;
    if (!s.classificacao.isEmpty() && e.classificacao != s.classificacao)
        return false;
    return !s.soLiquido || e.acumLiquido == u"S";
}

} // namespace figurasfolha_impl
} // namespace

using namespace figurasfolha_impl;

// Like the other requests, this only queues; nothing is read until ler(). The address of f is
// kept, so f must still be alive and in the same place when ler() runs.
void LeituraFiguras::somar(FigurasFolha& f, std::vector<Figura> figuras)
{
    m_pedidos.push_back({Pedido::Somas, &f, std::move(figuras), QString(), DecimoRescisao::ComoE});
}

void LeituraFiguras::lerFgts(FigurasFolha& f, const QString& nome)
{
    m_pedidos.push_back({Pedido::Fgts, &f, {}, nome, DecimoRescisao::ComoE});
}

void LeituraFiguras::lerAgenteNocivo(FigurasFolha& f, const QString& nome)
{
    m_pedidos.push_back({Pedido::Agente, &f, {}, nome, DecimoRescisao::ComoE});
}

void LeituraFiguras::lerBasePropria(FigurasFolha& f, const QString& nome, DecimoRescisao decimo)
{
    m_pedidos.push_back({Pedido::BasePropria, &f, {}, nome, decimo});
}

// The count name makes ler() also gather the distinct bonds of each rate; with the shorter
// overload the name stays empty and no bonds are kept.
void LeituraFiguras::lerFgts(FigurasFolha& f, const QString& nome, const QString& nomeQtde)
{
    Pedido p{Pedido::Fgts, &f, {}, nome, DecimoRescisao::ComoE};
    p.nomeQtde = nomeQtde;
    m_pedidos.push_back(std::move(p));
}

// The given selection replaces the default one (AC_PMSS events of the own regime or of those who
// opted for it) as a whole; the two are not combined.
void LeituraFiguras::lerBasePropria(FigurasFolha& f, const QString& nome, DecimoRescisao decimo,
                                    const SelecaoFigura& selecao)
{
    Pedido p{Pedido::BasePropria, &f, {}, nome, decimo};
    p.selecao = selecao;
    m_pedidos.push_back(std::move(p));
}

// Narrows the rows of one run inside the shared selection. It applies to each request made on the
// same f, and if f is restricted twice the later restriction is the one used.
void LeituraFiguras::restringir(FigurasFolha& f, RestricaoLinhas r)
{
    m_restricoes.emplace_back(&f, std::move(r));
}

// These watchers are handed the query itself with the places of their columns in it; the overload
// below hands over the pass's row reader instead.
void LeituraFiguras::aCadaLinha(QStringList colunas, VerLinha ver)
{
    m_verLinha.emplace_back(std::move(colunas), std::move(ver));
}

void LeituraFiguras::aCadaLinha(QStringList colunas, VerLinhaLida ver)
{
    m_verLinhaLida.emplace_back(std::move(colunas), std::move(ver));
}

// Must be called after at least one request, because the selection is taken from the first one
// queued. Only one widening fits a pass. On false nothing has been queued, and the caller has to
// read its extra rows some other way.
bool LeituraFiguras::aCadaLinhaAmpliada(QStringList colunas, CondicaoFiltro maisLinhas, VerLinhaAmpliada ver)
{
    if (m_pedidos.empty() || m_maisLinhas)
        return false;
    // Any alias but F in the selection: the pass would join another table.
    static const QRegularExpression apelido(QStringLiteral("(?:^|[^A-Za-z0-9_.])([A-Za-z_][A-Za-z0-9_]*)\\."));
    // The alias is captured whole, so VF.LOTACAO yields VF and not F, and is refused. Both filters
    // are checked, as both end up in a statement that reads FOLHA F alone.
    for (const QString* sql : {&m_pedidos.front().f->m_escopo.filtro.sql, &maisLinhas.sql})
        for (auto it = apelido.globalMatch(*sql); it.hasNext();)
            if (it.next().captured(1).compare(QLatin1String("F"), Qt::CaseInsensitive) != 0)
                return false;
    m_maisLinhas = std::move(maisLinhas);
    m_verLinhaAmpliada.emplace_back(std::move(colunas), std::move(ver));
    return true;
}

// Works in stages that depend on their order: number the distinct conditions as bits, read the
// registers into masks of those bits, run the one statement over FOLHA and accumulate by bit and
// group, then run the end callbacks and write each family's figures. With nothing requested it
// returns before any statement, leaving watchers and callbacks queued.
void LeituraFiguras::ler()
{
    // The queue is emptied at once, so a request is served by one call only, even if that call
    // throws.
    std::vector<Pedido> pedidos = std::move(m_pedidos);
    m_pedidos.clear();
    const auto restricoes = std::move(m_restricoes);
    m_restricoes.clear();
    if (pedidos.empty())
        return;
    FigurasFolha& primeiro = *pedidos.front().f;
    // One statement can serve all the runs only if they share the transaction, the filter text and
    // its parameters. Group columns, restrictions and the need for a posting may differ between
    // runs and are handled per request below.
    for (const Pedido& p : pedidos)
        if (&p.f->m_tx != &primeiro.m_tx || p.f->m_escopo.filtro.sql != primeiro.m_escopo.filtro.sql
            || p.f->m_escopo.filtro.params != primeiro.m_escopo.filtro.params)
            throw std::invalid_argument("figuras em conjunto sobre escopos diferentes");
    db::Transaction& tx = primeiro.m_tx;
    // The statements are counted on the first family alone, since they are shared: four for the
    // registers and one for the rows, however many runs take part.
    const auto contar = [&] {
        if (primeiro.m_comandos)
            ++*primeiro.m_comandos;
    };

    // The conditions, each once (as bits), and whether the bond's posting must exist.
    std::vector<SelecaoFigura> selecoes;
    // A condition's text is its identity and its place here is its bit number. selecoes and
    // semLotacao run parallel to it, so the three must grow together.
    QStringList textos;
    std::vector<bool> semLotacao;
    // Gives equal conditions the same bit. The first condition gets 0 and its repetition 0 again,
    // but the same condition without the posting has the suffix in its text and gets a bit of its
    // own.
    const auto bitDe = [&](const SelecaoFigura& s, bool lotacao = true) {
        const QString t = condicaoSelecao(s) + (lotacao ? QString() : QStringLiteral(" /L"));
        int b = int(textos.indexOf(t));
        if (b < 0) {
            b = int(textos.size());
            // Bits 0 to 63 are all a mask holds; a 65th distinct condition would shift past its
            // end.
            if (b == 64)
                throw std::invalid_argument("condições demais numa leitura de figuras");
            textos << t;
            selecoes.push_back(s);
            semLotacao.push_back(!lotacao);
        }
        return b;
    };
    // What one request keeps during the pass; estados[k] belongs to pedidos[k].
    struct Estado
    {
        std::vector<int> bits;      // of each figure (Somas), or the family's one bit
        std::vector<int> colunas;   // of each group column, among the pass's
        // The union of the request's bits: ANDed with a row's mask it leaves the conditions this
        // request cares about.
        std::uint64_t usados = 0;
        bool contaVinculos = false;
        bool comLotacao = true; // the run's rows need the bond's posting
        struct Acumulado
        {
            // Indexed by bit and not by figure, so figures that share a condition share its sums,
            // and a row is added once for them.
            std::vector<sys::Currency> creditos, debitos;
            PorChave<std::uint64_t> vinculos; // by the pass's bond number, the conditions each met
            // Keyed by the rate's place in aliquotas, not by the rate itself; the first amount is
            // the credits and the second the debits.
            std::map<int, std::pair<sys::Currency, sys::Currency>> porAliquota;
            std::map<int, std::unordered_set<int>> vinculosPorAliquota; // with a count of bonds asked
            sys::Currency agente;
        };
        std::map<QStringList, Acumulado> grupos;
        QStringList chave;
        bool temChave = false;
        // Points into grupos. A std::map does not move its entries when others are added, so the
        // pointer holds until the group columns change and temChave asks for a new lookup.
        Acumulado* atual = nullptr;
        VinculosBasePropria vinculosBase;
        const RestricaoLinhas* restricao = nullptr;
    };
    std::vector<Estado> estados(pedidos.size());
    QStringList colunas;
    for (size_t k = 0; k < pedidos.size(); ++k) {
        const Pedido& p = pedidos[k];
        Estado& e = estados[k];
        // A run whose scope does not join the posting keeps the rows of bonds without one.
        const bool lotacao = !p.f->m_escopo.semLotacao;
        e.comLotacao = lotacao;
        switch (p.tipo) {
        case Pedido::Somas:
            // One bit per figure, in the figures' order: the last stage finds the sums of figure i
            // through bits[i].
            for (const Figura& fig : p.figuras) {
                e.bits.push_back(bitDe(fig.selecao, lotacao));
                e.contaVinculos = e.contaVinculos || fig.montante == MontanteFigura::Vinculos;
            }
            break;
        case Pedido::Fgts: {
            SelecaoFigura s;
            s.sinais = {QStringLiteral("INSS")};
            s.regime = RegimeFigura::Fgts;
            s.soLiquido = false;
            e.bits.push_back(bitDe(s, lotacao));
            break;
        }
        case Pedido::Agente: {
            SelecaoFigura s;
            s.sinais = {QStringLiteral("INSS")};
            s.comDp = true;
            s.regime = RegimeFigura::RegimeGeral;
            s.soLiquido = false;
            // The posting is never required here, whatever the scope says, so this family also
            // counts rows of bonds without one.
            e.bits.push_back(bitDe(s, false));
            break;
        }
        case Pedido::BasePropria: {
            SelecaoFigura s;
            s.sinais = {QStringLiteral("AC_PMSS")};
            s.regime = RegimeFigura::ProprioOuOptante;
            e.bits.push_back(bitDe(p.selecao ? *p.selecao : s, lotacao));
            break;
        }
        }
        for (const auto& [f, r] : restricoes)
            if (f == p.f)
                e.restricao = &r;
        // Group columns are read once for all runs. If one run groups by A and another by B and A,
        // the pass reads A and B, and the runs keep the places {0} and {1, 0}; each key keeps its
        // own run's column order.
        for (const QString& g : p.f->m_escopo.grupo) {
            int c = int(colunas.indexOf(g));
            if (c < 0) {
                c = int(colunas.size());
                colunas << g;
            }
            e.colunas.push_back(c);
        }
        for (int b : e.bits)
            e.usados |= std::uint64_t(1) << b;
    }
    // The bits that must be cleared for a row whose bond has no valid posting.
    std::uint64_t comLotacao = 0;
    for (int b = 0; b < int(textos.size()); ++b)
        if (!semLotacao[size_t(b)])
            comLotacao |= std::uint64_t(1) << b;

    // The registers, once.
    struct EventoMascara
    {
        std::uint64_t condicoes = 0; // the conditions the event meets
        int vezesAgente = 0;         // an INSS event counts once in the noxious agent's table, and a DP one again
    };
    QHash<std::int64_t, EventoMascara> eventos;
    {
        db::Query q(tx, QStringLiteral("SELECT CODIGO, INSS, IR, AC_PMSS, CPROV, CLASSIFICACAO, ACUM_LIQUIDO FROM PROVENTOS"));
        q.execute();
        contar();
        while (q.next()) {
            const EventoLido ev{semBrancos(q.value(1).toString()), semBrancos(q.value(2).toString()),
                                semBrancos(q.value(3).toString()), semBrancos(q.value(4).toString()),
                                semBrancos(q.value(5).toString()), semBrancos(q.value(6).toString())};
            EventoMascara m;
            // The selections are tested once per event here and not once per pay row; the row loop
            // then needs only an AND. This is why the bits have to be fully assigned before the
            // registers are read.
            for (size_t b = 0; b < selecoes.size(); ++b)
                if (eventoAtende(selecoes[b], ev))
                    m.condicoes |= std::uint64_t(1) << b;
            m.vezesAgente = (ev.inss == u"S" ? 1 : 0) + (ev.cprov == u"DP" ? 1 : 0);
            eventos.insert(q.value(0).toInt(), m);
        }
    }
    std::vector<TipoLido> tipos;
    QHash<std::int64_t, int> tipoPorCodigo;
    std::vector<sys::Currency> aliquotas; // cast to two places, as the statement multiplies
    {
        db::Query q(tx, QStringLiteral("SELECT CODIGO, DESC_RAT, DESC_PTR, REG_PREV, CALC_FGTS, ALIQ_FGTS, "
                                       "CAST(COALESCE(ALIQ_FGTS, 0) AS NUMERIC(10, 2)) FROM VINCULOS"));
        q.execute();
        contar();
        std::vector<db::Value> distintas;
        while (q.next()) {
            TipoLido t{semBrancos(q.value(1).toString()) == u"S", semBrancos(q.value(2).toString()) == u"S",
                       semBrancos(q.value(3).toString()), semBrancos(q.value(4).toString()) == u"S", 0};
            const db::Value aliquota = q.value(5);
            // Rates are told apart by the uncast value, as the grouping does, while the cast one
            // is kept for the multiplication. Two rates that agree only after the cast therefore
            // stay separate entries.
            const auto it = std::find(distintas.begin(), distintas.end(), aliquota);
            t.aliquota = int(it - distintas.begin());
            if (it == distintas.end()) {
                distintas.push_back(aliquota);
                aliquotas.push_back(q.value(6).toCurrency());
            }
            // The size before the push below is the index the new type will have, so the two lines
            // must keep this order.
            tipoPorCodigo.insert(q.value(0).toInt(), int(tipos.size()));
            tipos.push_back(std::move(t));
        }
    }
    // The bonds by their registrations' keys (see ChavesMatricula), the distinct texts of
    // CONTRA_CHEQUE: nothing of a bond kept as a text.
    std::vector<VinculoLido> vinculos;
    ChavesMatricula chavesMatricula;
    PorChave<int> vinculoPorMatricula;
    std::vector<QString> contraCheques;
    // Filled before the bonds are read, since each bond checks its posting against this set.
    QSet<std::int64_t> lotacoes;
    {
        db::Query q(tx, QStringLiteral("SELECT CODIGO FROM LOTACAO"));
        q.execute();
        contar();
        while (q.next())
            lotacoes.insert(q.value(0).toInt());
    }
    {
        db::Query q(tx, QStringLiteral("SELECT MATRICULA, CD_FUNCIONA, OPT_PM, CONTRA_CHEQUE, AGENT_NOCIV, LOTACAO "
                                       "FROM VINCULOS_FUNCIONARIO"));
        q.execute();
        contar();
        while (q.next()) {
            const QString agente = semBrancos(q.value(4).toString());
            const QString contraCheque = semBrancos(q.value(3).toString());
            auto cc = std::find(contraCheques.cbegin(), contraCheques.cend(), contraCheque);
            if (cc == contraCheques.cend()) {
                // The check comes before the push, so 256 texts fit, numbered 0 to 255.
                if (contraCheques.size() > 255)
                    throw std::invalid_argument("valores demais de CONTRA_CHEQUE");
                contraCheques.push_back(contraCheque);
                // The push may have moved the vector's storage, so the iterator is taken again
                // before its distance is used as the number.
                cc = contraCheques.cend() - 1;
            }
            VinculoLido v{q.value(1).toInt(), semBrancos(q.value(2).toString()) == u"S",
                          std::uint8_t(cc - contraCheques.cbegin()),
                          std::uint8_t(agente == u"02" || agente == u"06"   ? 6
                                       : agente == u"03" || agente == u"07" ? 9
                                       : agente == u"04" || agente == u"08" ? 12
                                                                            : 0),
                          !q.value(5).isNull() && lotacoes.contains(q.value(5).toInt())};
            // A registration met twice keeps its last row, as a table keyed by it would.
            vinculoPorMatricula[chavesMatricula.chave(q.value(0).toString())] = int(vinculos.size());
            // Lands at the index just stored for its registration. When a registration repeats,
            // the earlier element stays in the vector but no lookup leads to it.
            vinculos.push_back(v);
        }
        vinculos.shrink_to_fit();
    }
    // The conditions of the bond type and the bond, and of the row's own columns.
    const auto mascaraVinculo = [&](const TipoLido& t, const VinculoLido& v) {
        const RegimeLido regime = regimeDe(t, v);
        std::uint64_t m = 0;
        for (size_t b = 0; b < selecoes.size(); ++b)
            if (regimeAtende(selecoes[b].regime, regime)
                && (selecoes[b].contraCheque.isEmpty() || selecoes[b].contraCheque == contraCheques[v.contraCheque]))
                m |= std::uint64_t(1) << b;
        return m;
    };
    std::uint64_t semPositivo = 0; // the conditions that take rows without a positive credit
    for (size_t b = 0; b < selecoes.size(); ++b)
        if (!selecoes[b].soCreditoPositivo)
            semPositivo |= std::uint64_t(1) << b;
    QHash<QString, std::uint64_t> porCategoriaLinha;
    // Remembers the mask of each category text, so the lists are searched once per distinct
    // category and not once per row. An empty list takes any category.
    const auto mascaraCategoria = [&](const QString& cprov) {
        auto it = porCategoriaLinha.constFind(cprov);
        if (it != porCategoriaLinha.cend())
            return *it;
        std::uint64_t m = 0;
        for (size_t b = 0; b < selecoes.size(); ++b)
            if (selecoes[b].categoriasLinha.isEmpty() || selecoes[b].categoriasLinha.contains(cprov))
                m |= std::uint64_t(1) << b;
        porCategoriaLinha.insert(cprov, m);
        return m;
    };

    // The pass: the rows alone, by the competence's index; the joins the selection
    // itself names are made by the database (the rows they drop are dropped here too).
    QString juntas;
    // Looks for the alias as a whole word before a dot: V is not found in VF.MATRICULA, nor L in
    // VL.X.
    const auto nomeia = [&](const char* apelido) {
        return QRegularExpression(QStringLiteral("(^|[^A-Za-z0-9_.])%1\\.").arg(QLatin1String(apelido)))
            .match(primeiro.m_escopo.filtro.sql)
            .hasMatch();
    };
    if (nomeia("P"))
        juntas += QStringLiteral(" JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO");
    // L is reached through VF's posting, so naming L alone also brings VF in, and VF has to be
    // joined first.
    if (nomeia("VF") || nomeia("L"))
        juntas += QStringLiteral(" JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA");
    if (nomeia("L"))
        juntas += QStringLiteral(" JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO");
    if (nomeia("V"))
        juntas += QStringLiteral(" JOIN VINCULOS V ON V.CODIGO = F.VINCULO");
    const int n = int(colunas.size());
    QStringList lista;
    for (int i = 0; i < n; ++i)
        lista << colunas[i] + QStringLiteral(" AS G%1").arg(i);
    // With n group columns these fall at places n to n + 9: registration n, event n + 1, bond type
    // n + 2, category n + 3, credit n + 4, debit n + 5, year n + 6, month n + 7, payroll type n +
    // 8, thirteenth type n + 9. The row loop reads them by these offsets, so a change of order
    // here must be made there and in lidas too.
    lista << QStringLiteral("F.MATRICULA, F.CD_PROVENTO, F.VINCULO, F.CPROV, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP, "
                            "F.ANO_REF, F.MES_REF, F.TIPOFOLHA, F.TIPODECIMO");
    // The columns the row watchers asked for: the pass's own where it reads them, else after them.
    const std::vector<std::pair<QStringList, VerLinha>> verLinha = std::exchange(m_verLinha, {});
    const std::vector<std::pair<QStringList, VerLinhaAmpliada>> verLinhaAmpliada = std::exchange(m_verLinhaAmpliada, {});
    // Taken out of the object, like the watchers, so the widening holds for this pass only and the
    // next one starts without it.
    const std::optional<CondicaoFiltro> maisLinhas = std::exchange(m_maisLinhas, std::nullopt);
    const std::vector<std::pair<QStringList, VerLinhaLida>> verLinhaLida = std::exchange(m_verLinhaLida, {});
    std::vector<std::vector<int>> lugaresLinha, lugaresLinhaLida, lugaresLinhaAmpliada;
    int lidasTodas = 0;
    {
        QStringList lidas = colunas;
        lidas << QStringLiteral("F.MATRICULA") << QStringLiteral("F.CD_PROVENTO") << QStringLiteral("F.VINCULO")
              << QStringLiteral("F.CPROV") << QStringLiteral("F.VL_TOTAL_PRO") << QStringLiteral("F.VL_TOTAL_DSP")
              << QStringLiteral("F.ANO_REF") << QStringLiteral("F.MES_REF") << QStringLiteral("F.TIPOFOLHA")
              << QStringLiteral("F.TIPODECIMO");
        // Finds columns by their exact text. With one group column, a watcher asking for F.VINCULO
        // gets place 3, and the first column the pass does not read goes to place 11. lista and
        // lidas grow together, which keeps the places equal to those of the statement.
        const auto lugaresDe = [&](const QStringList& pedidas) {
            std::vector<int> lugares;
            for (const QString& c : pedidas) {
                int i = int(lidas.indexOf(c));
                if (i < 0) {
                    i = int(lidas.size());
                    lidas << c;
                    lista << c;
                }
                lugares.push_back(i);
            }
            return lugares;
        };
        for (const auto& [pedidas, ver] : verLinha)
            lugaresLinha.push_back(lugaresDe(pedidas));
        for (const auto& [pedidas, ver] : verLinhaLida)
            lugaresLinhaLida.push_back(lugaresDe(pedidas));
        for (const auto& [pedidas, ver] : verLinhaAmpliada)
            lugaresLinhaAmpliada.push_back(lugaresDe(pedidas));
        lidasTodas = int(lidas.size());
    }
    // Widened: the rows of either set, each with whether it is the selection's (its last column).
    const int lugarNaSelecao = lidasTodas; // the columns read, each once
    const bool ampliada = maisLinhas.has_value(); // the selection names F alone: no join
    // The flag is added after the watchers' columns, so its place is lidasTodas. It repeats the
    // selection's filter because the WHERE below no longer tells which of the two sets let a row
    // in.
    if (ampliada)
        lista << QStringLiteral("CASE WHEN (1 = 1") + primeiro.m_escopo.filtro.sql + QStringLiteral(") THEN 1 ELSE 0 END");
    const bool temRestricao = std::any_of(estados.begin(), estados.end(), [](const Estado& e) { return e.restricao; });
    // Filters are appended to 1 = 1, so a filter is either empty or begins with its own AND. In
    // the widened form the brackets keep the two sets apart around the OR.
    const QString sql = QStringLiteral("SELECT ") + lista.join(QStringLiteral(", ")) + QStringLiteral(" FROM FOLHA F") + juntas
                        + (ampliada ? QStringLiteral(" WHERE (1 = 1") + primeiro.m_escopo.filtro.sql
                                          + QStringLiteral(") OR (1 = 1") + maisLinhas->sql + u')'
                                    : QStringLiteral(" WHERE 1 = 1") + primeiro.m_escopo.filtro.sql);
    db::Query q(tx, sql);
    for (const auto& [nome, valor] : primeiro.m_escopo.filtro.params)
        q.bind(nome, valor);
    if (ampliada)
        for (const auto& [nome, valor] : maisLinhas->params)
            q.bind(nome, valor);
    q.execute();
    contar();

    // Sized for all the pass's conditions, so a bit number indexes the sums directly, whichever
    // request the group belongs to.
    const auto novoAcumulado = [&] {
        Estado::Acumulado a;
        a.creditos.resize(textos.size());
        a.debitos.resize(textos.size());
        return a;
    };
    // Without group columns the whole scope is one group, rows or not, for the sums
    // and the noxious agent (a sum without GROUP BY gives its one row).
    for (size_t k = 0; k < pedidos.size(); ++k)
        if (estados[k].colunas.empty() && (pedidos[k].tipo == Pedido::Somas || pedidos[k].tipo == Pedido::Agente))
            estados[k].grupos.emplace(QStringList(), novoAcumulado());

    // The last values seen of each group column. Comparing with them lets a run of rows with the
    // same group, bond or event reuse its lookups; rows in any order give the same sums, only with
    // more lookups.
    std::vector<db::Value> anteriores(static_cast<size_t>(n));
    std::vector<bool> mudou(static_cast<size_t>(n), true);
    bool primeiraLinha = true;
    db::Value matriculaAnterior, eventoAnterior, tipoAnterior;
    // -1 means not found, or null in the row; either one drops the row at the join test.
    int vinculo = -1, tipo = -1;
    const EventoMascara* evento = nullptr;
    std::uint64_t mascaraTipo = 0;
    bool temMascaraTipo = false;
    db::Value categoriaAnterior;
    bool primeiraCategoria = true;
    std::uint64_t mascaraLinha = 0;
    VinculoDaLinha vdl; // the row's bond as the watchers see it, made again when the bond changes
    LinhaLida lida;
    lida.m_q = &q;
    lida.m_valores.resize(size_t(lidasTodas + (ampliada ? 1 : 0)));
    lida.m_lidaEm.assign(lida.m_valores.size(), 0);
    while (q.next()) {
        ++lida.m_linha;
        if (ampliada) {
            const bool naSelecao = lida.valor(lugarNaSelecao).toInt() != 0;
            for (size_t k = 0; k < verLinhaAmpliada.size(); ++k)
                verLinhaAmpliada[k].second(lida, lugaresLinhaAmpliada[k], naSelecao);
            // Left before the change tests, so the remembered values are those of the last row of
            // the selection, and rows outside it disturb neither the groups nor the lookups.
            if (!naSelecao)
                continue; // only the widened set's
        }
        for (int i = 0; i < n; ++i) {
            const db::Value& v = lida.valor(i);
            mudou[size_t(i)] = primeiraLinha || !(v == anteriores[size_t(i)]);
            if (mudou[size_t(i)])
                anteriores[size_t(i)] = v;
        }
        // A group column that changed asks each family for its group again (at its next row).
        for (Estado& e : estados)
            for (int c : e.colunas)
                if (mudou[size_t(c)])
                    e.temChave = false;
        // The bond, event and bond type of the row, looked up when they change.
        if (const db::Value& m = lida.valor(n); primeiraLinha || !(m == matriculaAnterior)) {
            const auto chave = chavesMatricula.procurar(m.toString());
            const int* lugar = chave ? vinculoPorMatricula.procurar(*chave) : nullptr;
            vinculo = lugar ? *lugar : -1;
            matriculaAnterior = m;
            // The type's mask also looks at the bond, so a new bond spoils it even when the type
            // stays the same.
            temMascaraTipo = false;
        }
        if (const db::Value& ev = lida.valor(n + 1); primeiraLinha || !(ev == eventoAnterior)) {
            const auto it = eventos.constFind(ev.toInt());
            // A pointer into the hash, which is not changed once loaded. A null or unknown event
            // leaves it null and drops the row below.
            evento = ev.isNull() || it == eventos.cend() ? nullptr : &*it;
            eventoAnterior = ev;
        }
        if (const db::Value& t = lida.valor(n + 2); primeiraLinha || !(t == tipoAnterior)) {
            tipo = t.isNull() ? -1 : tipoPorCodigo.value(t.toInt(), -1);
            tipoAnterior = t;
            temMascaraTipo = false;
        }
        // Cleared only after the three lookups above, each of which must run on the first row
        // whatever its values.
        primeiraLinha = false;
        if (!verLinha.empty() || !verLinhaLida.empty()) {
            // Made again only for another bond, so its payslip text is not copied at each row. For
            // an unknown bond the watchers get a default value.
            if (vdl.indice != vinculo) {
                vdl = VinculoDaLinha{};
                if (vinculo >= 0) {
                    vdl.existe = true;
                    vdl.lotacao = vinculos[size_t(vinculo)].lotacao;
                    vdl.contraCheque = contraCheques[vinculos[size_t(vinculo)].contraCheque];
                    vdl.indice = vinculo;
                }
            }
            // Watchers run before the join test and the restrictions, so they also see rows whose
            // bond, event or type is missing from the registers and which add to no figure.
            for (size_t k = 0; k < verLinha.size(); ++k)
                verLinha[k].second(q, lugaresLinha[k], vdl);
            for (size_t k = 0; k < verLinhaLida.size(); ++k)
                verLinhaLida[k].second(lida, lugaresLinhaLida[k], vdl);
        }
        if (vinculo < 0 || tipo < 0 || !evento)
            continue; // the joins drop the row
        // The runs' own conditions over the row's columns.
        QString anoLinha, mesLinha;
        std::int64_t tipoLinha = 0;
        bool temTipoLinha = false;
        if (temRestricao) {
            anoLinha = lida.valor(n + 6).toString();
            mesLinha = lida.valor(n + 7).toString();
            // tipoAnterior already holds this row's bond type, brought up to date above.
            temTipoLinha = !tipoAnterior.isNull();
            tipoLinha = temTipoLinha ? tipoAnterior.toInt() : 0;
        }
        // The limits are a year of four digits followed by the month. For a single month, 202403
        // is split into 2024 and 03. For a range the texts are compared whole: 202311 to 202402
        // takes 202312 and 202401, across the turn of the year. An empty start sets no period, and
        // a row without a type fails a restriction by types.
        const auto atende = [&](const RestricaoLinhas& r) {
            if (!r.de.isEmpty()) {
                if (r.de == r.ate) {
                    if (data::semBrancosFinais(anoLinha) != QStringView(r.de).left(4)
                        || data::semBrancosFinais(mesLinha) != QStringView(r.de).mid(4))
                        return false;
                } else {
                    const QString comp = anoLinha + mesLinha;
                    if (comp < r.de || comp > r.ate)
                        return false;
                }
            }
            return !r.vinculos || (temTipoLinha && r.vinculos->contains(tipoLinha));
        };
        if (!temMascaraTipo) {
            mascaraTipo = mascaraVinculo(tipos[size_t(tipo)], vinculos[size_t(vinculo)]);
            temMascaraTipo = true;
        }
        const VinculoLido& vl = vinculos[size_t(vinculo)];
        const sys::Currency credito = lida.valor(n + 4).toCurrency(); // null as zero
        const sys::Currency debito = lida.valor(n + 5).toCurrency();
        // Has a first-time flag of its own, because rows dropped by the join test never reach this
        // point: primeiraLinha may already be false when the first category is seen.
        if (const db::Value& c = lida.valor(n + 3); primeiraCategoria || !(c == categoriaAnterior)) {
            mascaraLinha = mascaraCategoria(semBrancos(c.toString()));
            categoriaAnterior = c;
            primeiraCategoria = false;
        }
        // A condition is met only if the event, the type with the bond, the category and the
        // credit all allow it. With masks 0111, 0110 and 1111 and a credit of zero where only bit
        // 1 takes such rows, the result is 0010.
        std::uint64_t linha = evento->condicoes & mascaraTipo & mascaraLinha
                              & (credito > sys::Currency() ? ~std::uint64_t(0) : semPositivo);
        if (!vl.lotacao)
            linha &= ~comLotacao;

        for (size_t k = 0; k < pedidos.size(); ++k) {
            const Pedido& p = pedidos[k];
            Estado& e = estados[k];
            // For the sums a row that meets no condition still opens its group, whose figures then
            // come out as zero. For the other families such a row opens nothing.
            const std::uint64_t meus = linha & e.usados;
            // The sums see every row of the scope (their groups); the other families only their own rows.
            if (p.tipo == Pedido::Somas ? e.comLotacao && !vl.lotacao : meus == 0)
                continue;
            // Tested before the group is looked up, so a group whose rows are all refused by the
            // restriction is not created.
            if (e.restricao && !atende(*e.restricao))
                continue;
            // Worked out only at the first accepted row after a change. anteriores holds the
            // current row's values by now, so the key is this row's.
            if (!e.temChave) {
                e.chave.clear();
                for (int c : e.colunas)
                    e.chave << anteriores[size_t(c)].toString();
                if (p.tipo == Pedido::BasePropria) {
                    // This family has no entry in grupos: its rows are gathered in vinculosBase
                    // under the same key.
                    e.atual = nullptr;
                } else {
                    auto it = e.grupos.find(e.chave);
                    if (it == e.grupos.end())
                        it = e.grupos.emplace(e.chave, novoAcumulado()).first;
                    e.atual = &it->second;
                }
                e.temChave = true;
            }
            switch (p.tipo) {
            case Pedido::Somas: {
                Estado::Acumulado& a = *e.atual;
                // Visits only the set bits, lowest first, clearing one at each turn: 1010 gives
                // bit 1 and then bit 3.
                for (std::uint64_t bits = meus; bits; bits &= bits - 1) {
                    const int b = std::countr_zero(bits);
                    a.creditos[size_t(b)] += credito;
                    a.debitos[size_t(b)] += debito;
                }
                // ORed and not added, so a bond with many rows in the group still counts once for
                // each condition it met.
                if (e.contaVinculos && meus)
                    a.vinculos[std::uint32_t(vinculo)] |= meus;
                break;
            }
            case Pedido::Fgts: {
                auto& s = e.atual->porAliquota[tipos[size_t(tipo)].aliquota];
                s.first += credito;
                s.second += debito;
                // A set, so a bond counts once per rate however many rows it has; a bond with rows
                // under types of two rates counts in both.
                if (!p.nomeQtde.isEmpty())
                    e.atual->vinculosPorAliquota[tipos[size_t(tipo)].aliquota].insert(vinculo);
                break;
            }
            case Pedido::Agente: {
                // Net times the bond's factor (exact: amounts of cents times whole percents).
                const sys::Currency liquido = credito - debito;
                // A net of 1000.00 is 10000000 raw; at 6 percent it gives 600000, or 60.00, and an
                // event that is both INSS and DP makes it 120.00. The percent is taken before the
                // multiplier, which loses nothing for whole cents.
                e.atual->agente += sys::Currency::fromRaw(liquido.raw() * vl.fatorAgente / 100 * evento->vezesAgente);
                break;
            }
            case Pedido::BasePropria: {
                // Only ComoNormal turns an R into N; the other modes pass the row's value on as it
                // was read.
                QString decimo = lida.valor(n + 9).toString();
                if (p.decimo == DecimoRescisao::ComoNormal && semBrancos(decimo) == u"R")
                    decimo = QStringLiteral("N");
                e.vinculosBase.juntar(e.chave, vl.pessoa, matriculaAnterior.toString(), lida.valor(n + 6).toString(),
                                      lida.valor(n + 7).toString(), lida.valor(n + 8).toString(), decimo);
                break;
            }
            }
        }
    }

    // The register of bonds is done with: let it go before the families' last steps (the
    // tax engine's among them) take their memory.
    vinculos = {};
    vinculoPorMatricula = {};
    chavesMatricula = {};
    // Run once the rows are all read and before any figure is written, so a callback does not yet
    // find this pass's results. The list is taken out first, so a callback queued meanwhile waits
    // for the next pass.
    for (const auto& f : std::exchange(m_aoFim, {}))
        f();

    // Each family's figures, as its own statement gives them.
    DecimosProporcionais dp;
    for (size_t k = 0; k < pedidos.size(); ++k) {
        const Pedido& p = pedidos[k];
        Estado& e = estados[k];
        FigurasFolha& f = *p.f;
        switch (p.tipo) {
        case Pedido::Somas:
            for (auto& [chave, a] : e.grupos) {
                // Requests on the same family write into the same group's values, each under its
                // own names.
                ValoresGrupo& v = f.valores(chave);
                for (size_t i = 0; i < p.figuras.size(); ++i) {
                    const size_t b = size_t(e.bits[i]);
                    const QString& nome = p.figuras[i].nome;
                    switch (p.figuras[i].montante) {
                    case MontanteFigura::Creditos: v.definir(nome, a.creditos[b]); break;
                    case MontanteFigura::Debitos: v.definir(nome, a.debitos[b]); break;
                    case MontanteFigura::Liquido: v.definir(nome, a.creditos[b] - a.debitos[b]); break;
                    case MontanteFigura::Vinculos: {
                        std::int64_t qtde = 0;
                        // Counts the bonds whose mask has this figure's bit: for masks 01 and 11,
                        // bit 0 gives 2 and bit 1 gives 1.
                        a.vinculos.paraCada([&](std::uint64_t, std::uint64_t condicoes) { qtde += (condicoes >> b) & 1; });
                        v.definir(nome, sys::Currency::fromUnits(qtde));
                        break;
                    }
                    }
                }
                a.vinculos = {}; // counted: let go before the later families' steps
            }
            break;
        case Pedido::Fgts:
            // Per rate: the net of the group's rows times the rate, over 100, as the
            // database divides (four places, cut).
            for (const auto& [chave, a] : e.grupos) {
                // No empty group was prepared for this family, so without rows that meet its
                // condition nothing is written under its names.
                ValoresGrupo& v = f.valores(chave);
                for (const auto& [aliquota, s] : a.porAliquota) {
                    // Both factors are brought to hundredths, and the product over 100 is again
                    // raw. A net of 10.01 at 8.25 is 1001 times 825, or 825825, cut to 8258, which
                    // is 0.8258. The product is held in 128 bits so it cannot overflow. The cut is
                    // made per rate before adding, so summing the rates first could give another
                    // result.
                    const __int128 produto = __int128((s.first - s.second).raw() / 100) * (aliquotas[size_t(aliquota)].raw() / 100);
                    v.somar(p.nome, sys::Currency::fromRaw(std::int64_t(produto / 100)));
                    // at() finds the rate because the row loop fills both maps on the same rows
                    // whenever the count name is given.
                    if (!p.nomeQtde.isEmpty())
                        v.somar(p.nomeQtde, sys::Currency::fromUnits(
                                                std::int64_t(a.vinculosPorAliquota.at(aliquota).size())));
                }
            }
            break;
        case Pedido::Agente:
            // A scope without group columns has its one group even without rows, so the figure is
            // written there as zero.
            for (const auto& [chave, a] : e.grupos)
                f.valores(chave).definir(p.nome, a.agente);
            break;
        case Pedido::BasePropria:
            // Here the family does its own last step from the bonds gathered in the pass; dp is
            // one object passed to each such family in turn.
            f.basePropriaDosVinculos(p.nome, m_motor, p.decimo, e.vinculosBase, dp);
            break;
        }
    }
}

} // namespace data
