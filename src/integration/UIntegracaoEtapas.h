#pragma once
// What the stages of the accounting exchange (UIntegracao1DadosTcm.cpp to
// UIntegracao9Encerramento.cpp) share and its callers must not see: the
// competence's state, the texts compared as the database compares them, the
// keyed read with its gauge, the year's classification, the files received,
// the sectors' codes and 540's value groups, which 500's read of the pay rows
// may fill. Included only by those files.

#include "UIntegracao.h"

#include "ArquivosIntegracao.h"

#include "data/FuncaoGeralCompetencia.h"
#include "data/OrdemBanco.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/db/Db.h"
#include "platform/system/ChavesEscritas.h"
#include "platform/system/OrdenacaoExterna.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace integration::uintegracao_detalhe {

inline const QString kAberta = QStringLiteral("ABERTA");
inline const QString kFechada = QStringLiteral("FECHADA");
inline const QString kEnquadrada = QStringLiteral("ENQUADRADA");
inline const QString kContabilizada = QStringLiteral("CONTABILIZADA");

using Params = std::vector<std::pair<QString, db::Value>>;

inline QString situacao(const ContextoIntegracao& c, const QString& ano, const QString& mes)
{
    if (!c.competenciaLida.isEmpty() && c.competenciaLida == ano + mes)
        return c.situacaoLida;
    return FuncaoGeral::SituacaoCompetencia(c.db, ano + mes);
}

inline bool enquadrada(const QString& s)
{
    return s == kEnquadrada || s == kContabilizada;
}

// A written row's key: its texts in UTF-8, each after a "|".
inline void anexarChave(QByteArray& chave, std::initializer_list<QStringView> textos)
{
    for (const QStringView t : textos) {
        chave.append('|');
        sys::anexarUtf8(chave, t);
    }
}

inline QString txt(const db::Query& q, int i)
{
    return q.value(i).toString().trimmed();
}

// A name cut to the width of the exchange's column.
inline QString corte(const QString& s, int largura)
{
    return s.trimmed().left(largura);
}

// Runs a source select to the end, giving each row with its number. The
// small sources are counted first so that the gauge knows their total; the
// sources over every pay row are not (counting would read them twice): their
// total goes as 0.
template <class F>
void percorrer(const ContextoIntegracao& c, const QString& sql, const Params& p, const QString& texto, F&& porLinha,
               bool contar = true)
{
    int total = 0;
    if (contar) {
        db::Query n(c.tx(), QStringLiteral("select count(*) from (") + sql + QStringLiteral(")"));
        for (const auto& [nome, valor] : p)
            n.bind(nome, valor);
        n.execute();
        if (n.next())
            total = int(n.value(0).toInt());
    }
    db::Query q(c.tx(), sql);
    for (const auto& [nome, valor] : p)
        q.bind(nome, valor);
    q.execute();
    int i = 0;
    while (q.next()) {
        ++i;
        c.passo(texto, i, total);
        porLinha(q);
    }
}

// The accounting's classification of the year (240) by organ, sector, bond
// type and item, whatever its starting competence.
inline QHash<QString, QString> classificacao240(const ContextoIntegracao& c, const QString& ano)
{
    QHash<QString, QString> mapa;
    db::Query q(c.tx(), QStringLiteral("select CDSECRETA, CDSETOR, CDVINCULO, CDITEMREMU, CLASSITEM from INTEGRAFOL240 "
                                       "where EXERCICIO = :ANO order by DTCOMPINIC"));
    q.bind(QStringLiteral("ANO"), ano);
    q.execute();
    while (q.next()) {
        const QString chave = txt(q, 0) + u'|' + txt(q, 1) + u'|' + txt(q, 2) + u'|' + txt(q, 3);
        if (!mapa.contains(chave))
            mapa.insert(chave, txt(q, 4));
    }
    return mapa;
}

// Stores a row of 480 or 540 through `grava` with its classification (null
// when empty). A row the server refuses is skipped (the server undid only that
// statement) and `texto` shown; false then.
template <class Texto>
bool gravarClassificada(const ContextoIntegracao& c, db::Query& grava, const QString& classe, Texto&& texto)
{
    if (classe.isEmpty())
        grava.bindNull(QStringLiteral("CLASSE"));
    else
        grava.bind(QStringLiteral("CLASSE"), classe);
    try {
        grava.executeUpdate();
        return true;
    } catch (const db::Error&) {
        if (c.mensagens)
            c.mensagens->show(data::kAppTitle, texto(), data::MessageSink::Icon::None);
        return false;
    }
}

