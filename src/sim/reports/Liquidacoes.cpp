#include "sim/reports/Liquidacoes.h"

#include "data/FuncaoGeral.h"
#include "data/OrdemBanco.h"
#include "platform/textprint/PagedListing.h"
#include "sim/reports/ItemTCM.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <vector>

namespace sim {

namespace {

using Membro = MembroLiquidacao;
using sys::Currency;

// A group's key as the statements give it.
struct Grupo
{
    QString orgao;     // ORGAO.CDORG_TCM
    QString unidade;   // UNID_ORC.CD_UNID_ORC_TCM
    qint64 uoFolha = 0; // FOLHA.CD_UNID_ORC (posting and source members)
    qint64 codigo = 0;  // FOLHA.CD_SETOR, CD_LOTA or CD_FONTE
    bool temCodigo = false;
    QString tipo;      // the court payroll type
    QString situacao;  // FUNCIONARIO_TCMCE.SIT_FUNC (empty when the member has none)
};

struct Detalhe
{
    qint64 evento = 0;
    QString nome;
    QString cprov;
    QString tipoDecimo;
    QString codigoTcm;
    QString classificacao;
    QString tipoProv; // budget-unit member outside "CE"
    Currency proventos;
    Currency descontos;
};

struct Forma
{
    Membro membro;
    bool ce = true;
    bool situacao() const { return ce || membro != Membro::UnidadeOrcamentaria; }
    bool itemTcm() const { return situacao(); }
    bool uoDaFolha() const { return membro == Membro::Lotacao || membro == Membro::Fonte; }
    QString colunaCodigo() const
    {
        switch (membro) {
        case Membro::Setor: return QStringLiteral("F.CD_SETOR");
        case Membro::Lotacao: return QStringLiteral("F.CD_LOTA");
        case Membro::Fonte: return QStringLiteral("F.CD_FONTE");
        default: return {};
        }
    }
};

QString texto(const db::Value& v) { return v.toString().trimmed(); }

// The key a group and its details share: the detail statements of the posting and source
// members match the pay row's budget unit and its own payroll type.
QString chave(const Forma& f, const QString& orgao, const QString& unidade, qint64 uoFolha, qint64 codigo,
              const QString& tipo, const QString& situacao)
{
    QStringList k{orgao, f.uoDaFolha() ? QString::number(uoFolha) : unidade};
    if (f.membro != Membro::UnidadeOrcamentaria)
        k << QString::number(codigo);
    k << tipo << situacao;
    return k.join(QChar(0x1f));
}

QString chaveGrupo(const Forma& f, const Grupo& g)
{
    return chave(f, g.orgao, g.unidade, g.uoFolha, g.codigo, g.tipo, g.situacao);
}

// The key of the 13th-salary terms: no payroll type.
QString chaveDeducao(const Forma& f, const QString& orgao, const QString& unidade, qint64 uoFolha, qint64 codigo,
                     const QString& situacao)
{
    return chave(f, orgao, unidade, uoFolha, codigo, QString(), situacao);
}

class Leitor
{
public:
    Leitor(const ContextoLiquidacao& ctx, const QString& sql, const FuncaoGeral::SqlParams& params)
        : m_q(FuncaoGeral::CriaQryTemp(ctx.tx))
    {
        FuncaoGeral::SelectSQL(*m_q, sql, params, false, ctx.env);
    }
    bool next() { return m_q->next(); }
    db::Value v(const QString& c) const { return m_q->value(c); }
    db::Value v(int i) const { return m_q->value(i); }
    QString s(const QString& c) const { return texto(m_q->value(c)); }
    qint64 i(const QString& c) const { return m_q->value(c).toInt(); }
    Currency m(const QString& c) const { return m_q->value(c).toCurrency(); }

private:
    std::unique_ptr<FuncaoGeral::QryTemp> m_q;
};

// A value of a sort or group key compared as the database compares it: a text as if padded with
// blanks (so "01" and "01 " are one), a number as a number, an absent value first.
struct Campo
{
    bool nulo = false;
    bool numero = false;
    qint64 i = 0;
    QString s;

