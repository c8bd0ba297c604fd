// The own-scheme base: takes the bonds of each group's own-scheme rows (from its own
// statement, or gathered by the one pass), reads the proportional 13th credits of their
// competences, and gives each group the sum of the bases the engine answers, the bonds
// asked in person order.

#include "data/FigurasFolhaEtapas.h"
#include "data/OrdemBanco.h"

#include <algorithm>
#include <utility>

namespace data {

// Packs one row into a small Vinculo that holds indexes into grupos and folhas and a slice of
// m_textos instead of its own strings. Each lookup tries the previous bond first, which pays off
// when the rows of a bond arrive together. Only a repeat of the row just before is dropped here;
// repeats further apart stay until basePropriaDosVinculos sorts the bonds.
void VinculosBasePropria::juntar(const QStringList& chave, std::int64_t pessoa, QStringView matricula,
                                 const QString& ano, const QString& mes, const QString& tipo, const QString& decimo)
{
    std::uint32_t grupo = 0;
    if (!grupos.empty() && grupos.back() == chave) {
        grupo = std::uint32_t(grupos.size() - 1);
    } else if (!vinculos.empty() && grupos[vinculos.back().grupo] == chave) {
        grupo = vinculos.back().grupo;
    } else {
        // The hash stores each key's position in grupos, so both must grow together and grupos
        // must never be reordered: Vinculo::grupo and the per-group vectors built later rely on
        // that position.
        auto it = m_indiceGrupo.constFind(chave);
        if (it == m_indiceGrupo.cend()) {
            it = m_indiceGrupo.insert(chave, std::uint32_t(grupos.size()));
            grupos.push_back(chave);
        }
        grupo = *it;
    }
    std::uint32_t folha = 0;
    const auto mesma = [&](const Folha& f) { return f.ano == ano && f.mes == mes && f.tipo == tipo && f.decimo == decimo; };
    if (!vinculos.empty() && mesma(folhas[vinculos.back().folha])) {
        folha = vinculos.back().folha;
    } else {
        const auto it = std::find_if(folhas.cbegin(), folhas.cend(), mesma);
        // When nothing matches, the distance to the end equals the current size, which is the
        // index the new Folha gets from the push_back that follows.
        folha = std::uint32_t(it - folhas.cbegin());
        if (it == folhas.cend())
            folhas.push_back(Folha{ano, mes, tipo, decimo});
    }
    Vinculo v;
    v.pessoa = pessoa;
    v.grupo = grupo;
    v.folha = folha;
    if (!vinculos.empty() && this->matricula(vinculos.back()) == matricula) {
        v.inicio = vinculos.back().inicio;
        v.tamanho = vinculos.back().tamanho;
    } else {
        // The offset has to be taken before the append. With 10 characters already stored, a
        // registration of 5 gets inicio 10 and tamanho 5.
        v.inicio = std::uint32_t(m_textos.size());
        v.tamanho = std::uint32_t(matricula.size());
        m_textos.append(matricula);
    }
    if (!vinculos.empty()) {
        const Vinculo& u = vinculos.back();
        if (v.pessoa == u.pessoa && v.grupo == u.grupo && comparar(v, u) == 0)
            return;
    }
    vinculos.push_back(v);
}

// Orders by registration, year, month, payroll type and 13th kind, with the text comparison of the
// database. Person and group are left out, so callers that need them compare them separately.
// Equal folha indexes settle the payroll part at once, but different ones still need the texts,
// since juntar tells payrolls apart by exact equality and two of them may compare equal here.
int VinculosBasePropria::comparar(const Vinculo& a, const Vinculo& b) const
{
    if (const int c = compararTextoComoBanco(matricula(a), matricula(b)); c != 0)
        return c;
    if (a.folha == b.folha)
        return 0;
    const Folha& x = folhas[a.folha];
    const Folha& y = folhas[b.folha];
    for (auto [u, w] : {std::pair{&x.ano, &y.ano}, std::pair{&x.mes, &y.mes}, std::pair{&x.tipo, &y.tipo},
                        std::pair{&x.decimo, &y.decimo}})
        if (const int c = compararTextoComoBanco(*u, *w); c != 0)
            return c;
    return 0;
}

// Default selection: events flagged AC_PMSS, on bonds with REG_PREV '2', or '3' when OPT_PM is
// 'S'.
void FigurasFolha::lerBasePropria(const QString& nome, FuncaoGeral::MotorBases& motor, DecimoRescisao decimo)
{
    SelecaoFigura s;
    s.sinais = {QStringLiteral("AC_PMSS")};
    s.regime = RegimeFigura::ProprioOuOptante;
    lerBasePropria(nome, motor, decimo, s);
}

void FigurasFolha::lerBasePropria(const QString& nome, FuncaoGeral::MotorBases& motor, DecimoRescisao decimo,
                                  const SelecaoFigura& selecao)
{
    const QString grupo = colunasGrupo();
    const QString antes = grupo.isEmpty() ? QString() : grupo + QStringLiteral(", ");
    // With ComoNormal a kind 'R' is read as 'N', so rows differing only in that become one bond,
    // and the 'R' test made later for each bond cannot match rows read here.
    const QString tipoDecimo = decimo == DecimoRescisao::ComoNormal
                                   ? QStringLiteral("CASE WHEN F.TIPODECIMO = 'R' THEN 'N' ELSE F.TIPODECIMO END")
                                   : QStringLiteral("F.TIPODECIMO");
    const QString chaves = QStringLiteral("F.MATRICULA, F.ANO_REF, F.MES_REF, F.TIPOFOLHA, ") + tipoDecimo;
    const QString deOnde = tabelas() + QStringLiteral(" WHERE ") + condicaoSelecao(selecao) + m_escopo.filtro.sql;
    const int n = int(m_escopo.grupo.size());

    // The bonds of every group with own-scheme rows, each once, read in one pass
    // without the database sorting them.
    VinculosBasePropria vinculos;
    {
        // After the n group columns come registration (n), year, month, payroll type, 13th kind (n
        // + 4) and person (n + 5); the reads below depend on this order.
        db::Query q = executar(QStringLiteral("SELECT ") + antes + chaves + QStringLiteral(", VF.CD_FUNCIONA") + deOnde);
        while (q.next())
            vinculos.juntar(chaveLinha(q), q.value(n + 5).toInt(), q.value(n).toString(), q.value(n + 1).toString(),
                            q.value(n + 2).toString(), q.value(n + 3).toString(), q.value(n + 4).toString());
    }
    DecimosProporcionais dp;
    basePropriaDosVinculos(nome, motor, decimo, vinculos, dp);
}

// Finds each group's first row, reads the missing 13th credits, then sorts the bonds and passes
// them to the engine. The bonds in base are reordered and thinned out on the way, while its groups
// and payrolls keep their positions. Competences already in dp are not read again, so a caller may
// pass the same dp to several calls.
void FigurasFolha::basePropriaDosVinculos(const QString& nome, FuncaoGeral::MotorBases& motor, DecimoRescisao decimo,
                                          VinculosBasePropria& base, DecimosProporcionais& dp)
{
    using Vinculo = VinculosBasePropria::Vinculo;
    std::vector<Vinculo>& vinculos = base.vinculos;
    // As the collective base does, each group takes the payroll type and 13th kind
    // of its first row (in the order of the group's rows: the least bond, competence,
    // payroll type and 13th kind), and the competences whose proportional 13th
    // credits count.
    constexpr size_t nenhum = size_t(-1);
    std::vector<size_t> menores(base.grupos.size(), nenhum);
    QSet<QString> competencias;
    for (size_t i = 0; i < vinculos.size(); ++i) {
        const Vinculo& v = vinculos[i];
        const VinculosBasePropria::Folha& f = base.folhas[v.folha];
        competencias.insert(f.ano + f.mes);
        size_t& menor = menores[v.grupo];
        if (menor == nenhum || base.comparar(v, vinculos[menor]) < 0)
            menor = i;
    }
    struct Primeira
    {
        QString tipo, decimo;
    };
    // Copied out now because menores holds positions in vinculos, which the sort below makes
    // meaningless. If a group's least bond 001 has type D and its bond 002 another type, both are
    // asked with D.
    std::vector<Primeira> primeiras(base.grupos.size());
    for (size_t g = 0; g < menores.size(); ++g)
        if (menores[g] != nenhum) {
            const VinculosBasePropria::Folha& f = base.folhas[vinculos[menores[g]].folha];
            primeiras[g] = Primeira{f.tipo.trimmed(), f.decimo.trimmed()};
        }
    if (vinculos.empty())
        return;

    const db::Value base13 = db::scalar(m_tx, QStringLiteral("SELECT FIRST 1 BASE_PMSS13 FROM PARAMS_SYSTEM"));
    if (m_comandos)
        ++*m_comandos;
    const bool usaBase13 = base13.toString().trimmed() == u"S";

    // The proportional 13th credits of the competences not read before.
    for (const QString& comp : competencias) {
        if (dp.competencias.contains(comp))
            continue;
        // Marked even when the statement returns no rows, so an empty competence is not asked for
        // again.
        dp.competencias.insert(comp);
        // No scope filter is applied: the credits of every bond in the competence are read, which
        // lets one dp serve different groups.
        db::Query q(m_tx, QStringLiteral("SELECT MATRICULA, TIPOFOLHA, COALESCE(VL_TOTAL_PRO, 0), CODIGO FROM FOLHA "
                                         "WHERE CPROV = 'DP' AND ANO_REF = :ANO AND MES_REF = :MES"));
        // The competence is year and month joined, so "202403" splits into 2024 and 03; the year
        // must have four characters.
        q.bind(QStringLiteral("ANO"), comp.left(4));
        q.bind(QStringLiteral("MES"), comp.mid(4));
        q.execute();
        if (m_comandos)
            ++*m_comandos;
        while (q.next()) {
            const std::int64_t codigo = q.value(3).toInt();
            DecimosProporcionais::Dp& d = dp.valores[comp + u'|' + q.value(1).toString().trimmed()]
                                                    [dp.chaves.chave(q.value(0).toString())];
            // The row with the lowest CODIGO wins whatever order the rows come in: codes 9 and
            // then 4 keep the value of 4.
            if (!d.tem || codigo < d.codigo)
                d = DecimosProporcionais::Dp{codigo, q.value(2).toCurrency(), true};
        }
    }

    // Each bond of each group once, in person order: the engine holds a block of
    // persons at a time.
    std::sort(vinculos.begin(), vinculos.end(), [&](const Vinculo& a, const Vinculo& b) {
        if (a.pessoa != b.pessoa)
            return a.pessoa < b.pessoa;
        if (const int c = base.comparar(a, b); c != 0)
            return c < 0;
        // The group comes last, so equal bonds of one group end up side by side, as the
        // std::unique below requires.
        return a.grupo != b.grupo && base.grupos[a.grupo] < base.grupos[b.grupo];
    });
    // Each bond once per group, competence, payroll type and 13th kind (texts as the
    // database groups them: trailing blanks aside).
    vinculos.erase(std::unique(vinculos.begin(), vinculos.end(),
                               [&](const Vinculo& a, const Vinculo& b) {
                                   return a.pessoa == b.pessoa && a.grupo == b.grupo && base.comparar(a, b) == 0;
                               }),
                   vinculos.end());
    size_t proxima = 0;
    // Hands out one request per call and returns false once the bonds run out. Year and month are
    // the bond's own, while payroll type and 13th kind are those of its group's first row.
    const auto proximo = [&](PedidoBasePropria& p) {
        if (proxima == vinculos.size())
            return false;
        const Vinculo& v = vinculos[proxima++];
        const VinculosBasePropria::Folha& f = base.folhas[v.folha];
        const Primeira& primeira = primeiras[v.grupo];
        const QString& tipo = primeira.tipo;
        const QString& decimoPrimeira = primeira.decimo;
        p.chave = base.grupos[v.grupo];
        p.pessoa = v.pessoa;
        p.matricula = base.matricula(v).toString();
        p.ano = f.ano;
        p.mes = f.mes;
        p.tipoFolha = tipo;
        p.tipoDecimo = FuncaoGeral::CodigoTipoDecimo(decimoPrimeira);
        // Mixes two sources: the type D is the group's, the kind R is the bond's own. A bond of
        // kind R in a D group thus takes the 13th routine even when BASE_PMSS13 is not S, unless
        // the mode is SemRotina13.
        const bool rescisao = decimo != DecimoRescisao::SemRotina13 && tipo == u"D" && f.decimo.trimmed() == u"R";
        p.decimo13 = (usaBase13 && tipo == u"D" && decimoPrimeira == u"F") || rescisao;
        return true;
    };
    const auto resposta = [&](const PedidoBasePropria& p, sys::Currency base) {
        ValoresGrupo& v = valores(p.chave);
        // The key must be built like the one used when the credits were stored: competence, a bar
        // and the trimmed type. A base of 1000.00 with a credit of 200.00 adds 1200.00 to the
        // group; for type D the base goes in alone.
        if (p.tipoFolha != u"D")
            base += dp.valor(p.ano + p.mes + u'|' + p.tipoFolha, p.matricula);
        v.somar(nome, base);
    };
    // Every group with own-scheme rows shows the figure, zero included.
    for (size_t g = 0; g < menores.size(); ++g)
        if (menores[g] != nenhum)
            valores(base.grupos[g]).definir(nome, sys::Currency());
    // The zeros above have to be set before any answer arrives, or they would wipe out sums
    // already made. A batch engine pulls requests and pushes answers through the two lambdas,
    // which refer to locals of this method and must not be kept after the call.
    if (auto* lote = dynamic_cast<MotorBasesEmLote*>(&motor)) {
        const int c = lote->basesPropriasEmLote(QStringList(competencias.cbegin(), competencias.cend()), proximo, resposta);
        if (m_comandos)
            *m_comandos += c;
        return;
    }
    // Any other engine is asked bond by bond through the same lambdas, so both paths build
    // requests and add up answers alike.
    PedidoBasePropria p;
    while (proximo(p))
        resposta(p, p.decimo13 ? motor.BaseCalculoPMSS13(p.matricula, p.mes, p.ano, p.tipoFolha, p.tipoDecimo)
                               : motor.BaseCalculoPMSS(p.matricula, p.mes, p.ano, p.tipoFolha, p.tipoDecimo));
}

} // namespace data