// Texts compared as the database compares its texts: the shorter one padded
// with blanks, then byte by byte in UTF-8.
inline int compararTexto(const QString& a, const QString& b)
{
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    const qsizetype n = std::max(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) {
        const auto cx = static_cast<unsigned char>(i < x.size() ? x[i] : ' ');
        const auto cy = static_cast<unsigned char>(i < y.size() ? y[i] : ' ');
        if (cx != cy)
            return cx < cy ? -1 : 1;
    }
    return 0;
}

inline bool igualA(const db::Value& v, const QString& texto)
{
    return !v.isNull() && compararTexto(v.toString(), texto) == 0;
}

// ------------------------------------------------------------ files received

// A file of the accounting loaded with its own columns.
inline void carregar(ds::ClientDataset& d, const QString& arquivo)
{
    d.close();
    d.removeDeclaredFields();
    d.setPacketEncoding(ds::PacketEncoding::Windows1252);
    d.loadFromFile(arquivo);
}

[[noreturn]] inline void faltaColuna(const QString& arquivo, const QString& coluna)
{
    throw IntegracaoError(QStringLiteral("O arquivo %1 não tem a coluna %2.").arg(QFileInfo(arquivo).fileName(), coluna));
}

// The column, or IntegracaoError naming file and column.
inline const ds::Field& coluna(const ds::ClientDataset& d, const QString& arquivo, const QString& nome)
{
    const ds::Field* f = d.findField(nome);
    if (!f)
        faltaColuna(arquivo, nome);
    return *f;
}

// The agent's CPF column of file 100: CDCFPAGEN, or CDCPFAGEN as some
// accounting systems spell it.
inline QString colunaCpf(const ds::ClientDataset& d, const QString& arquivo)
{
    if (d.findField(QStringLiteral("CDCFPAGEN")))
        return QStringLiteral("CDCFPAGEN");
    if (d.findField(QStringLiteral("CDCPFAGEN")))
        return QStringLiteral("CDCPFAGEN");
    faltaColuna(arquivo, QStringLiteral("CDCFPAGEN"));
}

// The sectors that have an organ, with their exchange codes and the organ's
// and sector's numbers as stored (the order and grouping keys of 500's and
// 540's reads).
struct SetoresIntegracao
{
    struct Setor
    {
        QString sec, setor;
        db::Value numOrgao, numSetor;
    };
    QHash<std::int64_t, Setor> porCodigo;

    const Setor& de(std::int64_t codigo) const
    {
        const auto it = porCodigo.constFind(codigo);
        if (it == porCodigo.cend())
            throw std::runtime_error("a sector of the pay rows has no organ");
        return *it;
    }
};

inline SetoresIntegracao lerSetores(const ContextoIntegracao& c)
{
    SetoresIntegracao r;
    db::Query q(c.tx(), QStringLiteral("select S.CODIGO, O.NUM_ORGAO, S.NUM_SETOR from SETOR S "
                                       "join ORGAO O on S.CD_ORGAO = O.CODIGO"));
    q.execute();
    while (q.next())
        r.porCodigo.insert(q.value(0).toInt(), {cdSecreta(txt(q, 1)), cdSetor(txt(q, 2)), q.value(1), q.value(2)});
    return r;
}

// The codes 540 writes for the numbers its read gives: the sectors as above,
// each payroll type's kind (and the kind as stored), each event's
// classification (as the event keeps it, without its blanks) and the events
// that make up the net pay.
struct CodigosValores540
{
    struct Tipo
    {
        QString codigo;
        db::Value tipo;
    };
    SetoresIntegracao setores;
    QHash<std::int64_t, Tipo> tipos;
    QHash<std::int64_t, QString> classificacoes;
    QSet<std::int64_t> doLiquido;
};