    static Campo de(const db::Value& v, bool numero)
    {
        Campo c;
        c.numero = numero;
        c.nulo = v.isNull();
        if (!c.nulo) {
            if (numero)
                c.i = v.toInt();
            else
                c.s = v.toString();
        }
        return c;
    }
    static Campo texto(const QString& s) { return Campo{false, false, 0, s}; }
    static Campo inteiro(qint64 i) { return Campo{false, true, i, {}}; }
};

int comparar(const Campo& a, const Campo& b)
{
    if (a.nulo || b.nulo)
        return int(b.nulo) - int(a.nulo);
    if (a.numero)
        return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
    const qsizetype n = std::max(a.s.size(), b.s.size());
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t x = k < a.s.size() ? a.s.at(k).unicode() : u' ';
        const char16_t y = k < b.s.size() ? b.s.at(k).unicode() : u' ';
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

using Chave = std::vector<Campo>;

struct ChaveMenor
{
    bool operator()(const Chave& a, const Chave& b) const
    {
        for (size_t k = 0; k < std::min(a.size(), b.size()); ++k)
            if (const int c = comparar(a[k], b[k]))
                return c < 0;
        return a.size() < b.size();
    }
};

// The registers the month's rows point at, read once per report (they grow with the structure,
// never with the bonds).
struct Cadastros
{
    struct Evento
    {
        Campo nome, cprov, tipo, ordem, classificacao;
        bool informado = false; // INF_TCM = 'S'
    };
    struct ItemCorte
    {
        Campo codigo, classificacao;
    };
    QHash<qint64, Campo> orgaos;      // ORGAO.CODIGO -> CDORG_TCM
    QHash<qint64, Campo> unidades;    // UNID_ORC.CODIGO -> CD_UNID_ORC_TCM
    QSet<qint64> lotacoesInformadas;  // LOTACAO.INFTCM = 'S'
    QHash<QString, Campo> tiposTcm;   // TIPO_FOLHA_TCM.COD_TIPO -> COD_TIPO_TCM
    QHash<qint64, Evento> eventos;
    QHash<qint64, std::vector<ItemCorte>> itens; // IR_TCM_CE rows per event, each one a detail line

    Cadastros(const ContextoLiquidacao& ctx, const Forma& f)
    {
        {
            Leitor q(ctx, QStringLiteral("SELECT CODIGO, CDORG_TCM FROM ORGAO"), {});
            while (q.next())
                orgaos.insert(q.i(QStringLiteral("CODIGO")), Campo::de(q.v(QStringLiteral("CDORG_TCM")), false));
        }
        {
            Leitor q(ctx, QStringLiteral("SELECT CODIGO, CD_UNID_ORC_TCM FROM UNID_ORC"), {});
            while (q.next())
                unidades.insert(q.i(QStringLiteral("CODIGO")), Campo::de(q.v(QStringLiteral("CD_UNID_ORC_TCM")), false));
        }
        {
            Leitor q(ctx, QStringLiteral("SELECT CODIGO FROM LOTACAO WHERE INFTCM = 'S'"), {});
            while (q.next())
                lotacoesInformadas.insert(q.i(QStringLiteral("CODIGO")));
        }
        {
            Leitor q(ctx, QStringLiteral("SELECT COD_TIPO, COD_TIPO_TCM FROM TIPO_FOLHA_TCM"), {});
            while (q.next())
                tiposTcm.insert(data::semBrancosFinais(q.v(QStringLiteral("COD_TIPO")).toString()).toString(),
                                Campo::de(q.v(QStringLiteral("COD_TIPO_TCM")), false));
        }
        {
            Leitor q(ctx, QStringLiteral("SELECT CODIGO, NOME, CPROV, TIPO, ORDEM, INF_TCM, CLASSIFICACAO FROM PROVENTOS"),
                     {});
            while (q.next()) {
                Evento e;
                e.nome = Campo::de(q.v(QStringLiteral("NOME")), false);
                e.cprov = Campo::de(q.v(QStringLiteral("CPROV")), false);
                e.tipo = Campo::de(q.v(QStringLiteral("TIPO")), false);
                e.ordem = Campo::de(q.v(QStringLiteral("ORDEM")), false);
                e.classificacao = Campo::de(q.v(QStringLiteral("CLASSIFICACAO")), false);
                e.informado = q.s(QStringLiteral("INF_TCM")) == QLatin1String("S");
                eventos.insert(q.i(QStringLiteral("CODIGO")), e);
            }
        }
        if (f.itemTcm()) {
            Leitor q(ctx, QStringLiteral("SELECT CD_PROVENTO, CD_TCM, CLASSIFICACAO FROM IR_TCM_CE ORDER BY CODIGO"), {});
            while (q.next())
                itens[q.i(QStringLiteral("CD_PROVENTO"))].push_back(
                    {Campo::de(q.v(QStringLiteral("CD_TCM")), false), Campo::de(q.v(QStringLiteral("CLASSIFICACAO")), false)});
        }
    }
};

// What the month's rows give: the groups in print order, each group's detail lines in print
// order, and the 13th-salary advance per deduction key.
struct Competencia
{
    std::vector<Grupo> grupos;
    QHash<QString, std::vector<Detalhe>> detalhes;
    QHash<QString, Currency> adiantamentos;
};

// A pay row's own codes the report groups by, and what its rows add up to.
struct Codigos
{
    qint64 orgao = 0, unidade = 0, lotacao = 0, evento = 0;
    db::Value codigo, tipoFolha, situacao, decimo, tipoProv, mes; // null where the member has none
    bool operator==(const Codigos&) const = default;
};

size_t qHash(const Codigos& k, size_t seed = 0)
{
    return qHashMulti(seed, k.orgao, k.unidade, k.lotacao, k.evento, k.codigo.toInt());
}

struct Somas
{
    Currency proventos, descontos; // rows a detail counts
    qint64 linhas = 0;             // how many
    Currency adiantamento;         // the 'DT' deductions of every row
};

// The bonds the month's pay rows belong to, read once each in their own table's order (persons,
// court rows, bonds; no index walked per bond) and held as small records sorted by registration,
// their texts in one shared string without trailing blanks (so that two registrations are one
// exactly when the database finds them equal). With the court rows, a registration has one
// record per court row (each pay row counts once under each, as a join repeats it) and none
// without one; without them, one per bond.
class VinculosDaFolha
{
public:
    struct Registro
    {
        quint32 inicio = 0;     // the registration's first character in the shared string
        qint32 pessoa = 0;      // its bond's VINCULOS_FUNCIONARIO.CD_FUNCIONA
        quint16 situacao = 0;   // the court row's SIT_FUNC (an index into m_situacoes)
        quint8 tamanho = 0;     // its length without trailing blanks
        bool temPessoa = false; // the bond exists and its person is registered
    };
    static_assert(sizeof(Registro) == 12);

    VinculosDaFolha(const ContextoLiquidacao& ctx, bool comLinhasTcm)
    {
        std::vector<qint32> pessoas; // FUNCIONARIO.MATRICULA is an INTEGER
        {
            Leitor q(ctx, QStringLiteral("SELECT MATRICULA FROM FUNCIONARIO"), {});
            while (q.next())
                pessoas.push_back(qint32(q.v(0).toInt()));
            std::sort(pessoas.begin(), pessoas.end());
        }
        if (comLinhasTcm) {
            Leitor q(ctx,
                     QStringLiteral("SELECT MATRICULA, SIT_FUNC FROM FUNCIONARIO_TCMCE WHERE MATRICULA IS NOT NULL"),
                     {});
            while (q.next()) {
                Registro& r = acrescentar(q.v(0).toString());
                const db::Value sit = q.v(1);
                const size_t i =
                    size_t(std::find(m_situacoes.begin(), m_situacoes.end(), sit) - m_situacoes.begin());
                if (i == m_situacoes.size()) {
                    if (i > std::numeric_limits<quint16>::max())
                        throw std::length_error("too many court situations");
                    m_situacoes.push_back(sit);
                }
                r.situacao = quint16(i);
            }
            ordenar();
        }
        Leitor q(ctx,
                 QStringLiteral("SELECT MATRICULA, CD_FUNCIONA FROM VINCULOS_FUNCIONARIO WHERE MATRICULA IS NOT NULL"),
                 {});
        while (q.next()) {
            const QString matricula = q.v(0).toString();
            const db::Value pessoa = q.v(1);
            const bool temPessoa =
                !pessoa.isNull() && std::binary_search(pessoas.begin(), pessoas.end(), qint32(pessoa.toInt()));
            const auto preencher = [&](Registro& r) {
                r.pessoa = qint32(pessoa.toInt());
                r.temPessoa = temPessoa;
            };
            if (!comLinhasTcm) {
                preencher(acrescentar(matricula));
                continue;
            }
            const auto [ini, fim] = faixa(matricula);
            std::for_each(ini, fim, preencher);
        }
        if (!comLinhasTcm)
            ordenar();
    }

    // The records of a registration (none when nothing has it). Consecutive pay rows of one
    // registration find them without a search.
    std::span<const Registro> da(const QString& matricula)
    {
        const QStringView chave = data::semBrancosFinais(matricula);
        if (!m_ultima.has_value() || chave != data::semBrancosFinais(*m_ultima)) {
            const auto [ini, fim] = faixa(chave);
            m_ultimos = {ini, fim};
            m_ultima = matricula;
        }
        return m_ultimos;
    }
    const db::Value& situacao(const Registro& r) const { return m_situacoes[r.situacao]; }

private:
    using Iterador = std::vector<Registro>::iterator;

    // Any order in which equal registrations are adjacent serves: the UTF-16 units'.
    struct Menor
    {
        const VinculosDaFolha* v;
        bool operator()(const Registro& a, const Registro& b) const { return v->texto(a) < v->texto(b); }
        bool operator()(const Registro& a, QStringView b) const { return v->texto(a) < b; }
        bool operator()(QStringView a, const Registro& b) const { return a < v->texto(b); }
    };

    QStringView texto(const Registro& r) const { return QStringView(m_textos).mid(r.inicio, r.tamanho); }
    std::pair<Iterador, Iterador> faixa(QStringView matricula)
    {
        return std::equal_range(m_registros.begin(), m_registros.end(), data::semBrancosFinais(matricula),
                                Menor{this});
    }
    Registro& acrescentar(const QString& matricula)
    {
        const QStringView t = data::semBrancosFinais(matricula);
        // The column holds eight characters.
        if (t.size() > std::numeric_limits<quint8>::max()
            || m_textos.size() + t.size() > std::numeric_limits<quint32>::max())
            throw std::length_error("registration texts too long");
        Registro& r = m_registros.emplace_back();
        r.inicio = quint32(m_textos.size());
        r.tamanho = quint8(t.size());
        m_textos += t;
        return r;
    }
    void ordenar() { std::sort(m_registros.begin(), m_registros.end(), Menor{this}); }

    QString m_textos;
    std::vector<Registro> m_registros;
    std::vector<db::Value> m_situacoes;
    std::optional<QString> m_ultima;
    std::span<const Registro> m_ultimos;
};

// One read of the competence's pay rows (December with month 13) by the competence, joined here
// to their bonds and court rows and summed by the pay row's own codes; the registers are applied
// in memory. A detail counts only rows with an amount, of a listed bond type, whose bond and
// person exist.
Competencia lerCompetencia(const ContextoLiquidacao& ctx, const Forma& f, const ParametrosLiquidacao& p)
{
    const Cadastros cad(ctx, f);
    VinculosDaFolha vinculos(ctx, f.situacao());
    const bool dezembro = p.mes == QLatin1String("12");
    FuncaoGeral::SqlParams params{{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), p.mes}};

    QStringList linha{QStringLiteral("F.CD_ORGAO AS ORG"), QStringLiteral("F.CD_UNID_ORC AS UO"),
                      QStringLiteral("F.CD_LOTA AS LOTA")};
    if (f.membro != Membro::UnidadeOrcamentaria)
        linha << f.colunaCodigo() + QStringLiteral(" AS COD");
    linha << QStringLiteral("F.TIPOFOLHA AS TF");
    linha << QStringLiteral("F.CD_PROVENTO AS EV") << QStringLiteral("F.TIPODECIMO AS DECIMO");
    if (!f.itemTcm())
        linha << QStringLiteral("F.TIPOPROV AS TPROV");
    if (dezembro)
        linha << QStringLiteral("F.MES_REF AS MES");
    linha << QStringLiteral("F.MATRICULA AS MAT") << QStringLiteral("F.CD_FUNCIONA AS PESSOA")
          << QStringLiteral("F.CPROV AS CPROV") << QStringLiteral("F.VL_TOTAL_PRO AS PRO")
          << QStringLiteral("F.VL_TOTAL_DSP AS DSP") << QStringLiteral("F.VINCULO AS VINC");
    QStringList nomes;
    for (const QString& c : linha)
        nomes << c.section(QStringLiteral(" AS "), 1);

    // The row's amounts and conditions are taken here, as its codes are: the plain columns cost
    // the database least.
    QString sql =
        QStringLiteral("SELECT %1 FROM FOLHA F WHERE F.ANO_REF = :ANO AND ").arg(linha.join(QStringLiteral(", ")));
    sql += dezembro ? QStringLiteral("F.MES_REF IN (:MES, '13')") : QStringLiteral("F.MES_REF = :MES");
    std::vector<qint64> tiposVinculo(p.vinculos.cbegin(), p.vinculos.cend());
    std::sort(tiposVinculo.begin(), tiposVinculo.end());

    // The rows summed here by their own codes as they stream in (no sort in the database; memory
    // grows with the distinct codes, not with the rows).
    QHash<Codigos, Somas> somas;
    {
        const auto coluna = [&](const char* nome) { return int(nomes.indexOf(QLatin1String(nome))); };
        const int iOrg = coluna("ORG"), iUo = coluna("UO"), iLota = coluna("LOTA"), iCod = coluna("COD"),
                  iTf = coluna("TF"), iEv = coluna("EV"), iDec = coluna("DECIMO"), iTprov = coluna("TPROV"),
                  iMes = coluna("MES"), iMat = coluna("MAT"), iPessoa = coluna("PESSOA"), iCprov = coluna("CPROV"),
                  iPro = coluna("PRO"), iDsp = coluna("DSP"), iVinc = coluna("VINC");
        const auto valor = [](FuncaoGeral::QryTemp& q, int i) { return i < 0 ? db::Value() : q.value(i); };
        const auto valorOuZero = [](const db::Value& v) { return v.isNull() ? Currency() : v.toCurrency(); };
        std::unique_ptr<FuncaoGeral::QryTemp> q = FuncaoGeral::CriaQryTemp(ctx.tx);
        FuncaoGeral::SelectSQL(*q, sql, params, false, ctx.env);
        while (q->next()) {
            const std::span<const VinculosDaFolha::Registro> registros = vinculos.da(q->value(iMat).toString());
            // A pay row belongs to the court rows of its registration (it is left out without one);
            // without them, to its bond if it has one.
            if (f.situacao() && registros.empty())
                continue;
            Codigos k{q->value(iOrg).toInt(), q->value(iUo).toInt(), q->value(iLota).toInt(), q->value(iEv).toInt(),
                      valor(*q, iCod), q->value(iTf), db::Value(), q->value(iDec), valor(*q, iTprov),
                      valor(*q, iMes)};
            const qint64 pessoa = q->value(iPessoa).toInt();
            const bool pessoaNula = q->value(iPessoa).isNull();
            const Currency pro = valorOuZero(q->value(iPro));
            const Currency dsp = valorOuZero(q->value(iDsp));
            const db::Value vinculo = q->value(iVinc);
            const bool comValor = (pro > Currency() || dsp > Currency()) && !vinculo.isNull()
                                  && std::binary_search(tiposVinculo.begin(), tiposVinculo.end(), vinculo.toInt());
            const bool dt = data::semBrancosFinais(q->value(iCprov).toString()) == u"DT";
            const auto somar = [&](const VinculosDaFolha::Registro* r) {
                Somas& s = somas[k];
                if (comValor && r && r->temPessoa && !pessoaNula && r->pessoa == pessoa) {
                    s.proventos += pro;
                    s.descontos += dsp;
                    ++s.linhas;
                }
                if (dt)
                    s.adiantamento += dsp;
            };
            if (!f.situacao()) {
                somar(registros.empty() ? nullptr : &registros.front());
                continue;
            }
            for (const VinculosDaFolha::Registro& r : registros) {
                k.situacao = vinculos.situacao(r);
                somar(&r);
            }
        }
    }

    // The groups in print order; each group's detail lines keyed by what makes a line, in print order.
    std::set<Chave, ChaveMenor> grupos;
    QHash<QString, std::map<Chave, Detalhe, ChaveMenor>> linhas;
    Competencia c;
    const bool porTipoTcm = !f.uoDaFolha();
    for (auto it = somas.cbegin(); it != somas.cend(); ++it) {
        const Codigos& r = it.key();
        const Somas& soma = it.value();
        const auto orgao = cad.orgaos.constFind(r.orgao);
        const auto unidade = cad.unidades.constFind(r.unidade);
        if (orgao == cad.orgaos.constEnd() || unidade == cad.unidades.constEnd())
            continue;
        const qint64 uoFolha = r.unidade;
        const db::Value& cod = r.codigo;
        const qint64 codigo = cod.toInt();
        const QString tf = r.tipoFolha.toString();
        const auto tipoTcm = cad.tiposTcm.constFind(data::semBrancosFinais(tf).toString());
        const bool temTipoTcm = tipoTcm != cad.tiposTcm.constEnd();
        const db::Value& sit = r.situacao;
        const bool doMes = !dezembro || r.mes.toString().trimmed() == p.mes;
        const bool lotacao = cad.lotacoesInformadas.contains(r.lotacao);
        const QString orgaoTexto = orgao->s.trimmed();
        const QString unidadeTexto = unidade->s.trimmed();
        const QString situacao = sit.toString().trimmed();

        if (doMes && lotacao && temTipoTcm) {
            Chave k{*orgao, *unidade};
            if (f.uoDaFolha())
                k.push_back(Campo::inteiro(uoFolha));
            if (f.membro != Membro::UnidadeOrcamentaria)
                k.push_back(Campo::de(cod, true));
            k.push_back(*tipoTcm);
            if (f.situacao())
                k.push_back(Campo::de(sit, false));
            grupos.insert(std::move(k));
        }
        if (f.situacao() && doMes && tf.trimmed() == QLatin1String("D"))
            c.adiantamentos[chaveDeducao(f, orgaoTexto, f.uoDaFolha() ? QString() : unidadeTexto,
                                         f.uoDaFolha() ? uoFolha : 0, codigo, situacao)] += soma.adiantamento;

        const qint64 ev = r.evento;
        const auto evento = cad.eventos.constFind(ev);
        if (soma.linhas == 0 || !lotacao || evento == cad.eventos.constEnd() || !evento->informado
            || (porTipoTcm && !temTipoTcm))
            continue;
        if (f.membro == Membro::UnidadeOrcamentaria && comparar(evento->cprov, Campo::texto(QStringLiteral("DT"))) == 0)
            continue;
        const QString tipo = porTipoTcm ? tipoTcm->s.trimmed() : tf.trimmed();
        const QString chaveLinhas =
            chave(f, orgaoTexto, f.uoDaFolha() ? QString() : unidadeTexto, f.uoDaFolha() ? uoFolha : 0, codigo, tipo,
                  situacao);
        const db::Value& dec = r.decimo;
        Chave base{evento->tipo, evento->ordem};
        if (f.membro != Membro::UnidadeOrcamentaria)
            base.push_back(Campo::inteiro(ev));
        base.push_back(evento->nome);
        base.push_back(Campo::de(dec, false));
        base.push_back(Campo::inteiro(ev));
        base.push_back(evento->cprov);
        const Currency pro = soma.proventos;
        const Currency dsp = soma.descontos;
        const auto somar = [&](const Campo& a, const Campo& b, Detalhe d) {
            Chave k = base;
            k.push_back(a);
            k.push_back(b);
            auto [it, novo] = linhas[chaveLinhas].try_emplace(std::move(k));
            if (novo) {
                d.evento = ev;
                d.tipoDecimo = dec.toString().trimmed();
                d.nome = evento->nome.s;
                d.cprov = evento->cprov.s.trimmed();
                it->second = std::move(d);
            }
            it->second.proventos += pro;
            it->second.descontos += dsp;
        };
        if (f.itemTcm()) {
            const auto itens = cad.itens.constFind(ev);
            if (itens == cad.itens.constEnd())
                continue;
            for (const Cadastros::ItemCorte& item : *itens) {
                Detalhe d;
                d.codigoTcm = item.codigo.s.trimmed();
                d.classificacao = item.classificacao.s.trimmed();
                somar(item.codigo, item.classificacao, std::move(d));
            }
        } else {
            const db::Value& tprov = r.tipoProv;
            Detalhe d;
            d.tipoProv = tprov.toString().trimmed();
            d.classificacao = evento->classificacao.s.trimmed();
            somar(Campo::de(tprov, false), evento->classificacao, std::move(d));
        }
    }

    for (const Chave& k : grupos) {
        Grupo g;
        size_t i = 0;
        g.orgao = k[i++].s.trimmed();
        g.unidade = k[i++].s.trimmed();
        if (f.uoDaFolha())
            g.uoFolha = k[i++].i;
        if (f.membro != Membro::UnidadeOrcamentaria) {
            g.temCodigo = !k[i].nulo;
            g.codigo = k[i++].i;
        }
        g.tipo = k[i++].s.trimmed();
        if (f.situacao())
            g.situacao = k[i++].s.trimmed();
        c.grupos.push_back(std::move(g));
    }
    for (auto it = linhas.begin(); it != linhas.end(); ++it) {
        std::vector<Detalhe>& v = c.detalhes[it.key()];
        v.reserve(it->size());
        for (auto& [_, d] : *it)
            v.push_back(std::move(d));
    }
    return c;
}

// One twelfth of the year's 'LM' items of the bonds paid a 13th salary ('D', 'F') in the month,
// per organ, budget unit and situation (budget-unit member).
QHash<QString, Currency> lerParcelasLM(const ContextoLiquidacao& ctx, const Forma& f, const ParametrosLiquidacao& p)
{
    const QString sql = QStringLiteral(
        "SELECT O.CDORG_TCM AS ORG, U.CD_UNID_ORC_TCM AS UO, TC.SIT_FUNC AS SIT, "
        "SUM(COALESCE(F.VL_TOTAL_PRO, 0)) AS VALOR FROM (SELECT DISTINCT D.MATRICULA FROM FOLHA D "
        "WHERE D.ANO_REF = :ANO AND D.MES_REF = :MES AND D.TIPOFOLHA = 'D' AND D.TIPODECIMO = 'F') M "
        "JOIN FOLHA F ON F.MATRICULA = M.MATRICULA AND F.ANO_REF = :ANO "
        "JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO + 0 JOIN UNID_ORC U ON U.CODIGO = F.CD_UNID_ORC + 0 "
        "JOIN FUNCIONARIO_TCMCE TC ON TC.MATRICULA = F.MATRICULA WHERE F.CPROV = 'LM' "
        "GROUP BY O.CDORG_TCM, U.CD_UNID_ORC_TCM, TC.SIT_FUNC");
    QHash<QString, Currency> valores;
    Leitor q(ctx, sql, {{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), p.mes}});
    while (q.next())
        valores.insert(chaveDeducao(f, q.s(QStringLiteral("ORG")), q.s(QStringLiteral("UO")), 0, 0,
                                    q.s(QStringLiteral("SIT"))),
                       q.m(QStringLiteral("VALOR")) / 12);
    return valores;
}

QString tipoTexto(const Forma& f, const Grupo& g)
{
    if (!f.situacao())
        return {};
    if (g.situacao == QLatin1String("1"))
        return QStringLiteral("A") + g.tipo;
    if (g.situacao == QLatin1String("2"))
        return QStringLiteral("I") + g.tipo;
    if (g.situacao == QLatin1String("3"))
        return QStringLiteral("P") + g.tipo;
    return {};
}

QString dataEmissao(const Grupo& g, const ParametrosLiquidacao& p)
{
    QDate d;
    if (g.tipo == QLatin1String("N"))
        d = p.emissaoNormal;
    else if (g.tipo == QLatin1String("C"))
        d = p.emissaoComplementar;
    else if (g.tipo == QLatin1String("D"))
        d = p.emissaoDecimo;
    else
        return {};
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

QString celulas(const ColunasLiquidacao& c)
{
    return celulaValor(c.orcamentario) + u' ' + celulaValor(c.extra) + u' ' + celulaValor(c.desconto);
}

QString colunasDetalhe()
{
    return QStringLiteral("DESCRICAO").leftJustified(40) + u' ' + QStringLiteral("ORCAMENTAR").leftJustified(13) + u' '
           + QStringLiteral("EXTRA").leftJustified(13) + u' ' + QStringLiteral("DESCONTOS").leftJustified(13);
}

QString reguaDetalhe()
{
    return QString(40, u'-') + u' ' + QString(13, u'-') + u' ' + QString(13, u'-') + u' ' + QString(13, u'-');
}

// Names of the registers, read once per code.
class Nomes
{
public:
    explicit Nomes(const ContextoLiquidacao& ctx) : m_ctx(ctx) {}

    QStringList orgaos(const QString& codigoTcm)
    {
        if (!m_orgaosLidos) {
            Leitor q(m_ctx, QStringLiteral("SELECT CDORG_TCM, NOME FROM ORGAO ORDER BY CODIGO"), {});
            while (q.next())
                m_orgaos[q.s(QStringLiteral("CDORG_TCM"))] << q.v(QStringLiteral("NOME")).toString();
            m_orgaosLidos = true;
        }
        return m_orgaos.value(codigoTcm);
    }

    struct Registro
    {
        bool existe = false;
        QString codigo, nome, ref;
    };

    Registro registro(Membro membro, qint64 codigo)
    {
        QHash<qint64, Registro>& cache = m_registros[int(membro)];
        const auto it = cache.constFind(codigo);
        if (it != cache.constEnd())
            return *it;
        const QString tabela = membro == Membro::Setor     ? QStringLiteral("SETOR")
                               : membro == Membro::Lotacao ? QStringLiteral("LOTACAO")
                                                           : QStringLiteral("FONTE");
        const QString ref = membro == Membro::Setor ? QStringLiteral("REF") : QStringLiteral("CAST(NULL AS VARCHAR(1))");
        Registro r;
        Leitor q(m_ctx,
                 QStringLiteral("SELECT CODIGO, NOME, %1 AS REF FROM %2 WHERE CODIGO = :CODIGO").arg(ref, tabela),
                 {{QStringLiteral("CODIGO"), codigo}});
        if (q.next()) {
            r.existe = true;
            r.codigo = q.v(QStringLiteral("CODIGO")).toString();
            r.nome = q.v(QStringLiteral("NOME")).toString();
            r.ref = q.v(QStringLiteral("REF")).toString();
        }
        cache.insert(codigo, r);
        return r;
    }

private:
    const ContextoLiquidacao& m_ctx;
    bool m_orgaosLidos = false;
    QHash<QString, QStringList> m_orgaos;
    QHash<qint64, Registro> m_registros[4];
};

QString titulo(const QString& assunto, int brancos, const QString& competencia)
{
    return QStringLiteral("RELATÓRIO  : ") + assunto + QString(brancos, u' ') + QStringLiteral("COMPETÊNCIA: ")
           + competencia;
}

} // namespace

QString competenciaMaiuscula(const QString& ano, const QString& mes)
{
    QString t = FuncaoGeral::Comp_Extenso(ano + mes);
    for (QChar& c : t)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return t;
}

RelatorioLiquidacao montarLiquidacao(const ContextoLiquidacao& ctx, MembroLiquidacao membro,
                                     const ParametrosLiquidacao& p)
{
    Forma f{membro};
    QString orgaosSfOrc;
    {
        Leitor q(ctx, QStringLiteral("SELECT UF, ORGS_SF_ORC FROM PARAMS_SYSTEM"), {});
        if (q.next()) {
            f.ce = q.s(QStringLiteral("UF")) == QLatin1String("CE");
            orgaosSfOrc = q.v(QStringLiteral("ORGS_SF_ORC")).toString();
        }
    }
    QString cliente;
    {
        Leitor q(ctx, QStringLiteral("SELECT RAZAO_SOCIAL FROM ENTIDADE WHERE ENT_PADRAO = 'S'"), {});
        if (q.next())
            cliente = q.v(QStringLiteral("RAZAO_SOCIAL")).toString();
    }

    const Competencia lida = lerCompetencia(ctx, f, p);
    const std::vector<Grupo>& grupos = lida.grupos;
    const QHash<QString, std::vector<Detalhe>>& detalhes = lida.detalhes;
    const bool decimo = f.situacao();
    const QHash<QString, Currency>& adiantamentos = lida.adiantamentos;
    const QHash<QString, Currency> parcelasLM = decimo && membro == Membro::UnidadeOrcamentaria
                                                    ? lerParcelasLM(ctx, f, p)
                                                    : QHash<QString, Currency>{};
    Nomes nomes(ctx);

    RelatorioLiquidacao r;
    const QString competencia = competenciaMaiuscula(p.ano, p.mes);
    const QString sistema = QStringLiteral("SISTEMA    : FOLHA DE PAGAMENTO");
    const QString linhaCliente = QStringLiteral("CLIENTE    : ") + cliente;
    const QString tituloPrimeira = titulo(QStringLiteral("LIQUIDAÇÕES"), 25, competencia);
    QString tituloDemais = titulo(QStringLiteral("LIQUIDAÇÕES"), 23, competencia);
    if (membro == Membro::Lotacao)
        tituloDemais = titulo(QStringLiteral("LIQUIDAÇÕES POR LOTAÇÃO"), 19, competencia);
    else if (membro == Membro::Fonte)
        tituloDemais = tituloPrimeira;
    r.cabecalho = {sistema, linhaCliente, tituloPrimeira, QString(90, u'-')};
    r.cabecalhoContinuacao = {sistema, linhaCliente, tituloDemais, QString(90, u'-')};
    const bool detalhado = membro == Membro::UnidadeOrcamentaria || (membro == Membro::Setor && p.detalhado);
    if (membro != Membro::UnidadeOrcamentaria) {
        QStringList extra;
        if (!detalhado) {
            const QString rotulo = membro == Membro::Setor     ? QStringLiteral("Setor")
                                   : membro == Membro::Lotacao ? QStringLiteral("Lota.")
                                                               : QStringLiteral("Fonte");
            extra << QStringLiteral("ORG").leftJustified(4) + u' ' + rotulo.leftJustified(5) + u' '
                         + QStringLiteral("Emissão   ") + u' ' + QStringLiteral("TP") + u' '
                         + QStringLiteral("Vl. Orçam").rightJustified(13) + u' '
                         + QStringLiteral("Vl. Extra").rightJustified(13) + u' '
                         + QStringLiteral("Vl. Deduc").rightJustified(13);
        }
        extra << QString(90, u'-');
        r.cabecalho += extra;
        r.cabecalhoContinuacao += extra;
    }

    ColunasLiquidacao geral, par;
    QStringList resumo;
    const int total = int(grupos.size());
    for (int gi = 0; gi < total; ++gi) {
        const Grupo& g = grupos[size_t(gi)];
        const QString tipo = tipoTexto(f, g);
        const QString emissao = dataEmissao(g, p);
        const bool novoPar = gi == 0 || grupos[size_t(gi - 1)].orgao != g.orgao
                             || grupos[size_t(gi - 1)].unidade != g.unidade;
        const QString recuo = membro == Membro::Setor && detalhado ? QString(4, u' ') : QString();

        if (membro == Membro::UnidadeOrcamentaria) {
            QString cab = g.orgao + u'.' + g.unidade + u' ';
            for (const QString& n : nomes.orgaos(g.orgao))
                cab += n + u'/';
            cab.chop(1);
            r.linhas << cab;
            r.linhas << QStringLiteral("Data de Emissão: ") + emissao + QStringLiteral(" Tipo: ") + tipo;
            r.linhas << colunasDetalhe() << reguaDetalhe();
            resumo << cab.left(30).leftJustified(30);
        } else {
            if (novoPar) {
                if (detalhado) {
                    const QStringList ns = nomes.orgaos(g.orgao);
                    r.linhas << g.orgao + u'.' + g.unidade + u' ' + (ns.isEmpty() ? QString() : ns.first());
                } else {
                    r.linhas << (g.orgao + u'.' + g.unidade).leftJustified(5);
                }
            }
            if (detalhado) {
                const Nomes::Registro s = g.temCodigo ? nomes.registro(membro, g.codigo) : Nomes::Registro{};
                r.linhas << recuo + s.codigo + u'.' + s.nome.left(50).leftJustified(50) + u' ' + s.ref;
                r.linhas << recuo + QStringLiteral("Data de Emissão: ") + emissao + QStringLiteral(" Tipo: ") + tipo;
                r.linhas << recuo + colunasDetalhe() << recuo + reguaDetalhe();
            }
        }

        ColunasLiquidacao soma;
        const QString k = chaveGrupo(f, g);
        const auto it = detalhes.constFind(k);
        if (it != detalhes.constEnd()) {
            const QString kd = chaveDeducao(f, g.orgao, g.unidade, g.uoFolha, g.codigo, g.situacao);
            for (const Detalhe& d : *it) {
                ColunasLiquidacao c;
                QString codigoItem;
                if (f.itemTcm()) {
                    ItemLiquidacao item;
                    item.classificacao = d.classificacao;
                    item.cprov = d.cprov;
                    item.tipoDecimo = d.tipoDecimo;
                    item.proventos = d.proventos;
                    item.descontos = d.descontos;
                    item.sfOrcamentario = g.orgao == orgaosSfOrc;
                    if (aplicaDeducaoDecimo(d.cprov, d.tipoDecimo))
                        item.deducaoDecimo = adiantamentos.value(kd) + parcelasLM.value(kd);
                    c = classificarItemTCM(item);
                    codigoItem = codigoItemTCM(p.prefeitura, d.codigoTcm, d.evento);
                } else {
                    // Outside the court's state: the pay row's kind and the event's own class.
                    if (d.tipoProv != QLatin1String("P"))
                        c.desconto = d.descontos;
                    else if (d.classificacao == QLatin1String("O"))
                        c.orcamentario = d.proventos;
                    else if (d.classificacao == QLatin1String("E"))
                        c.extra = d.proventos;
                    codigoItem = u'1' + QString::number(d.evento).rightJustified(3, u'0');
                }
                soma += c;
                if (detalhado)
                    r.linhas << recuo + (codigoItem + u' ' + d.nome).leftJustified(40) + u' ' + celulas(c);
            }
        }

        if (detalhado) {
            r.linhas << recuo + reguaDetalhe();
            r.linhas << recuo + QStringLiteral("TOTAL").leftJustified(40) + u' ' + celulas(soma);
        }
        if (membro == Membro::UnidadeOrcamentaria) {
            resumo.last() += u' ' + celulas(soma) + u' ' + tipo + u' ' + emissao;
        } else {
            if (detalhado) {
                r.linhas << QString();
            } else {
                const QString codigo = g.temCodigo ? nomes.registro(membro, g.codigo).codigo : QString();
                r.linhas << QString(5, u' ') + codigo.leftJustified(5) + u' ' + emissao + u' ' + tipo + u' '
                                + celulas(soma);
            }
            par += soma;
            const bool fimPar = gi + 1 == total || grupos[size_t(gi + 1)].orgao != g.orgao
                                || grupos[size_t(gi + 1)].unidade != g.unidade;
            if (fimPar) {
                r.linhas << QStringLiteral("TOTAL DO ÓRGÃO").leftJustified(detalhado ? 44 : 24) + u' ' + celulas(par);
                r.linhas << QString() << QString();
                par = {};
            }
        }
        geral += soma;
        if (ctx.progresso) {
            ctx.progresso->posicao(gi + 1, total);
            ctx.progresso->status(QStringLiteral("Folha %1 de %2").arg(gi + 1).arg(total));
        }
    }

    if (membro == Membro::UnidadeOrcamentaria) {
        r.comResumo = true;
        const QString regua = QString(30, u'-') + u' ' + QString(13, u'-') + u' ' + QString(13, u'-') + u' '
                              + QString(13, u'-') + QStringLiteral(" --") + u' ' + QString(10, u'-');
        r.resumo << QStringLiteral("RESUMO DAS LIQUIDAÇÕES") << regua
                 << QStringLiteral("ORGAO").leftJustified(30) + u' ' + QStringLiteral("Vr. ORC.").leftJustified(13) + u' '
                        + QStringLiteral("Vr.EXTRA ORC.").leftJustified(13) + u' '
                        + QStringLiteral("DESCONTOS").leftJustified(13) + QStringLiteral(" TP") + u' '
                        + QStringLiteral("Dat Emiss ")
                 << regua;
        r.resumo += resumo;
        r.resumo << regua
                 << QStringLiteral("TOTAL DE GERAL").leftJustified(30) + u' ' + celulas(geral) + QStringLiteral("   ")
                        + u' ' + QString(10, u' ')
                 << regua;
    } else {
        r.linhas << QStringLiteral("TOTAL GERAL").leftJustified(detalhado ? 44 : 24) + u' ' + celulas(geral);
    }
    return r;
}

textprint::TextDocument documentoLiquidacao(const RelatorioLiquidacao& r)
{
    textprint::PagedListing p;
    p.firstHeader = r.cabecalho;
    p.nextHeader = r.cabecalhoContinuacao;
    p.firstPageLines = 71;
    p.pageLines = 70;
    p.breakWhenFull = true;
    textprint::TextDocument doc;
    doc.title = QStringLiteral("Liquidações SIM");
    textprint::fitFormLength(doc, p);
    textprint::printPaged(doc, p, r.linhas);
    if (r.comResumo) {
        doc.newPage();
        for (const QString& l : r.cabecalho + r.resumo)
            doc.print(0, l);
    }
    return doc;
}

} // namespace sim