inline CodigosValores540 lerCodigosValores540(const ContextoIntegracao& c)
{
    CodigosValores540 r;
    r.setores = lerSetores(c);
    {
        db::Query q(c.tx(), QStringLiteral("select CODIGO, ZAD_OVOV_UVUDU from TIPOS_FOLHA"));
        q.execute();
        while (q.next())
            r.tipos.insert(q.value(0).toInt(), {txt(q, 1), q.value(1)});
    }
    {
        db::Query q(c.tx(), QStringLiteral("select CODIGO, CLASSIFICACAO, ACUM_LIQUIDO from PROVENTOS"));
        q.execute();
        while (q.next()) {
            r.classificacoes.insert(q.value(0).toInt(), txt(q, 1));
            if (igualA(q.value(2), QStringLiteral("S")))
                r.doLiquido.insert(q.value(0).toInt());
        }
    }
    return r;
}

// One group of 540's pay rows: the rows of one organ and sector (by their
// numbers), payroll kind, bond, bond type, item and side, with the greatest
// sector and payroll type of its rows and its sums of credits and debits (null
// while no row had one).
struct Grupo540
{
    std::int64_t setor = 0, tipo = 0, vinculo = 0, evento = 0;
    QByteArray matricula;   // as stored, in UTF-8
    char lado = 0;          // 'P' credits, 'D' debits (without trailing blanks), 0 another side
    std::optional<sys::Currency> proventos, descontos;

    // The item's value as the side gives it: credits or debits, none for another side.
    std::optional<sys::Currency> valor() const
    {
        if (lado == 'P')
            return proventos.value_or(sys::Currency());
        if (lado == 'D')
            return descontos.value_or(sys::Currency());
        return std::nullopt;
    }
};

// Each code's place among the rows of a small table in the order of `comparar`
// (equal keys, equal places), so that a pay row's sector or payroll type is
// put in order by a number.
template <class Chave, class Comparar>
QHash<std::int64_t, quint32> posicoes(std::vector<std::pair<std::int64_t, Chave>> linhas, Comparar comparar)
{
    std::stable_sort(linhas.begin(), linhas.end(),
                     [&](const auto& a, const auto& b) { return comparar(a.second, b.second) < 0; });
    QHash<std::int64_t, quint32> r;
    quint32 lugar = 0;
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        if (i > 0 && comparar(linhas[i - 1].second, linhas[i].second) != 0)
            ++lugar;
        r.insert(linhas[i].first, lugar);
    }
    return r;
}

// Each sector's place in the order of its organ's number and then its own, as
// the database compares them (nulls first; equal numbers, equal places).
inline QHash<std::int64_t, quint32> lugaresDosSetores(const SetoresIntegracao& setores)
{
    std::vector<std::pair<std::int64_t, std::pair<db::Value, db::Value>>> linhas;
    for (auto it = setores.porCodigo.cbegin(); it != setores.porCodigo.cend(); ++it)
        linhas.push_back({it.key(), {it->numOrgao, it->numSetor}});
    return posicoes(std::move(linhas), [](const auto& a, const auto& b) {
        const int orgao = data::compararComoBanco(a.first, b.first);
        return orgao != 0 ? orgao : data::compararComoBanco(a.second, b.second);
    });
}

// 540's pay rows, read as the table gives them, put in the order of the
// groups' keys by the program, then summed group by group as they come back:
// organ and sector (by their numbers, nulls first), payroll kind, registration,
// bond type, item and side, texts compared as the database compares them.
// Each row is a record of its keys and amounts; the sort holds a bounded part
// of them in memory and the rest in a temporary file. Rows of events outside
// the net pay, and of sectors without an organ, are left out before the sort
// (both are keys, so a group is kept or left out whole).
class Grupos540
{
public:
    Grupos540(const CodigosValores540& codigos, qsizetype memoria)
        : m_codigos(codigos)
        , m_ordem(Menor{}, [](const QString& acao, const QString& motivo) {
            throw IntegracaoError(QStringLiteral("Não foi possível %1 o arquivo temporário dos valores da folha: %2")
                                      .arg(acao, motivo));
        }, memoria > 0 ? memoria : kMemoria)
    {
        m_lugarSetor = lugaresDosSetores(codigos.setores);
        std::vector<std::pair<std::int64_t, db::Value>> tipos;
        for (auto it = codigos.tipos.cbegin(); it != codigos.tipos.cend(); ++it)
            tipos.push_back({it.key(), it->tipo});
        m_lugarTipo = posicoes(std::move(tipos), data::compararComoBanco);
    }

    // A row of the read: sector, payroll type, registration, bond type, item,
    // side, credits, debits.
    void acrescentar(const db::Query& q) { acrescentar(q, q.value(1).toInt(), {0, 2, 3, 4, 5, 6, 7}); }

    // The columns of a read's row that has its payroll type elsewhere.
    struct Colunas
    {
        int setor, matricula, vinculo, evento, lado, proventos, descontos;
    };
    // A row of such a read under one payroll type.
    void acrescentar(const db::Query& q, std::int64_t tipo, const Colunas& k)
    {
        const std::int64_t evento = q.value(k.evento).toInt(), setor = q.value(k.setor).toInt();
        if (!m_codigos.doLiquido.contains(evento))
            return;
        const auto lugarSetor = m_lugarSetor.constFind(setor);
        if (lugarSetor == m_lugarSetor.cend())
            return;
        Fixo f;
        f.lugarSetor = *lugarSetor;
        f.lugarTipo = m_lugarTipo.value(tipo);
        f.vinculo = qint32(q.value(k.vinculo).toInt());
        f.evento = qint32(evento);
        f.setor = qint32(setor);
        f.tipo = qint32(tipo);
        if (const db::Value v = q.value(k.proventos); !v.isNull()) {
            f.temProventos = 1;
            f.proventos = v.toCurrency().raw();
        }
        if (const db::Value v = q.value(k.descontos); !v.isNull()) {
            f.temDescontos = 1;
            f.descontos = v.toCurrency().raw();
        }
        const QByteArray matricula = q.value(k.matricula).toString().toUtf8();
        if (matricula.size() > 255)
            throw std::length_error("registration too long");
        f.tamanhoMatricula = quint8(matricula.size());
        m_registro.resize(0);
        m_registro.append(reinterpret_cast<const char*>(&f), sizeof f);
        m_registro.append(matricula);
        m_registro.append(q.value(k.lado).toString().toUtf8());
        m_ordem.acrescentar(m_registro);
    }

    bool proximo(Grupo540& g)
    {
        QByteArrayView r;
        if (m_pendente) {
            r = m_atual;
            m_pendente = false;
        } else if (!m_ordem.proximo(r)) {
            return false;
        }
        // The group's keys, kept while its rows are summed.
        m_primeiro.resize(0);
        m_primeiro.append(r);
        const Fixo f = fixo(r);
        g.setor = f.setor;
        g.tipo = f.tipo;
        g.vinculo = f.vinculo;
        g.evento = f.evento;
        g.matricula.resize(0);
        g.matricula.append(matricula(r));
        const QByteArrayView l = lado(r);
        qsizetype n = l.size();
        while (n > 0 && l[n - 1] == ' ')
            --n;
        g.lado = n == 1 && (l[0] == 'P' || l[0] == 'D') ? l[0] : 0;
        g.proventos.reset();
        g.descontos.reset();
        somar(g, f);
        while (m_ordem.proximo(r)) {
            if (Menor{}(m_primeiro, r)) {
                m_atual = r;
                m_pendente = true;
                break;
            }
            const Fixo o = fixo(r);
            g.setor = std::max<std::int64_t>(g.setor, o.setor);
            g.tipo = std::max<std::int64_t>(g.tipo, o.tipo);
            somar(g, o);
        }
        return true;
    }

private:
    static constexpr qsizetype kMemoria = qsizetype(2) << 20;

#pragma pack(push, 1)
    // A record's fixed part; the registration's bytes and then the side's follow.
    struct Fixo
    {
        quint32 lugarSetor = 0, lugarTipo = 0;
        qint32 vinculo = 0, evento = 0, setor = 0, tipo = 0;
        std::int64_t proventos = 0, descontos = 0;
        quint8 temProventos = 0, temDescontos = 0, tamanhoMatricula = 0;
    };
#pragma pack(pop)

    static Fixo fixo(QByteArrayView r)
    {
        Fixo f;
        std::memcpy(&f, r.data(), sizeof f);
        return f;
    }
    static QByteArrayView matricula(QByteArrayView r)
    {
        return r.sliced(qsizetype(sizeof(Fixo)), quint8(r[offsetof(Fixo, tamanhoMatricula)]));
    }
    static QByteArrayView lado(QByteArrayView r)
    {
        return r.sliced(qsizetype(sizeof(Fixo)) + quint8(r[offsetof(Fixo, tamanhoMatricula)]));
    }

    // The records in the groups' order: sector's and payroll type's places,
    // registration, bond type, item, side.
    struct Menor
    {
        bool operator()(QByteArrayView a, QByteArrayView b) const
        {
            const Fixo x = fixo(a), y = fixo(b);
            if (x.lugarSetor != y.lugarSetor)
                return x.lugarSetor < y.lugarSetor;
            if (x.lugarTipo != y.lugarTipo)
                return x.lugarTipo < y.lugarTipo;
            if (const int m = data::compararUtf8ComoBanco(matricula(a), matricula(b)); m != 0)
                return m < 0;
            if (x.vinculo != y.vinculo)
                return x.vinculo < y.vinculo;
            if (x.evento != y.evento)
                return x.evento < y.evento;
            return data::compararUtf8ComoBanco(lado(a), lado(b)) < 0;
        }
    };

    static void somar(Grupo540& g, const Fixo& f)
    {
        if (f.temProventos)
            g.proventos = g.proventos.value_or(sys::Currency()) + sys::Currency::fromRaw(f.proventos);
        if (f.temDescontos)
            g.descontos = g.descontos.value_or(sys::Currency()) + sys::Currency::fromRaw(f.descontos);
    }

    const CodigosValores540& m_codigos;
    QHash<std::int64_t, quint32> m_lugarSetor, m_lugarTipo;
    sys::OrdenacaoExterna<Menor> m_ordem;
    QByteArray m_registro, m_primeiro;
    QByteArrayView m_atual;   // the next group's first record, already taken from the sort
    bool m_pendente = false;
};

// The value groups' records of the month's pay rows, put in 540's bounded sort
// as 500 reads the rows. The read gives each pay row once with its payroll
// kind and thirteenth kind; 540's own read joins it to every payroll type sent
// to the accounting of that kind whose thirteenth kind it has (any, for a
// rescission's row), and so does `acrescentar`, comparing as the database does.
struct ValoresDoMes : FolhaDoMes::Valores
{
    ValoresDoMes(const ContextoIntegracao& c, const QString& ano, const QString& mes)
        : codigos(lerCodigosValores540(c))
        , grupos(codigos, c.memoriaDaOrdem)
    {
        competencia = ano + mes;
    }

    // The payroll types a pay row of 500's read may go under, before the first.
    void lerTipos(const ContextoIntegracao& c)
    {
        db::Query q(c.tx(), QStringLiteral("select CODIGO, COD_TIPO, TIPO_DECIMO, ZAD_OVOV_UVUDU from TIPOS_FOLHA"));
        q.execute();
        const db::Value naoEnviado(QStringLiteral("XX"));
        while (q.next())
            if (const db::Value zad = q.value(3); !zad.isNull() && data::compararComoBanco(zad, naoEnviado) != 0)
                tipos.push_back({q.value(0).toInt(), q.value(1), q.value(2)});
    }

    // The columns 500's read adds to its sector and registration.
    static constexpr const char* kColunas =
        ", TIPOFOLHA, TIPODECIMO, VINCULO, CD_PROVENTO, TIPOPROV, VL_TOTAL_PRO, VL_TOTAL_DSP";

    // A pay row of 500's read (sector, registration, then kColunas).
    void acrescentar(const db::Query& q)
    {
        const db::Value folha = q.value(2), decimo = q.value(3);
        const bool deRescisao = !decimo.isNull() && data::compararComoBanco(decimo, rescisao) == 0;
        for (const Tipo& t : tipos) {
            if (folha.isNull() || t.folha.isNull() || data::compararComoBanco(folha, t.folha) != 0)
                continue;
            if (deRescisao
                || (!decimo.isNull() && !t.decimo.isNull() && data::compararComoBanco(decimo, t.decimo) == 0))
                grupos.acrescentar(q, t.codigo, {0, 1, 4, 5, 6, 7, 8});
        }
    }

    struct Tipo
    {
        std::int64_t codigo;
        db::Value folha, decimo;
    };
    CodigosValores540 codigos;
    Grupos540 grupos;
    std::vector<Tipo> tipos;   // the payroll types sent to the accounting
    const db::Value rescisao = db::Value(QStringLiteral("R"));   // a rescission's thirteenth kind
};

} // namespace integration::uintegracao_detalhe
